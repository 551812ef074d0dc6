#pragma once
// XML text in the encoding its byte-order mark or declaration names, made
// UTF-8: the one encoding the property-list library, the editor and the List
// View work in. XML allows a UTF-8 byte-order mark, UTF-16 with one, and any
// encoding a declaration names (encoding="ISO-8859-1"); other readers of
// property lists read them all, while the library reads every text as UTF-8
// and trips over a byte-order mark. Text without either is UTF-8, and bytes
// that are no UTF-8 there are refused: no reader could take them as written.
//
// The text that comes out has no byte-order mark, and a declaration that
// named another encoding names UTF-8 instead, so that every later reader of
// it (the List View's XML parser among them) reads it the same. Linear in the
// length of the text. Plain C++ and the C library's iconv: no toolkit.
#include "PlistXmlCheck.h"

#include <cstddef>
#include <string>

namespace XmlEncoding
{
struct Decoded
{
    // The text as UTF-8, when it differs from the bytes given; empty with
    // `same` set when the bytes were UTF-8 already and can be read as they are.
    std::string text;
    bool same = false;
    // Why the bytes cannot be read, when they cannot (then `text` is empty
    // and `same` false).
    PlistXmlCheck::Problem problem;
    // The encoding the bytes were read in, for messages ("UTF-16LE").
    std::string encoding;

    bool Ok() const { return !problem.Found(); }
};

Decoded ToUtf8(const char* data, std::size_t length);

// The first byte sequence of `data` that is no UTF-8 (overlong forms,
// surrogates and values past U+10FFFF included), or `length` when it is all
// UTF-8.
std::size_t FirstNonUtf8(const char* data, std::size_t length);
}
