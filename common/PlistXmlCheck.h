#pragma once
// The check every XML property list passes before the property-list library
// reads it. The library's XML reader takes many texts it does not read whole
// and keeps something else without a word: "12abc" as 12, "3,14" as 3, a
// number past its range as the largest one, "010" as octal 8, an impossible
// date as another day, Base64 with a stray character as other bytes, text in
// <true>, a key without a value or a key in an array, a second value, text
// after the document. This check reads the text the way strict readers of
// property lists do and refuses whatever the library would read as something
// else; every form the library reads as written passes: decimal, signed and
// 0x integers, the reals and dates it writes itself (years without leading
// zeros, "+infinity", "nan"), Base64 in lines with white space, <true/>,
// comments and processing instructions between values.
//
// A few valid forms the library misreads are passed on in a form it reads as
// written (the edits below): an empty key written <key/>, which it cannot
// read, becomes <key></key>; a comment inside <date> or <data>, where it
// would read only the text before the comment, is left out; a character
// reference of more than 7 digits (&#x0001F600;, which it gives up on)
// loses its leading zeros; and a document type with an internal subset,
// which it ends at the first "]>" (inside a comment too) and cannot end at
// "] >", is left out: it holds nothing a property list uses. Line ends are
// read as XML reads them (CR LF and a lone CR as LF), where the library keeps
// a raw CR. So the library is handed the text that ForLibrary makes.
//
// The text is UTF-8 (XmlEncoding makes it so). Linear in the length of the
// text. Plain C++: no toolkit.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace PlistXmlCheck
{
// Why a text was refused; nothing found when `why` is empty.
struct Problem
{
    std::size_t line = 0; // of the offending text, from 1
    std::string text;     // the offending text, shortened for a message
    std::string why;
    bool Found() const { return !why.empty(); }
};

// One line for the user: where, what and why.
std::string Describe(const Problem& problem);

// Text for a message, in quotes: line ends and tabs as spaces, other control
// characters and bytes that are no UTF-8 as escapes (ShownBytes), cut after
// about 40 bytes at the end of a character (a cut character would leave no
// text at all to show), "..." marking the cut.
std::string Quoted(std::string_view text);

// Where a value lies in a document, for a message: "At the top", or "At "
// and the keys (quoted) and item numbers (from 1) on the way to it from the
// top, joined by " / " (At "a" / item 2).
class Where
{
public:
    void Key(std::string_view key);
    void Item(std::uint64_t number);
    // A step said in words of its own, where the key is no text ("key 2").
    void Named(std::string_view words);
    const std::string& Text() const { return m_text; }
    // The place without "At ": "the top", or "a" / item 2.
    std::string Path() const { return m_top ? "the top" : m_text.substr(3); }

private:
    void Step();

    std::string m_text = "At the top";
    bool m_top = true;
};

// Where a value lies, from the stack of containers of a tree walked down to
// it: each says whether it is a dictionary (`entries.IsDict()`), the `key`
// of its entry met last and the `count` of its entries met.
template <typename Levels>
std::string WhereOf(const Levels& levels)
{
    Where where;
    for (const auto& level : levels) {
        if (level.entries.IsDict())
            where.Key(level.key);
        else
            where.Item(level.count);
    }
    return where.Text();
}

// A value as the check reads it, in document order. A dictionary or array
// comes as its kind, its entries (a dictionary's as Key, value, Key, ...)
// and End.
struct Value
{
    enum class Kind
    {
        Dict,
        Array,
        End,
        Key,
        String,
        Integer,
        Real,
        Date,
        Data,
        Boolean,
    };
    Kind kind = Kind::End;
    std::string bytes;         // Key, String: the text, references resolved; Data: the bytes
    std::uint64_t integer = 0; // Integer: the value, negative ones in two's complement
    bool negative = false;     // Integer
    double number = 0;         // Real; Date: seconds since 2001-01-01T00:00:00Z
    bool boolean = false;      // Boolean
};
using ValueSink = std::function<void(const Value&)>;

// A change that makes a valid text one the library reads as written: the
// `length` bytes at `at` become `with`.
struct Edit
{
    std::size_t at = 0;
    std::size_t length = 0;
    std::string with;
};
using Edits = std::vector<Edit>;

// Checks XML property-list text; the first problem in document order. With
// a sink, every value read is handed to it until a problem is found. With
// `edits`, the edits the library needs are added to it, in text order.
Problem Check(const char* data, std::size_t length, const ValueSink& sink = nullptr,
              Edits* edits = nullptr);

// The text the library is to read: `edits` made and line ends as XML reads
// them (every CR LF and lone CR an LF). False when the text needs neither,
// and is to be read as it is; `out` then holds nothing.
bool ForLibrary(const char* data, std::size_t length, const Edits& edits, std::string& out);

// The same without edits: true when the text holds a CR.
bool NormaliseLineEnds(const char* data, std::size_t length, std::string& out);
}
