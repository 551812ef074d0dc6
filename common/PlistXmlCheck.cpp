/*
 * Checks XML property-list text in one forward pass over its bytes, against what the property-list
 * library reads, and records the first problem with its line. Checker hands each construct (text,
 * comment, CDATA, instruction, declaration, tag) to a handler that moves m_p on. A stack of Open
 * elements tracks nesting, the key and value order of dictionaries, and the pieces of each value.
 * As elements open and close, values go to an optional sink in document order. Edits, listed in
 * ascending offset order, let ForLibrary turn the text into what the library reads as this check
 * did.
 */
#include "PlistXmlCheck.h"

#include "PlistXmlValues.h"
#include "ShownBytes.h"
#include "XmlEncoding.h"
#include "XmlTagEnd.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <list>
#include <string_view>
#include <utility>
#include <vector>

namespace PlistXmlCheck
{
namespace
{
using Kind = Value::Kind;
using Values::AppendUtf8;
using Values::HexDigit;
using Values::IsBlank;
using Values::IsDigit;
using Values::IsSpace;
using Values::Trimmed;

// Appends `text` with its line ends read as XML reads them.
void AppendLines(std::string& out, std::string_view text)
{
    // A CR LF pair and a lone CR each become one LF: a, CR, LF, b, CR, c gives a, LF, b, LF, c.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
}

enum class Element
{
    Plist,
    Dict,
    Array,
    Key,
    String,
    Integer,
    Real,
    Date,
    Data,
    True,
    False,
    Unknown,
};

// Names match exactly, case included; any other name, an empty one too, is Unknown, which
// OnStartTag refuses.
Element ElementNamed(std::string_view name)
{
    static const std::pair<std::string_view, Element> kNames[] = {
        {"plist", Element::Plist},     {"dict", Element::Dict},   {"array", Element::Array},
        {"key", Element::Key},         {"string", Element::String}, {"integer", Element::Integer},
        {"real", Element::Real},       {"date", Element::Date},   {"data", Element::Data},
        {"true", Element::True},       {"false", Element::False},
    };
    for (const auto& [text, element] : kNames)
        if (text == name)
            return element;
    return Element::Unknown;
}

// <plist> counts as a container here too: it takes child elements, and the text inside it must be
// blank.
bool IsContainer(Element e)
{
    return e == Element::Plist || e == Element::Dict || e == Element::Array;
}

bool IsText(Element e)
{
    return e == Element::Key || e == Element::String;
}

// The library reads only the first piece of a date or data value (text or
// a CDATA section); of the other values it joins the pieces.
bool IsInPieces(Element e)
{
    return e == Element::Date || e == Element::Data;
}

// An element still open.
struct Open
{
    // name views the checked bytes, so an Open is valid only while that data lives.
    Open(Element e, std::string_view n, const char* start) : element(e), name(n), at(start) {}

    Element element;
    std::string_view name;
    const char* at;             // its start tag
    const char* keyAt = nullptr; // Dict: the key still waiting for its value
    bool holdsValue = false;    // Plist: its value has come
    // A value's content: its pieces of text and CDATA sections.
    std::vector<std::string_view> pieces;
    std::string text; // Key, String with a sink: the text read so far
    // Date, Data: the last piece was text, and a comment, left out for the
    // library, came right after it: the text after the comment continues it.
    bool lastPieceText = false;
    bool textGoesOn = false;
    // Pieces joined across comments, which `pieces` shows; a list keeps
    // them in place as it grows and when the element is moved, and, unlike
    // a deque, costs nothing while empty (every element opened has one).
    std::list<std::string> joined;
    // pieces.back() already views joined.back(), so a piece after one more comment is appended to
    // that string instead of being copied again.
    bool lastJoined = false;
};

class Checker
{
public:
    // The sink is held by reference and the edits by pointer (null for none); a Checker must not
    // outlive either, which Check ensures by using a temporary.
    Checker(const char* data, std::size_t length, const ValueSink& sink, Edits* edits)
        : m_begin(data), m_p(data), m_end(data + length), m_sink(sink), m_edits(edits)
    {
    }

    Problem Run()
    {
        Walk();
        return m_problem;
    }

private:
    void Walk()
    {
        // A zero byte cannot stand in XML; after the last '>' some writers
        // leave padding, which loses nothing.
        const char* last = m_end;
        // last ends just past the final '>', or at m_begin when there is none; zero bytes after it
        // are left to OnText, which lets them pass only outside every element.
        while (last > m_begin && last[-1] != '>')
            --last;
        if (const void* zero = std::memchr(m_begin, '\0', static_cast<std::size_t>(last - m_begin))) {
            Fail(static_cast<const char*>(zero), "", "a zero byte, which XML cannot hold");
            return;
        }
        // Each handler either moves m_p forward or records a problem, so the loop ends. "<!--" and
        // "<![CDATA[" must be tried before the plain "<!".
        while (m_p < m_end && !m_problem.Found()) {
            if (*m_p != '<')
                OnText();
            else if (Starts("<!--"))
                OnComment();
            else if (Starts("<![CDATA["))
                OnCdata();
            else if (Starts("<?"))
                OnInstruction();
            else if (Starts("<!"))
                OnDeclaration();
            else if (Starts("</"))
                OnEndTag();
            else
                OnStartTag();
        }
        if (m_problem.Found())
            return;
        // Only the innermost open element is named.
        if (!m_open.empty())
            Fail(m_open.back().at, Tag(m_open.back().name), "the document ends inside this element");
        else if (!m_rootDone)
            Fail(m_end, "", "the document holds no value");
    }

    bool Starts(std::string_view text) const
    {
        return static_cast<std::size_t>(m_end - m_p) >= text.size() &&
               std::memcmp(m_p, text.data(), text.size()) == 0;
    }

    // Just past the first `closing` after `from`; null when there is none.
    const char* Past(const char* from, std::string_view closing) const
    {
        const std::string_view rest(from, static_cast<std::size_t>(m_end - from));
        const std::size_t at = rest.find(closing);
        return at == std::string_view::npos ? nullptr : from + at + closing.size();
    }

    // The '>' that ends a tag, past quoted values; null when there is none.
    const char* TagEnd(const char* from) const
    {
        // XmlTagEnd gives m_end when no '>' closes the tag; turning that into null gives callers a
        // single value to test.
        const char* close = XmlTagEnd(from, m_end);
        return close == m_end ? nullptr : close;
    }

    static std::string Tag(std::string_view name) { return "<" + ShownBytes::Escaped(name) + ">"; }

    bool Fail(const char* at, std::string_view text, const std::string& why)
    {
        if (m_problem.Found())
            return false;
        std::size_t line = 1;
        for (const char* p = m_begin; p < at; ++p)
            if (*p == '\n' || (*p == '\r' && (p + 1 == m_end || p[1] != '\n')))
                ++line;
        m_problem.line = line;
        m_problem.text = text.empty() ? std::string() : Quoted(text);
        m_problem.why = why;
        return false;
    }

    void Emit(Value&& value)
    {
        // Without a sink, values are checked and then dropped here, and ReadText and OnCdata
        // collect no text.
        if (m_sink)
            m_sink(value);
    }

    void EmitKind(Kind kind)
    {
        Value value;
        value.kind = kind;
        Emit(std::move(value));
    }

    // Text outside any tag: between entries only white space, inside a value
    // one of its pieces.
    void OnText()
    {
        const char* from = m_p;
        const void* lt = std::memchr(m_p, '<', static_cast<std::size_t>(m_end - m_p));
        m_p = lt ? static_cast<const char*>(lt) : m_end;
        const std::string_view text(from, static_cast<std::size_t>(m_p - from));
        // Outside every element only white space may stand, and zero bytes, which Walk lets
        // through only past the last '>'.
        if (m_open.empty()) {
            // Zero bytes here lie past the last '>': padding.
            for (char c : text)
                if (!IsSpace(c) && c != '\0') {
                    Fail(from, Trimmed(text),
                         m_rootDone ? "text after the end of the document" : "text before the document");
                    return;
                }
            return;
        }
        Open& top = m_open.back();
        if (IsContainer(top.element)) {
            if (!IsBlank(text))
                Fail(from, Trimmed(text), "text between the entries of " + Tag(top.name));
            return;
        }
        // Dates, data, numbers and booleans take no references; keys and strings have theirs
        // checked in ReadText.
        if (const void* amp = std::memchr(text.data(), '&', text.size())) {
            if (!IsText(top.element)) {
                Fail(static_cast<const char*>(amp), Trimmed(text),
                     "a reference inside " + Tag(top.name) + ", which the library does not read");
                return;
            }
        }
        if (IsText(top.element)) {
            ReadText(top, text);
            return;
        }
        // Other values collect their text as pieces, which CloseScalar joins or checks when the
        // element closes.
        AddPiece(top, text, true);
    }

    // A piece of a value: text, or a CDATA section.
    static void AddPiece(Open& top, std::string_view piece, bool text)
    {
        // After a comment inside a date or data value, a text piece continues the previous text
        // piece: in AB<!-- c -->CD the second piece makes "AB" into "ABCD" in `joined`, and pieces
        // keeps one entry, where two would be refused by CloseScalar.
        if (top.textGoesOn && text) {
            // The first join copies the earlier piece, which still views the document, into a
            // string of its own that can grow.
            if (!top.lastJoined)
                top.joined.emplace_back(top.pieces.back());
            top.joined.back() += piece;
            top.pieces.back() = top.joined.back();
            top.lastJoined = true;
        } else {
            // A CDATA section, or text with no comment before it, stays a separate piece.
            top.pieces.push_back(piece);
            top.lastJoined = false;
        }
        top.lastPieceText = text;
        top.textGoesOn = false;
    }

    void AddEdit(const char* at, std::size_t length, std::string with)
    {
        // Offsets count from the start of the checked data. Edits come in the order of the walk,
        // which ForLibrary relies on.
        if (m_edits)
            m_edits->push_back(Edit{static_cast<std::size_t>(at - m_begin), length, std::move(with)});
    }

    // Checks the references of a key or string and, for a sink, reads it.
    void ReadText(Open& top, std::string_view text)
    {
        // done marks how much of the text has been taken over. Each reference is checked and, for
        // a sink, replaced by its character, while the text around it gets its line ends
        // normalised.
        std::size_t done = 0;
        for (std::size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', done)) {
            if (m_sink)
                AppendLines(top.text, text.substr(done, amp - done));
            // Without a ';' the reference runs to the end of the text and Reference refuses it, so
            // done is never set from a missing ';'.
            const std::size_t semi = text.find(';', amp);
            const std::string_view ref =
                text.substr(amp, semi == std::string_view::npos ? std::string_view::npos : semi - amp + 1);
            std::uint32_t c = 0;
            if (!Reference(text.data() + amp, ref, c))
                return;
            if (m_sink)
                AppendUtf8(top.text, c);
            done = semi + 1;
        }
        if (m_sink)
            AppendLines(top.text, text.substr(done));
    }

    // The character a reference (from '&' to ';') stands for.
    bool Reference(const char* at, std::string_view ref, std::uint32_t& c)
    {
        // A reference needs '&', at least one character and ';': "&;" and an unfinished "&amp"
        // fail here.
        if (ref.size() < 3 || ref.back() != ';')
            return Fail(at, ref, "an \"&\" that begins no reference (write &amp;)");
        const std::string_view name = ref.substr(1, ref.size() - 2);
        static const std::pair<std::string_view, char> kNamed[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [text, character] : kNamed)
            if (name == text) {
                c = static_cast<unsigned char>(character);
                return true;
            }
        // name has at least one character here, because ref has at least three.
        if (name[0] != '#')
            return Fail(at, ref, "a reference to an entity the property-list library does not know");
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint64_t value = 0;
        // Testing the bound after each digit keeps value far from 64-bit overflow, however many
        // digits follow: "&#99999999;" stops at its seventh digit.
        for (char d : digits) {
            const int digit = hex ? HexDigit(d) : (IsDigit(d) ? d - '0' : -1);
            if (digit < 0)
                return Fail(at, ref, "a character reference that is no number");
            value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
            if (value > 0x10FFFF)
                return Fail(at, ref, "a character reference past the last character of Unicode");
        }
        // "&#;" and "&#x;" have no digits and reach this point with value 0, so this test must
        // come before the zero test.
        if (digits.empty())
            return Fail(at, ref, "a character reference that is no number");
        if (value == 0)
            return Fail(at, ref, "a reference to the zero character, which XML cannot hold");
        if (value >= 0xD800 && value <= 0xDFFF)
            return Fail(at, ref, "a reference to half of a UTF-16 pair, which is no character");
        c = static_cast<std::uint32_t>(value);
        // The library reads at most 8 characters between "&" and ";"; no
        // character needs more than "#x10FFFF".
        if (name.size() > 8) {
            static const char kHex[] = "0123456789ABCDEF";
            std::string shorter = ";";
            // Writes the value in upper-case hexadecimal without leading zeros, lowest digit
            // first: "&#x0000041;" (name of 9 characters) becomes "&#x41;", built as "1;" and then
            // "41;". The value is not zero, so at least one digit is written.
            for (std::uint32_t rest = c; rest != 0; rest >>= 4)
                shorter.insert(shorter.begin(), kHex[rest & 0xF]);
            AddEdit(at, ref.size(), "&#x" + shorter);
        }
        return true;
    }

    void OnComment()
    {
        const char* from = m_p;
        // The search starts past "<!--", so the opening dashes cannot end the comment.
        const char* past = Past(m_p + 4, "-->");
        if (!past) {
            Fail(from, "<!--", "a comment that never ends");
            return;
        }
        m_p = past;
        if (!m_open.empty() && IsInPieces(m_open.back().element)) {
            // The library would read only the text before it.
            Open& top = m_open.back();
            // Removing the comment lets the library see the text on both sides as one, and
            // textGoesOn tells AddPiece to join them the same way. A comment inside any other
            // value stays, since the library joins those pieces itself.
            AddEdit(from, static_cast<std::size_t>(past - from), "");
            // The flag survives several comments in a row, but is set only after a text piece: a
            // comment after a CDATA section joins nothing.
            top.textGoesOn = top.textGoesOn || (!top.pieces.empty() && top.lastPieceText);
        }
    }

    void OnCdata()
    {
        const char* from = m_p;
        const char* past = Past(m_p + 9, "]]>");
        if (!past) {
            Fail(from, "<![CDATA[", "a CDATA section that never ends");
            return;
        }
        m_p = past;
        // The content lies between the 9 bytes of "<![CDATA[" and the 3 of "]]>".
        const std::string_view content(from + 9, static_cast<std::size_t>(past - 3 - (from + 9)));
        if (m_open.empty() || IsContainer(m_open.back().element)) {
            Fail(from, std::string_view(from, static_cast<std::size_t>(past - from)),
                 m_open.empty() ? "a CDATA section outside the document"
                                : "a CDATA section between the entries of " + Tag(m_open.back().name));
            return;
        }
        Open& top = m_open.back();
        // In keys and strings, CDATA content is taken literally, with only its line ends
        // normalised.
        if (IsText(top.element)) {
            if (m_sink)
                AppendLines(top.text, content);
            return;
        }
        AddPiece(top, content, false);
    }

    void OnInstruction()
    {
        const char* from = m_p;
        const char* past = Past(m_p + 2, "?>");
        if (!past) {
            Fail(from, "<?", "a processing instruction that never ends");
            return;
        }
        m_p = past;
        // Instructions may stand outside the document and between the entries of containers, but
        // not inside a value.
        if (!m_open.empty() && !IsContainer(m_open.back().element))
            Fail(from, std::string_view(from, static_cast<std::size_t>(past - from)),
                 "a processing instruction inside " + Tag(m_open.back().name));
    }

    void OnDeclaration()
    {
        const char* from = m_p;
        // close is m_end when the declaration has no end; subsetOpen, subsetClose and stray
        // describe an internal subset in brackets and any text in it that is not allowed there.
        const XmlDeclaration declaration = XmlDeclarationEnd(m_p + 2, m_end);
        if (declaration.close == m_end) {
            Fail(from, "<!", "a declaration that never ends");
            return;
        }
        m_p = declaration.close + 1;
        const std::string_view text(from, static_cast<std::size_t>(m_p - from));
        // Only <!DOCTYPE, in capitals, and only before the root element opens.
        if (text.compare(0, 9, "<!DOCTYPE") != 0 || !m_open.empty() || m_rootDone) {
            Fail(from, text, "a declaration out of place: only <!DOCTYPE may stand before the document");
            return;
        }
        if (const char* stray = declaration.stray) {
            // Shows the stray text up to the subset's closing bracket when it lies inside the
            // subset, otherwise up to the declaration's '>'.
            const char* strayEnd = stray < declaration.subsetClose ? declaration.subsetClose : declaration.close;
            Fail(stray, Trimmed(std::string_view(stray, static_cast<std::size_t>(strayEnd - stray))),
                 "text in the internal subset of <!DOCTYPE>, which holds only declarations, comments and "
                 "processing instructions");
            return;
        }
        // The library ends the document type at the first "]>" and cannot
        // read "] >": it tells nothing the library uses, so it goes.
        if (declaration.subsetOpen)
            AddEdit(from, text.size(), "");
    }

    // The element name that follows `from`.
    std::string_view NameAt(const char* from) const
    {
        const char* end = from;
        while (end < m_end && !IsSpace(*end) && *end != '/' && *end != '>')
            ++end;
        return std::string_view(from, static_cast<std::size_t>(end - from));
    }

    void OnEndTag()
    {
        const char* from = m_p;
        const char* close = TagEnd(m_p + 2);
        if (!close) {
            Fail(from, "</", "a tag that never ends");
            return;
        }
        m_p = close + 1;
        const std::string_view tag(from, static_cast<std::size_t>(m_p - from));
        const std::string_view name = NameAt(from + 2);
        if (m_open.empty()) {
            Fail(from, tag, "an end tag that closes no element");
            return;
        }
        // Only white space may follow the name before '>': "</key x>" fails.
        if (!IsBlank(std::string_view(name.data() + name.size(),
                                      static_cast<std::size_t>(close - (name.data() + name.size()))))) {
            Fail(from, tag, "an end tag that holds more than its name");
            return;
        }
        // Names are compared byte for byte with the innermost open element, so an end tag for an
        // outer element fails here instead of closing several.
        if (name != m_open.back().name) {
            Fail(from, tag, "an end tag that does not close " + Tag(m_open.back().name));
            return;
        }
        Close();
    }

    void OnStartTag()
    {
        const char* from = m_p;
        const char* close = TagEnd(m_p + 1);
        if (!close) {
            Fail(from, "<", "a tag that never ends");
            return;
        }
        m_p = close + 1;
        const std::string_view tag(from, static_cast<std::size_t>(m_p - from));
        const std::string_view name = NameAt(from + 1);
        // An empty-element tag ends in "/>" after its name.
        const bool empty = close[-1] == '/' && close - 1 > from + name.size();
        const Element element = ElementNamed(name);
        if (element == Element::Key && empty)
            AddEdit(from, tag.size(), "<key></key>"); // the library cannot read <key/>
        if (element == Element::Unknown) {
            Fail(from, tag, name.empty() ? "a \"<\" that begins no tag (write &lt;)"
                                         : Tag(name) + " is no element of a property list");
            return;
        }
        // Enter refuses an element before it is pushed, so a refused element leaves the stack as
        // it was.
        if (!Enter(element, from, tag))
            return;
        m_open.emplace_back(element, name, from);
        // Dict and Array are announced when they open and ended by an End value in Close, so the
        // sink sees their contents between the two; <plist> itself emits nothing.
        if (element == Element::Dict || element == Element::Array)
            EmitKind(element == Element::Dict ? Kind::Dict : Kind::Array);
        // <dict/> or <string/> closes at once and emits an empty value.
        if (empty)
            Close();
    }

    // Whether `element` may begin here; records it in its container.
    bool Enter(Element element, const char* at, std::string_view tag)
    {
        // The root may be any known element except a key, so a lone value without <plist> passes.
        if (m_open.empty()) {
            if (m_rootDone)
                return Fail(at, tag, "a second document after the end of the first");
            if (element == Element::Key)
                return Fail(at, tag, "a key outside a dictionary");
            return true;
        }
        Open& top = m_open.back();
        // Values hold no elements; only <plist>, <dict> and <array> take children.
        if (!IsContainer(top.element))
            return Fail(at, tag, "an element inside " + Tag(top.name));
        if (element == Element::Plist)
            return Fail(at, tag, "a <plist> inside the document");
        switch (top.element) {
        case Element::Plist:
            if (element == Element::Key)
                return Fail(at, tag, "a key outside a dictionary");
            if (top.holdsValue)
                return Fail(at, tag, "a second value in <plist>, which holds one");
            top.holdsValue = true;
            return true;
        case Element::Array:
            if (element == Element::Key)
                return Fail(at, tag, "a key inside an array");
            return true;
        default: // Dict
            // A dictionary alternates key and value, and keyAt holds the key waiting for its
            // value. Two keys in a row fail at the first of them; a value with no key waiting
            // fails at the value.
            if (element == Element::Key) {
                if (top.keyAt)
                    return Fail(top.keyAt, KeyTag(top.keyAt), "a key without a value");
                top.keyAt = at;
                return true;
            }
            if (!top.keyAt)
                return Fail(at, tag, "a value without a key in a dictionary");
            top.keyAt = nullptr;
            return true;
        }
    }

    // The key element that starts at `at`, to show it.
    std::string_view KeyTag(const char* at) const
    {
        const char* past = Past(at, "</key>");
        // The key runs up to the end of its "</key>", or to where the walk stands when none
        // follows.
        return std::string_view(at, static_cast<std::size_t>((past ? past : m_p) - at));
    }

    void Close()
    {
        // The element is taken off before the checks, so m_open already shows its parent. Closing
        // the root ends the document, and Enter refuses any element after that.
        Open open = std::move(m_open.back());
        m_open.pop_back();
        if (m_open.empty())
            m_rootDone = true;
        switch (open.element) {
        case Element::Plist:
            // <plist></plist> holds no value.
            if (!open.holdsValue)
                Fail(open.at, "<plist>", "a <plist> without a value");
            return;
        case Element::Dict:
            // A trailing key, as in <dict><key>a</key></dict>, has no value.
            if (open.keyAt) {
                Fail(open.keyAt, KeyTag(open.keyAt), "a key without a value");
                return;
            }
            EmitKind(Kind::End);
            return;
        case Element::Array:
            EmitKind(Kind::End);
            return;
        case Element::Key:
        case Element::String: {
            Value value;
            value.kind = open.element == Element::Key ? Kind::Key : Kind::String;
            // text stays empty without a sink, because ReadText and OnCdata collect it only for
            // one.
            value.bytes = std::move(open.text);
            Emit(std::move(value));
            return;
        }
        default:
            CloseScalar(open);
            return;
        }
    }

    void CloseScalar(const Open& open)
    {
        std::string joined;
        std::string_view text;
        // A date or data value needs exactly one non-blank piece, and blank pieces are skipped:
        // AB<![CDATA[CD]]> fails, because the library would read only AB.
        if (IsInPieces(open.element)) {
            for (std::string_view piece : open.pieces) {
                if (IsBlank(piece))
                    continue;
                if (!text.empty()) {
                    Fail(open.at, Tag(open.name), "a value in several pieces, which the library reads in part");
                    return;
                }
                text = piece;
            }
        } else {
            // Integers, reals and booleans join all their pieces, so 1<!-- c -->2 reads as 12.
            for (std::string_view piece : open.pieces)
                joined += piece;
            text = joined;
        }
        Value value;
        Values::Refusal refused;
        switch (open.element) {
        case Element::True:
        case Element::False:
            // A boolean takes nothing but white space. Its value is built anyway and dropped below
            // when refused.
            if (!IsBlank(text))
                refused = {std::string(Trimmed(text)),
                           Tag(open.name) + " holds text; write " + "<" + std::string(open.name) + "/>"};
            value.kind = Kind::Boolean;
            value.boolean = open.element == Element::True;
            break;
        case Element::Integer:
            refused = Values::Integer(Trimmed(text), value);
            break;
        case Element::Real:
            refused = Values::Real(Trimmed(text), value);
            break;
        case Element::Date:
            refused = Values::Date(text, value);
            break;
        default: // Data
            // The last argument tells Values::Data whether a sink listens.
            refused = Values::Data(text, value, static_cast<bool>(m_sink));
            break;
        }
        if (refused.Found())
            Fail(open.at, refused.text, refused.why);
        else
            Emit(std::move(value));
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    const ValueSink& m_sink;
    Edits* m_edits;
    std::vector<Open> m_open;
    // Set once the root element closes; from then on Enter refuses elements, and OnText reports
    // text as coming after the document.
    bool m_rootDone = false;
    Problem m_problem;
};
}

// Wraps text in double quotes after ShownBytes escapes it within style.most, and marks a cut with
// "..." when `used` shows that not all of the text was shown.
std::string Quoted(std::string_view text)
{
    ShownBytes::Style style;
    style.asSpace = "\n\r\t";
    style.most = 40;
    std::size_t used = 0;
    const std::string shown = ShownBytes::Escaped(text, style, &used);
    return "\"" + shown + (used < text.size() ? "...\"" : "\"");
}

// The first step replaces whatever m_text held with "At ", and each later step adds " / ":
// Key("a") and then Item(2) give At "a" / item 2.
void Where::Step()
{
    if (m_top)
        m_text = "At ";
    else
        m_text += " / ";
    m_top = false;
}

void Where::Key(std::string_view key)
{
    Step();
    m_text += Quoted(key);
}

void Where::Item(std::uint64_t number)
{
    Step();
    m_text += "item " + std::to_string(number);
}

void Where::Named(std::string_view words)
{
    Step();
    m_text += words;
}

std::string Describe(const Problem& problem)
{
    if (!problem.Found())
        return std::string();
    std::string line = "Line " + std::to_string(problem.line) + ": ";
    if (!problem.text.empty())
        line += problem.text + ", ";
    return line + problem.why + ".";
}

Problem Check(const char* data, std::size_t length, const ValueSink& sink, Edits* edits)
{
    // Each call walks the whole data with a new Checker; edits, when asked for, are appended to
    // what *edits already holds.
    return Checker(data, length, sink, edits).Run();
}

bool ForLibrary(const char* data, std::size_t length, const Edits& edits, std::string& out)
{
    // Returns false only when there are no edits and no CR, with out left empty, so the caller can
    // give the library the data as it is.
    out.clear();
    if (edits.empty())
        return NormaliseLineEnds(data, length, out);
    out.reserve(length);
    std::size_t done = 0;
    for (const Edit& edit : edits) {
        // The bytes between edits get their line ends normalised, and each replacement goes in as
        // written. edit.at - done needs edits in ascending order that do not overlap, as Check
        // appends them.
        AppendLines(out, std::string_view(data + done, edit.at - done));
        out += edit.with;
        done = edit.at + edit.length;
    }
    AppendLines(out, std::string_view(data + done, length - done));
    return true;
}

bool NormaliseLineEnds(const char* data, std::size_t length, std::string& out)
{
    // The bytes before the first CR are copied unchanged and the rest converted; with no CR this
    // returns false and leaves out untouched.
    const void* cr = std::memchr(data, '\r', length);
    if (!cr)
        return false;
    out.clear();
    out.reserve(length);
    const std::size_t before = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
    out.append(data, before);
    AppendLines(out, std::string_view(data + before, length - before));
    return true;
}
}
