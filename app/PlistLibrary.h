#pragma once
// The property-list library's reader and XML writer, as every route of this
// program uses them.
// - The reader is handed only what it reads as written: a binary list within
//   the nesting limit whose one-byte texts hold no zero byte, or XML text
//   that passed PlistXmlCheck, with its line ends as XML reads them (the
//   library keeps a raw CR where every XML reader sees a line feed).
// - The XML writer puts a CR of a string or key into the text as it is,
//   which every XML reader, the library's own included, then reads as a
//   line feed: it is written as "&#13;", which all of them read as a CR.
#include "PlistHandles.h"

#include <cstddef>
#include <memory>
#include <string>

namespace PlistLibrary
{
// The library takes 32-bit lengths: anything longer is no property list.
bool Fits(std::size_t length);
// True for the binary form ("bplist00").
bool IsBinary(const char* data, std::size_t length);

// The tree of a property list in either form; null when it is refused or
// the library cannot read it. `why`, when given, then receives a sentence
// for the user saying what is wrong (and where), or nothing when that is
// not known.
PlistTree Read(const char* data, std::size_t length, std::string* why = nullptr);

// XML text written by the library; owns its bytes.
struct XmlText
{
    std::unique_ptr<char, void (*)(char*)> bytes{nullptr, [](char*) {}};
    std::size_t length = 0;
};

// The XML text of `tree`, a CR in text written as "&#13;". Null bytes when
// the library writes nothing.
XmlText WriteXml(plist_t tree);

// Why XML text the library wrote cannot be a document: it holds a zero
// byte, which no XML can (a binary list may hold one in a UTF-16 string).
// Empty when it can.
std::string WhyNotXml(const XmlText& xml);
}
