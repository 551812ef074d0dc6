#pragma once
// The one way into the property-list library for every route of this
// program: bytes in either form become the tree the library reads from them,
// read as written, or a refusal saying where and why.
// - XML text is read in the encoding its byte-order mark or declaration
//   names (XmlEncoding), checked (PlistXmlCheck: the library reads many
//   texts as something else without a word) and handed to the library in a
//   form it reads as written: line ends as XML reads them, <key/> as
//   <key></key>, comments inside <date> and <data> left out. A dictionary
//   whose only entry is "CF$UID" with an integer of 0 or more is the XML
//   form of a UID, which the library reads back as a dictionary: it becomes
//   the UID again, as the platform's own reader makes it.
// - A binary list is read once BinaryPlistCheck walked it whole: refused
//   when the library could not read it (saying what and where), when it
//   nests too deep, when the library would copy its shared objects into too
//   many values, or would read a value as something else (a zero byte in
//   one-byte text, half a surrogate pair, an integer beyond 64 bits); a UID
//   past 32 bits, a negative integer of 16 bytes and empty UTF-16 text,
//   which the library refuses or misreads but its tree holds, come out
//   whole.
// - The library runs in the "C" locale, whatever the user's.
// The writers are BinaryPlistWriter and XmlPlistWriter.
#include "PlistHandles.h"

#include <cstddef>
#include <string>

namespace PlistLibrary
{
// The library takes 32-bit lengths: anything longer is no property list.
bool Fits(std::size_t length);
// Why a document is refused that does not fit.
std::string TooLarge();
// True for the binary form ("bplist00").
bool IsBinary(const char* data, std::size_t length);

// The gates XML text passes before its values are read: a length the
// library takes, the text made UTF-8 (`decoded` holds a text in another
// encoding, and `data` and `length` then point into it), and the depth
// limit. False, with `why` saying so when it is given, when the text stops
// at one of them.
bool PassesXmlGates(const char*& data, std::size_t& length, std::string& decoded, std::string* why);

// A document as the library holds it, with what its writers need to know
// of where it came from.
struct Document
{
    PlistTree tree;
    // Read from the binary form, whose text may hold zero bytes.
    bool fromBinary = false;
    // A key may hold a zero character (UTF-16 text of the binary form),
    // which the library's accessors cut at or abort on: keys are then read
    // through PlistTreeCompare::KeyText.
    bool zeroInKeys = false;

    plist_t Root() const { return static_cast<plist_t>(tree.get()); }
    explicit operator bool() const { return static_cast<bool>(tree); }
};

// The document in `data`, either form; no tree when it is refused or the
// library cannot read it. `why`, when given, then receives a sentence for
// the user saying what is wrong (and where), or nothing when the library's
// XML reader refuses text that passed the checks.
Document Read(const char* data, std::size_t length, std::string* why = nullptr);

// XML text as the editor is to hold it: in UTF-8, without a byte-order
// mark, its declaration naming UTF-8. True when that differs from the bytes,
// and `out` then holds it; false when the bytes are to be shown as they are
// (they are that text already, or cannot be read: Save then says why).
bool EditorText(const char* data, std::size_t length, std::string& out);
}
