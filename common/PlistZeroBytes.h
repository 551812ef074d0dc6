#pragma once
// Zero bytes the property-list library's readers lose without a word, found
// on the bytes before the library reads them. Its binary reader ends a string
// or key stored in the one-byte form at its first zero byte. Its XML reader
// fills a string with zero bytes from its first zero byte on, ends a key
// there and drops the rest of a data, integer or date text; a raw zero byte
// is not XML at all, and no entity stands for one. A document read with such
// a byte would come back changed, so every reader refuses it as invalid.
// Plain C++: no toolkit.
#include <cstddef>

namespace PlistZeroBytes
{
// True when an object of a binary property list stored as one-byte text
// holds a zero byte. Every object of the offset table is looked at, whether
// the document refers to it or not; the walk is linear and never reads
// outside the bytes, however the trailer and table are damaged.
bool InBinaryText(const char* data, std::size_t length);

// True when XML text holds a zero byte before its last '>': inside the
// document. Zero bytes after it (padding some writers leave) lose nothing.
bool InXmlDocument(const char* data, std::size_t length);

// True when a document in either form (binary when it begins with
// "bplist00") holds a zero byte the library's reader would lose.
bool WouldBeLost(const char* data, std::size_t length);
}
