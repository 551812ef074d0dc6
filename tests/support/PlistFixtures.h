#pragma once
// Property-list fixtures the tests make themselves: binary documents are
// written by libplist directly, so they do not depend on the converter under
// test (or byte by byte, for what libplist itself never writes), and nested
// documents show how deep a document may go.
#include <plist/plist.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

// `value` in `size` big-endian bytes (zero bytes before the low 8 of more).
inline std::string BigEndianBytes(uint64_t value, unsigned size)
{
    std::string out;
    for (unsigned i = size; i-- > 0;)
        out += static_cast<char>(i < 8 ? (value >> (8 * i)) & 0xFF : 0);
    return out;
}

// The trailer of a binary property list: offset and reference sizes, the
// count, the top object, where the offsets stand.
inline std::string PlistTrailer(unsigned offsetSize, unsigned refSize, uint64_t objects, uint64_t top,
                                uint64_t table)
{
    return std::string(6, '\0') + static_cast<char>(offsetSize) + static_cast<char>(refSize) +
           BigEndianBytes(objects, 8) + BigEndianBytes(top, 8) + BigEndianBytes(table, 8);
}

// A binary property list made object by object, as other writers make
// them: each object's bytes (its marker first), the first one the top one.
// Offsets take the fewest bytes they fit in unless `offsetSize` says;
// references are of `refSize` bytes (one: fewer than 256 objects), which
// the objects are written with.
inline std::string CraftedPlist(const std::vector<std::string>& objects, unsigned offsetSize = 0,
                                unsigned refSize = 1)
{
    std::string out = "bplist00";
    std::vector<std::size_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    const std::size_t tableAt = out.size();
    if (offsetSize == 0)
        offsetSize = tableAt < 0x100 ? 1 : tableAt < 0x10000 ? 2 : 4;
    for (std::size_t offset : offsets)
        out += BigEndianBytes(offset, offsetSize);
    return out + PlistTrailer(offsetSize, refSize, objects.size(), 0, tableAt);
}

// The object of a container: `marker` (0xA0 an array, 0xD0 a dictionary,
// keys first) and fewer than 15 entries, references of `refSize` bytes.
inline std::string ContainerObject(unsigned marker, std::initializer_list<int> refs, unsigned refSize = 1)
{
    const std::size_t entries = marker == 0xD0 ? refs.size() / 2 : refs.size();
    std::string object(1, static_cast<char>(marker | entries));
    for (int ref : refs)
        object += BigEndianBytes(static_cast<uint64_t>(ref), refSize);
    return object;
}

// The same binary property list with offsets of `offsetSize` bytes and
// references of `refSize` (1 to 255; more than 8 hold zero bytes before the
// number): its objects in the order of the offset table, each container's
// references written anew. Empty when the bytes are no binary list that
// this reads (every object within the objects' bytes) or whose offsets and
// references do not fit the sizes.
inline std::string ResizedPlist(const std::string& bytes, unsigned offsetSize, unsigned refSize)
{
    if (bytes.size() < 40 || bytes.compare(0, 8, "bplist00") != 0)
        return std::string();
    // Of more than 8 bytes the last 8, as the library reads them.
    auto number = [&bytes](uint64_t at, unsigned size) {
        uint64_t value = 0;
        for (unsigned i = size > 8 ? size - 8 : 0; i < size; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    const std::size_t trailer = bytes.size() - 32;
    const unsigned oldOffset = static_cast<unsigned char>(bytes[trailer + 6]);
    const unsigned oldRef = static_cast<unsigned char>(bytes[trailer + 7]);
    const uint64_t objects = number(trailer + 8, 8);
    const uint64_t top = number(trailer + 16, 8);
    const uint64_t table = number(trailer + 24, 8);
    if (oldOffset < 1 || oldRef < 1 || table < 8 || table > trailer ||
        objects > (trailer - table) / oldOffset)
        return std::string();
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (uint64_t i = 0; i < objects; ++i) {
        const uint64_t at = number(table + i * oldOffset, oldOffset);
        if (at < 8 || at >= table)
            return std::string();
        offsets.push_back(out.size());
        const unsigned marker = static_cast<unsigned char>(bytes[at]);
        const unsigned type = marker >> 4;
        const unsigned low = marker & 0x0F;
        const bool counted = type == 0x4 || type == 0x5 || type == 0x6 || type == 0xA || type == 0xC || type == 0xD;
        uint64_t head = 1;
        uint64_t count = low;
        if (counted && low == 0x0F) {
            const unsigned countMarker = at + 1 < table ? static_cast<unsigned char>(bytes[at + 1]) : 0;
            const unsigned size = 1u << (countMarker & 0x0F);
            if ((countMarker >> 4) != 1 || size > 8 || at + 2 + size > table)
                return std::string();
            count = number(at + 2, size);
            head = 2 + size;
        }
        uint64_t body = 0;
        switch (type) {
        case 0x0:
            break;
        case 0x1:
        case 0x2:
            body = low <= 4 ? uint64_t(1) << low : table;
            break;
        case 0x3:
            body = 8;
            break;
        case 0x8:
            body = low + 1;
            break;
        case 0x4:
        case 0x5:
            body = count;
            break;
        case 0x6:
            body = 2 * count;
            break;
        case 0xA:
        case 0xC:
        case 0xD: {
            const uint64_t refs = type == 0xD ? 2 * count : count;
            if (count > table || at + head + refs * oldRef > table)
                return std::string();
            out.append(bytes, at, head);
            for (uint64_t k = 0; k < refs; ++k)
                out += BigEndianBytes(number(at + head + k * oldRef, oldRef), refSize);
            continue;
        }
        default:
            return std::string();
        }
        if (body > table || at + head + body > table)
            return std::string();
        out.append(bytes, at, head + body);
    }
    const std::size_t newTable = out.size();
    auto fits = [](uint64_t value, unsigned size) { return size >= 8 || value >> (8 * size) == 0; };
    if (!fits(newTable, offsetSize) || !fits(objects, refSize))
        return std::string();
    for (uint64_t offset : offsets)
        out += BigEndianBytes(offset, offsetSize);
    return out + PlistTrailer(offsetSize, refSize, objects, top, newTable);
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

// `containers` entries of the offset table (below 251) that all name the
// bytes of one array of `references` references to a `true`, under a top
// array of them: each is an array of its own to the library, and the file
// spells its references once.
inline std::string ArraysSharingTheirBytes(unsigned containers, uint32_t references)
{
    std::string bytes = "bplist00";
    std::vector<std::size_t> offsets{bytes.size()};
    bytes += "\xAF\x11" + BigEndianBytes(containers, 2);
    for (unsigned i = 1; i <= containers; ++i)
        bytes += static_cast<char>(i);
    offsets.insert(offsets.end(), containers, bytes.size());
    bytes += "\xAF\x12" + BigEndianBytes(references, 4) + std::string(references, static_cast<char>(containers + 1));
    offsets.push_back(bytes.size());
    bytes += '\x09';
    const std::size_t table = bytes.size();
    for (std::size_t offset : offsets)
        bytes += BigEndianBytes(offset, 4);
    return bytes + PlistTrailer(4, 1, offsets.size(), 0, table);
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
// reads right only with help, and files it cannot read at all: what every
// reader makes of them. `why` is the reason line of a refusal ("" when it
// reads); `xml` a piece of the XML form of one that reads.
struct CraftedCase
{
    std::string name;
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
    const std::vector<CraftedCase> values = {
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
        // The library cannot read empty UTF-16 text; plistlib reads ''.
        {"empty UTF-16 text", Utf16Plist(u"", false), "", "<string></string>"},
        {"an empty UTF-16 key", Utf16Plist(u"", true), "", "<key></key>"},
        {"empty UTF-16 text counted in an integer", OneTextPlist(Bytes("\x6F\x10\0"), false), "",
         "<string></string>"},
    };
    std::vector<CraftedCase> cases = values;
    // The library reads offsets and references of 9 to 255 bytes by their
    // last 8: such files are read and checked as any other.
    for (const auto& [offsetSize, refSize] : {std::pair{9u, 1u}, {16u, 1u}, {2u, 9u}}) {
        const std::string sizes =
            ", offsets of " + std::to_string(offsetSize) + " bytes, references of " + std::to_string(refSize);
        for (const CraftedCase& c : values)
            cases.push_back({c.name + sizes, ResizedPlist(c.bytes, offsetSize, refSize), c.why, c.xml});
    }

    // What the library cannot read, said exactly.
    const std::string beyondFile = ", which runs past the end of the file.";
    const std::string endless = ", which would hold itself without end.";
    const std::string huge = std::string(8, '\xFF');
    std::string farOffset = ResizedPlist(values[0].bytes, 9, 1); // its high bytes not zero
    farOffset[farOffset.size() - 32 - 9] = 1;
    auto withTrailer = [](std::string bytes, std::size_t at, const std::string& value) {
        bytes.replace(bytes.size() - 32 + at, value.size(), value);
        return bytes;
    };
    const std::string plain = values[0].bytes;
    std::string early = CraftedPlist({one, "\x09", "\x09"});
    early[early.size() - 32 - 2] = 3;
    const std::vector<CraftedCase> unreadable = {
        {"an array of 2^64 - 1 items", CraftedPlist({"\xAF\x13" + huge + "\x01", "\x09"}),
         "At the top: an array of 18,446,744,073,709,551,615 items" + beyondFile, ""},
        {"a dictionary of 2^32 - 1 entries",
         CraftedPlist({one, "\xDF\x12\xFF\xFF\xFF\xFF\x02\x03", "\x51" "a", "\x09"}),
         "At item 1: a dictionary of 4,294,967,295 entries" + beyondFile, ""},
        {"a string of 2^64 - 1 bytes", CraftedPlist({one, "\x5F\x13" + huge + "ab"}),
         "At item 1: a string of 18,446,744,073,709,551,615 bytes" + beyondFile, ""},
        {"a key of 2^32 UTF-16 units",
         CraftedPlist({keyed, "\x6F\x13" + BigEndianBytes(uint64_t(1) << 32, 8) + Bytes("\0a"), "\x09"}),
         "At key 1: a string of 4,294,967,296 UTF-16 units" + beyondFile, ""},
        {"a string one byte longer than the objects", CraftedPlist({one, "\x53" "ab"}),
         "At item 1: a string of 3 bytes, which runs into the offset table.", ""},
        {"an array holding itself", CraftedPlist({ContainerObject(0xA0, {0})}),
         "At item 1: the array at the top" + endless, ""},
        {"three arrays holding each other",
         CraftedPlist({ContainerObject(0xA0, {1}), ContainerObject(0xA0, {2}), ContainerObject(0xA0, {0})}),
         "At item 1 / item 1 / item 1: the array at the top" + endless, ""},
        {"two arrays under the top holding each other",
         CraftedPlist({ContainerObject(0xA0, {1}), ContainerObject(0xA0, {2}), ContainerObject(0xA0, {1})}),
         "At item 1 / item 1 / item 1: the array at item 1" + endless, ""},
        {"a dictionary that is its own key", CraftedPlist({ContainerObject(0xD0, {0, 1}), "\x09"}),
         "At key 1: the dictionary at the top" + endless, ""},
        {"a dictionary that is its own value", CraftedPlist({ContainerObject(0xD0, {1, 0}), "\x51" "a"}),
         "At \"a\": the dictionary at the top" + endless, ""},
        {"a key two levels down that is the top array",
         CraftedPlist({ContainerObject(0xA0, {1}), ContainerObject(0xA0, {2}), ContainerObject(0xD0, {0, 3}), "\x09"}),
         "At item 1 / item 1 / key 1: the array at the top" + endless, ""},
        {"a reference to no object", CraftedPlist({ContainerObject(0xA0, {5}), "\x09"}),
         "At item 1: a reference to object 5, which the file does not have (it has 2).", ""},
        {"a key that is no text", CraftedPlist({keyed, "\x10\x05", "\x09"}),
         "At key 1: a key that is an integer, not a string.", ""},
        {"a null", CraftedPlist({one, Bytes("\0")}),
         "At item 1: an object of a kind the property-list library does not read (marker 0x00).", ""},
        {"an integer of 32 bytes", CraftedPlist({one, "\x15" + std::string(32, '\x01')}),
         "At item 1: an object of a kind the property-list library does not read (marker 0x15).", ""},
        {"a count that is no integer", CraftedPlist({one, "\x5F\x21" "ab"}),
         "At item 1: a string whose size is not written as an integer (marker 0x5F, then 0x21).", ""},
        {"a size running into the offset table", CraftedPlist({one, "\x5F\x10"}),
         "At item 1: a string whose size runs into the offset table.", ""},
        {"a size whose marker would be in the offset table", CraftedPlist({one, "\x5F"}),
         "At item 1: a string whose size runs into the offset table.", ""},
        // The library reads a size of more than 8 bytes by its last 8, and
        // plistlib as a shorter one from its first: "abc" to one, "" to the
        // other (2^64 is "" to both, 0 and 0).
        {"a size of 16 bytes", CraftedPlist({one, "\x5F\x14" + BigEndianBytes(3, 16) + "abc"}),
         "At item 1: a string whose size is written in 16 bytes, which readers of the form read in different ways "
         "(marker 0x5F, then 0x14).",
         ""},
        {"a size of 2^64 in 16 bytes",
         CraftedPlist({one, "\x5F\x14" + BigEndianBytes(1, 8) + BigEndianBytes(0, 8)}),
         "At item 1: a string whose size is written in 16 bytes, which readers of the form read in different ways "
         "(marker 0x5F, then 0x14).",
         ""},
        {"a reference to object 2^64 - 1", CraftedPlist({"\xA1" + huge, "\x09"}, 0, 8),
         "At item 1: a reference to object 18,446,744,073,709,551,615, which the file does not have (it has 2).", ""},
        {"a reference past 64 bits", CraftedPlist({"\xA1" "\x01" + BigEndianBytes(0, 8), "\x09"}, 0, 9),
         "At item 1: a reference of more than 64 bits, to no object of the file.", ""},
        // The library reads the last 8 bytes, another offset.
        {"an offset of 9 bytes past 64 bits", farOffset,
         "At item 1: the offset table puts it past the end of the file.", ""},
        {"an offset before the objects", early,
         "At item 1: the offset table puts it at byte 3, outside the objects (from byte 8 to the offset table at "
         "byte 12).",
         ""},
        {"39 bytes", "bplist00" + std::string(31, '\0'),
         "It is too short for a binary property list: 39 bytes, where its header and trailer alone take 40.", ""},
        {"offsets of 0 bytes", withTrailer(plain, 6, Bytes("\0")),
         "Its trailer gives the offsets of its objects a size of 0 bytes.", ""},
        {"references of 0 bytes", withTrailer(plain, 7, Bytes("\0")),
         "Its trailer gives the references between its objects a size of 0 bytes.", ""},
        {"no objects", withTrailer(plain, 8, BigEndianBytes(0, 8)), "Its trailer counts no objects.", ""},
        {"a top object past the objects", withTrailer(plain, 16, BigEndianBytes(2, 8)),
         "Its trailer names object 2 as the top one, which the file does not have (it has 2).", ""},
        {"an offset table in the header", withTrailer(plain, 24, BigEndianBytes(4, 8)),
         "Its trailer puts the offset table at byte 4, outside the bytes between the header and the trailer (8 to " +
             std::to_string(plain.size() - 33) + ").",
         ""},
        {"an offset table running into the trailer", withTrailer(plain, 8, BigEndianBytes(3, 8)),
         "Its offset table of 3 offsets of 1 byte each, from byte 27, runs into the trailer at byte 29.", ""},
    };
    cases.insert(cases.end(), unreadable.begin(), unreadable.end());
    return cases;
}
}
