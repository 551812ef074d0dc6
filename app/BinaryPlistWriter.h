#pragma once
// Writes a property-list tree in the binary form ("bplist00") in time and
// memory that grow linearly with the tree. The library's own binary writer
// looks every object up in a hash table of fixed size, so a large document
// took time growing with the square of its size (400,000 keys: 42 s).
//
// The layout is the one the library's reader takes: the header, the objects
// in the order a walk from the top meets them (the top one first), the
// offset table and the trailer; references sized to the number of objects,
// offsets to the size of the file. Equal integers, reals, booleans, dates,
// UIDs, strings and keys are written once, as the library's own writer does
// (data, arrays and dictionaries are not shared). A string or key of plain
// ASCII is stored one byte a character, any other text as UTF-16; text
// holding a zero byte goes as UTF-16 too, which the reader keeps whole.
//
// The library keeps doing all the reading: what is written here is read back
// by it and compared with the tree before it is handed out.
#include "PlistHandles.h"

#include <cstddef>
#include <string>

namespace BinaryPlistWriter
{
// The binary form of `tree`, or false when it has none: text whose bytes
// are no UTF-8, a node of no known type, or no memory left.
// `keysViaXml`: the tree may hold a key with a zero byte. The library
// aborts when asked for the text of such a key, so every key is then read
// from the library's XML form of its node instead.
bool Encode(plist_t tree, bool keysViaXml, std::string& out);

// The binary form of `tree` once the library has read it back and found
// the same tree in it; nothing (a null buffer) when the binary form cannot
// hold the tree whole. `fromBinary`: the tree was read from the binary form,
// whose text may hold zero bytes.
struct Output
{
    CBuffer bytes;
    std::size_t length = 0;
    // Why there are no bytes, with where, when that is known: text whose
    // bytes are no UTF-8.
    std::string why;
};
Output Write(plist_t tree, bool fromBinary);
}
