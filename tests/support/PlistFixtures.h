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

// A dictionary of a string and a data value of `megabytes` of patterned
// bytes, in the binary form or as XML: a document that takes a while to
// write.
inline std::string LargeDataPlist(std::size_t megabytes, bool binary)
{
    std::string bytes(megabytes << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 + i / 4093);
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "name", plist_new_string("a large document"));
    plist_dict_set_item(dict, "blob", plist_new_data(bytes.data(), bytes.size()));
    char* out = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(dict, &out, &length);
    else
        plist_to_xml(dict, &out, &length);
    std::string result(out ? out : "", out ? length : 0);
    if (binary)
        plist_to_bin_free(out);
    else
        plist_to_xml_free(out);
    plist_free(dict);
    return result;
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

// `value` in `size` big-endian bytes.
inline std::string BigEndianBytes(uint64_t value, unsigned size)
{
    std::string out;
    for (unsigned i = size; i-- > 0;)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A binary property list made object by object, as other writers make
// them: each object's bytes (its marker first), the first one the top one,
// references of one byte (fewer than 256 objects).
inline std::string CraftedPlist(const std::vector<std::string>& objects)
{
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const std::size_t tableAt = out.size();
    const unsigned offsetSize = tableAt < 0x100 ? 1 : tableAt < 0x10000 ? 2 : 4;
    for (std::size_t offset : offsets)
        out += BigEndianBytes(offset, offsetSize);
    // The trailer: offset and reference sizes, the count, the top object,
    // where the offsets stand.
    return out + std::string(6, '\0') + static_cast<char>(offsetSize) + '\x01' +
           BigEndianBytes(objects.size(), 8) + BigEndianBytes(0, 8) + BigEndianBytes(tableAt, 8);
}

// The object of a container: `marker` (0xA0 an array, 0xD0 a dictionary,
// keys first) and fewer than 15 entries, references of one byte.
inline std::string ContainerObject(unsigned marker, std::initializer_list<int> refs)
{
    const std::size_t entries = marker == 0xD0 ? refs.size() / 2 : refs.size();
    std::string object(1, static_cast<char>(marker | entries));
    for (int ref : refs)
        object += static_cast<char>(ref);
    return object;
}

// A text object in UTF-16, fewer than 15 units.
inline std::string Utf16Object(const std::u16string& text)
{
    std::string object(1, static_cast<char>(0x60 | text.size()));
    for (char16_t unit : text)
        object += BigEndianBytes(unit, 2);
    return object;
}

// An object of `marker` followed by `value` in `size` big-endian bytes (up
// to 8; more are zero bytes before it).
inline std::string NumberObject(unsigned marker, uint64_t value, unsigned size)
{
    std::string object(1, static_cast<char>(marker));
    for (unsigned i = size; i-- > 0;)
        object += static_cast<char>(i < 8 ? (value >> (8 * i)) & 0xFF : 0);
    return object;
}

// An integer of 16 bytes: its high and low 8.
inline std::string Int16Object(uint64_t high, uint64_t low)
{
    return NumberObject(0x14, high, 8) + NumberObject(0, low, 8).substr(1);
}

// `levels` arrays each holding the next one twice, the last a boolean:
// 2^(levels + 1) - 1 values once every reference is copied.
inline std::string SharedArraysPlist(int levels)
{
    std::vector<std::string> objects;
    for (int i = 0; i < levels; ++i)
        objects.push_back(ContainerObject(0xA0, {i + 1, i + 1}));
    objects.push_back("\x09");
    return CraftedPlist(objects);
}

// One text object (its marker and bytes, fewer than 256 in all) as the only
// string of an array or as the key of a one-entry dictionary.
inline std::string OneTextPlist(const std::string& textObject, bool asKey)
{
    if (asKey)
        return CraftedPlist({ContainerObject(0xD0, {1, 2}), textObject, "\x51x"});
    return CraftedPlist({ContainerObject(0xA0, {1}), textObject});
}

// One text in UTF-16 (the library itself writes plain ASCII as ASCII).
inline std::string Utf16Plist(const std::u16string& text, bool asKey)
{
    return OneTextPlist(Utf16Object(text), asKey);
}

// One text in the one-byte form, fewer than 15 bytes, zero bytes included
// (the library itself ends such text at a zero byte).
inline std::string AsciiPlist(const std::string& text, bool asKey)
{
    return OneTextPlist(static_cast<char>(0x50 | text.size()) + text, asKey);
}

}

namespace TestSupport
{
// Binary files whose values the library reads as something else, refuses, or
// reads right only with help: what every reader makes of them. `why` is the
// reason line of a refusal ("" when it reads); `xml` a piece of the XML form
// of one that reads.
struct CraftedCase
{
    const char* name;
    std::string bytes;
    std::string why;
    std::string xml;
};

inline std::vector<CraftedCase> CraftedBinaryCases()
{
    const uint64_t all = UINT64_MAX;
    const std::string one = ContainerObject(0xA0, {1});
    const std::string keyed = ContainerObject(0xD0, {1, 2});
    const std::string beyond = ", outside what this program holds (-9223372036854775808 to 18446744073709551615).";
    const std::string half = ", half of a UTF-16 surrogate pair without its other half, which is no character.";
    return {
        {"minus one in 16 bytes", CraftedPlist({one, Int16Object(all, all)}), "", "<integer>-1</integer>"},
        {"-2^63 in 16 bytes", CraftedPlist({one, Int16Object(all, uint64_t(1) << 63)}), "",
         "<integer>-9223372036854775808</integer>"},
        {"2^64 - 1 in 16 bytes", CraftedPlist({one, Int16Object(0, all)}), "",
         "<integer>18446744073709551615</integer>"},
        {"2^64 + 5", CraftedPlist({one, Int16Object(1, 5)}), "At item 1: the integer 18446744073709551621" + beyond,
         ""},
        {"-2^64", CraftedPlist({keyed, "\x53" "big", Int16Object(all, 0)}),
         "At \"big\": the integer -18446744073709551616" + beyond, ""},
        {"-2^63 - 1", CraftedPlist({one, Int16Object(all, (uint64_t(1) << 63) - 1)}),
         "At item 1: the integer -9223372036854775809" + beyond, ""},
        // The placeholder the library reads for 2^32 must not be taken for
        // the UID 0 beside it.
        {"UIDs past 32 bits",
         CraftedPlist({ContainerObject(0xA0, {1, 2, 3, 4}), NumberObject(0x80, 0, 1),
                       NumberObject(0x87, uint64_t(1) << 32, 8), NumberObject(0x87, all, 8),
                       NumberObject(0x83, 1, 4)}),
         "",
         "<dict>\n\t\t<key>CF$UID</key>\n\t\t<integer>0</integer>\n\t</dict>\n\t<dict>\n\t\t<key>CF$UID</key>\n\t\t"
         "<integer>4294967296</integer>\n\t</dict>\n\t<dict>\n\t\t<key>CF$UID</key>\n\t\t"
         "<integer>18446744073709551615</integer>\n\t</dict>\n\t<dict>\n\t\t<key>CF$UID</key>\n\t\t"
         "<integer>1</integer>"},
        {"a lone high surrogate", CraftedPlist({keyed, "\x54name", Utf16Object(u"A\xD800" u"B")}),
         "At \"name\": the string \"A\\xED\\xA0\\x80B\" holds U+D800" + half, ""},
        {"a lone low surrogate", Utf16Plist(u"A\xDC00" u"B", false),
         "At item 1: the string \"A\\xED\\xB0\\x80B\" holds U+DC00" + half, ""},
        {"a high surrogate at the end", Utf16Plist(u"A\xD800", false),
         "At item 1: the string \"A\\xED\\xA0\\x80\" holds U+D800" + half, ""},
        {"a reversed pair", Utf16Plist(u"\xDC00\xD800", false),
         "At item 1: the string \"\\xED\\xB0\\x80\\xED\\xA0\\x80\" holds U+DC00" + half, ""},
        {"a key with half a pair", Utf16Plist(u"k\xD800", true), "At \"k\\xED\\xA0\\x80\": the key holds U+D800" + half,
         ""},
        {"a whole pair", Utf16Plist(u"\xD83D\xDE00", false), "", "<string>\xF0\x9F\x98\x80</string>"},
        {"a zero byte in one-byte text", AsciiPlist(Bytes("a\0b"), false),
         "At item 1: the string \"a\\x00b\" holds a zero byte, where the property-list library would end it.", ""},
    };
}
}
