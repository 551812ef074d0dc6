// The nesting check every property-list reader makes before the library
// recurses: exact at the limit in both forms, checked against documents of
// known depth, linear on shared objects, and safe on damaged bytes.
#include "PlistDepth.h"
#include "PlistFixtures.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <random>
#include <string>
#include <vector>

using namespace TestSupport;
using PlistDepth::kMaxDepth;

namespace
{
const std::size_t kTooDeep = kMaxDepth + 1;

std::string XmlOf(plist_t tree)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(tree, &xml, &length);
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

// A binary property list whose object i is an array holding references to
// the objects in refs[i] (an empty list makes an empty array); object 0 is
// the top. One byte per offset would not do for large lists: four are used.
std::string BinaryOfArrays(const std::vector<std::vector<uint16_t>>& refs)
{
    std::string bytes = "bplist00";
    std::vector<uint32_t> offsets;
    auto bigEndian = [&bytes](uint64_t value, int size) {
        for (int i = size - 1; i >= 0; --i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    for (const auto& list : refs) {
        offsets.push_back(static_cast<uint32_t>(bytes.size()));
        if (list.size() < 15) {
            bytes += static_cast<char>(0xA0 | list.size());
        } else {
            bytes += static_cast<char>(0xAF);
            bytes += static_cast<char>(0x11);
            bigEndian(list.size(), 2);
        }
        for (uint16_t ref : list)
            bigEndian(ref, 2);
    }
    const uint64_t table = bytes.size();
    for (uint32_t offset : offsets)
        bigEndian(offset, 4);
    bytes += std::string(6, '\0');
    bytes += static_cast<char>(4); // offset size
    bytes += static_cast<char>(2); // reference size
    bigEndian(refs.size(), 8);
    bigEndian(0, 8);
    bigEndian(table, 8);
    return bytes;
}

// A random document and its depth, built through libplist so both of its
// forms come from the library itself.
plist_t RandomTree(std::mt19937& random, int budget, std::size_t* depth)
{
    *depth = 0;
    const int kind = budget > 0 ? static_cast<int>(random() % 4) : 3;
    if (kind == 3)
        return random() % 2 ? plist_new_string("leaf") : plist_new_uint(random() % 1000);
    plist_t node = kind == 0 ? plist_new_dict() : plist_new_array();
    const int children = static_cast<int>(random() % 4);
    std::size_t tallest = 0;
    for (int i = 0; i < children; ++i) {
        std::size_t childDepth = 0;
        plist_t child = RandomTree(random, budget - 1 - static_cast<int>(random() % 3), &childDepth);
        tallest = std::max(tallest, childDepth);
        if (kind == 0)
            plist_dict_set_item(node, ("k" + std::to_string(i)).c_str(), child);
        else
            plist_array_append_item(node, child);
    }
    *depth = tallest + 1;
    return node;
}
}

TEST(PlistDepthTest, JustUnderAtAndOverTheLimitInBothForms)
{
    const struct
    {
        std::size_t depth;
        std::size_t measured;
        bool within;
    } cases[] = {
        {0, 0, true},
        {1, 1, true},
        {kMaxDepth - 1, kMaxDepth - 1, true},
        {kMaxDepth, kMaxDepth, true},
        {kMaxDepth + 1, kTooDeep, false},
        {kMaxDepth * 10, kTooDeep, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const std::string xml = NestedArraysXml(static_cast<int>(c.depth));
        const std::string binary = BinaryPlistOf(xml);
        ASSERT_EQ(binary.substr(0, 8), "bplist00");
        EXPECT_EQ(PlistDepth::OfXml(xml.data(), xml.size()), c.measured);
        EXPECT_EQ(PlistDepth::OfBinary(binary.data(), binary.size()), c.measured);
        EXPECT_EQ(PlistDepth::IsWithinLimit(xml.data(), xml.size()), c.within);
        EXPECT_EQ(PlistDepth::IsWithinLimit(binary.data(), binary.size()), c.within);
    }
}

TEST(PlistDepthTest, RandomDocumentsMeasureTheirBuiltDepthInBothForms)
{
    std::mt19937 random(16);
    for (int round = 0; round < 300; ++round) {
        std::size_t depth = 0;
        plist_t tree = RandomTree(random, static_cast<int>(random() % 12), &depth);
        const std::string xml = XmlOf(tree);
        char* bin = nullptr;
        uint32_t length = 0;
        plist_to_bin(tree, &bin, &length);
        const std::string binary(bin, length);
        plist_to_bin_free(bin);
        plist_free(tree);
        SCOPED_TRACE(xml);
        EXPECT_EQ(PlistDepth::OfXml(xml.data(), xml.size()), depth);
        EXPECT_EQ(PlistDepth::OfBinary(binary.data(), binary.size()), depth);
        // The library reads offsets and references of any size up to 255.
        for (const auto& [offsetSize, refSize] : {std::pair{9u, 9u}, {16u, 3u}, {255u, 255u}}) {
            const std::string resized = ResizedPlist(binary, offsetSize, refSize);
            EXPECT_EQ(PlistDepth::OfBinary(resized.data(), resized.size()), depth);
        }
    }
}

TEST(PlistDepthTest, XmlMarkupThatIsNoElementIsSkipped)
{
    const struct
    {
        const char* what;
        std::string xml;
        std::size_t depth;
    } cases[] = {
        {"comment", "<plist><!-- <array><array> --><array/></plist>", 1},
        {"CDATA", "<plist><array><string><![CDATA[<array><array>]]></string></array></plist>", 1},
        {"document type with an internal subset",
         "<!DOCTYPE plist [ <!ENTITY a \"<array>\"> ]><plist><dict/></plist>", 1},
        // Its comments and instructions may hold brackets and '>' (which
        // made the count skip or end the document type early).
        {"a subset whose comment holds '['",
         "<!DOCTYPE plist [ <!-- [ --> ]><plist><array><array/></array></plist>", 2},
        {"a subset whose comment holds ']>' and '<array>'",
         "<!DOCTYPE plist [ <!-- ]><array><array> --> <?pi ]> ?> ]><plist><array/></plist>", 1},
        {"processing instruction", "<?xml version=\"1.0\"?><?x <array>?><plist><array/></plist>",
         1},
        {"quoted '>' and '/>' in attributes",
         "<plist version=\"1>\"><array a='/>'><dict></dict></array></plist>", 2},
        {"dictionaries", "<plist><dict><key>a</key><dict><key>b</key><true/></dict></dict></plist>",
         2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlistDepth::OfXml(c.xml.data(), c.xml.size()), c.depth) << c.what;

    // Elements of other names never take a walk past the limit either.
    std::string other = "<plist>";
    for (std::size_t i = 0; i < kMaxDepth + 1; ++i)
        other += "<x>";
    EXPECT_EQ(PlistDepth::OfXml(other.data(), other.size()), kMaxDepth);
    other += "<x>";
    EXPECT_EQ(PlistDepth::OfXml(other.data(), other.size()), kTooDeep);
}

TEST(PlistDepthTest, SharedObjectsAreMeasuredOnceAndCyclesAreEndless)
{
    // Each level refers to the next twice: 2^2000 paths, one depth.
    std::vector<std::vector<uint16_t>> chain(kMaxDepth);
    for (std::size_t i = 0; i + 1 < kMaxDepth; ++i)
        chain[i] = {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 1)};
    const std::string shared = BinaryOfArrays(chain);
    EXPECT_EQ(PlistDepth::OfBinary(shared.data(), shared.size()), kMaxDepth);

    // Twenty references to one empty array: a count written in a second byte.
    const std::string wide = BinaryOfArrays({std::vector<uint16_t>(20, 1), {}});
    EXPECT_EQ(PlistDepth::OfBinary(wide.data(), wide.size()), 2u);

    const std::string self = BinaryOfArrays({{0}});
    EXPECT_EQ(PlistDepth::OfBinary(self.data(), self.size()), kTooDeep);
    const std::string loop = BinaryOfArrays({{1}, {2}, {0}});
    EXPECT_EQ(PlistDepth::OfBinary(loop.data(), loop.size()), kTooDeep);
}

TEST(PlistDepthTest, ABinaryFileTheWalkStopsOnCountsAsDeeperThanTheLimit)
{
    // The walk stops at an offset before the objects, which the library
    // reads as text and reads on, down a chain of arrays deeper than its
    // stack: nothing past the stop may pass the depth gate.
    std::vector<std::vector<uint16_t>> refs(3 * kMaxDepth);
    refs[0] = {1, 2};
    for (std::size_t i = 2; i + 1 < refs.size(); ++i)
        refs[i] = {static_cast<uint16_t>(i + 1)};
    std::string beforeObjects = BinaryOfArrays(refs);
    beforeObjects.replace(beforeObjects.size() - 32 - 4 * refs.size() + 4, 4, std::string(4, '\0'));
    std::string noObjects = BinaryOfArrays({{1}, {}});
    noObjects.replace(noObjects.size() - 24, 8, std::string(8, '\0'));
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"an offset before the objects, then a chain too deep", beforeObjects},
        {"a reference to no object", BinaryOfArrays({{5}})},
        {"a trailer counting no objects", noObjects},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlistDepth::OfBinary(c.bytes.data(), c.bytes.size()), kTooDeep);
        EXPECT_FALSE(PlistDepth::IsWithinLimit(c.bytes.data(), c.bytes.size()));
    }
}

TEST(PlistDepthTest, DamagedBinaryNeverReadsOutsideItsBytes)
{
    // Every prefix and every single-byte change of a small document: the
    // walk stays inside the bytes (the sanitizer build checks) and ends.
    const std::string whole = BinaryPlistOf(NestedArraysXml(4));
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        const std::vector<char> prefix(whole.begin(), whole.begin() + length);
        EXPECT_LE(PlistDepth::OfBinary(prefix.data(), prefix.size()), kTooDeep);
    }
    for (std::size_t at = 8; at < whole.size(); ++at) {
        for (int value : {0x00, 0x0F, 0x7F, 0xAF, 0xDF, 0xFF}) {
            std::vector<char> changed(whole.begin(), whole.end());
            changed[at] = static_cast<char>(value);
            EXPECT_LE(PlistDepth::OfBinary(changed.data(), changed.size()), kTooDeep);
        }
    }
    const std::string xml = NestedArraysXml(3);
    for (std::size_t length = 0; length <= xml.size(); ++length)
        EXPECT_LE(PlistDepth::OfXml(xml.data(), length), kTooDeep);
}
