#pragma once
// Property-list fixtures the tests make themselves: binary documents are
// written by libplist directly, so they do not depend on the converter under
// test (or byte by byte, for what libplist itself never writes), and nested
// documents show how deep a document may go.
#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
// The binary form of an XML property list; empty when the text does not
// parse.
inline std::string BinaryPlistOf(const std::string& xml)
{
    plist_t tree = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &tree);
    if (!tree)
        return std::string();
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(tree, &bytes, &length);
    plist_free(tree);
    std::string binary(bytes ? bytes : "", bytes ? length : 0);
    plist_to_bin_free(bytes);
    return binary;
}

// An XML property list of `depth` arrays nested in one another (the
// innermost holds the string "core"); depth 0 is the string alone.
inline std::string NestedArraysXml(int depth)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    for (int i = 0; i < depth; ++i)
        xml += "<array>";
    xml += "<string>core</string>";
    for (int i = 0; i < depth; ++i)
        xml += "</array>";
    return xml + "\n</plist>\n";
}

// The bytes of a literal, zero bytes included.
template <std::size_t N>
std::string Bytes(const char (&text)[N])
{
    return std::string(text, N - 1);
}

// A binary property list made byte by byte, as other writers make them: one
// text object (its marker and bytes, fewer than 256 in all) as the only
// string of an array or as the key of a one-entry dictionary.
inline std::string OneTextPlist(const std::string& textObject, bool asKey)
{
    std::string objects = asKey ? std::string("\xD1\x01\x02", 3) : std::string("\xA1\x01", 2);
    const std::size_t textAt = 8 + objects.size();
    objects += textObject;
    const std::size_t valueAt = 8 + objects.size();
    if (asKey)
        objects += "\x51x";
    std::string out = "bplist00" + objects;
    const std::size_t tableAt = out.size();
    const std::size_t offsets[] = {8, textAt, valueAt};
    const std::size_t count = asKey ? 3 : 2;
    for (std::size_t i = 0; i < count; ++i)
        out += std::string{static_cast<char>(offsets[i] >> 8), static_cast<char>(offsets[i] & 0xFF)};
    std::string trailer(32, '\0');
    trailer[6] = 2;                           // offset size
    trailer[7] = 1;                           // reference size
    trailer[15] = static_cast<char>(count);   // objects
    trailer[31] = static_cast<char>(tableAt); // offset table (below 256)
    return out + trailer;
}

// One text in UTF-16 (the library itself writes plain ASCII as ASCII).
inline std::string Utf16Plist(const std::u16string& text, bool asKey)
{
    std::string object(1, static_cast<char>(0x60 | text.size())); // fewer than 15 units
    for (char16_t unit : text) {
        object += static_cast<char>(unit >> 8);
        object += static_cast<char>(unit & 0xFF);
    }
    return OneTextPlist(object, asKey);
}

// One text in the one-byte form, fewer than 15 bytes, zero bytes included
// (the library itself ends such text at a zero byte).
inline std::string AsciiPlist(const std::string& text, bool asKey)
{
    return OneTextPlist(static_cast<char>(0x50 | text.size()) + text, asKey);
}

inline std::string BigEndianBytes(uint64_t value, unsigned size)
{
    std::string out;
    for (unsigned i = size; i-- > 0;)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A binary property list made byte by byte from encoded objects (object 0
// the top), with one-byte references and two-byte offsets.
inline std::string HandMade(const std::vector<std::string>& objects)
{
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const std::size_t table = out.size();
    for (std::size_t offset : offsets)
        out += BigEndianBytes(offset, 2);
    return out + std::string(6, '\0') + '\x02' + '\x01' + BigEndianBytes(objects.size(), 8) +
           BigEndianBytes(0, 8) + BigEndianBytes(table, 8);
}

// An integer object of 16 bytes, as the library writes one of 2^63 or more.
inline std::string WideInteger(uint64_t value)
{
    return '\x14' + std::string(8, '\0') + BigEndianBytes(value, 8);
}
}
