// Our writer of the binary form, checked against the library's reading of
// what it writes (and against what the library's own writer gives, read
// back): every type at the edges of its encodings, the sizes of references
// and offsets, the objects it shares, text it must refuse or keep whole, and
// the comparison that guards every save.
#include "BinaryPlistWriter.h"
#include "PlistLibrary.h"
#include "PlistXmlCheck.h"
#include "PlistDepth.h"
#include "PlistFixtures.h"
#include "PlistTreeCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace TestSupport;
using PlistTreeCompare::XmlOf;

namespace
{
PlistTree FromXml(const std::string& xml)
{
    plist_t tree = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &tree);
    return PlistTree(tree);
}

PlistTree FromBinary(const std::string& bytes)
{
    plist_t tree = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &tree);
    return PlistTree(tree);
}

plist_t Raw(const PlistTree& tree)
{
    return static_cast<plist_t>(tree.get());
}

std::string LibraryBinary(plist_t tree)
{
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(tree, &bytes, &length);
    PlistBinBuffer owned(bytes);
    return bytes ? std::string(bytes, length) : std::string();
}

std::string Encoded(plist_t tree, bool keysViaXml = false)
{
    std::string out;
    EXPECT_TRUE(BinaryPlistWriter::Encode(tree, keysViaXml, out));
    return out;
}

uint64_t BigEndian(const std::string& bytes, std::size_t at, unsigned size)
{
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct Trailer
{
    unsigned offsetSize, refSize;
    uint64_t objects, top, table;
};

Trailer TrailerOf(const std::string& bytes)
{
    const std::size_t at = bytes.size() - 32;
    return {static_cast<unsigned char>(bytes[at + 6]), static_cast<unsigned char>(bytes[at + 7]),
            BigEndian(bytes, at + 8, 8), BigEndian(bytes, at + 16, 8), BigEndian(bytes, at + 24, 8)};
}

std::string DateObject(double seconds)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    return '\x33' + BigEndianBytes(bits, 8);
}

void Append(plist_t array, plist_t item)
{
    plist_array_append_item(array, item);
}

// Reads `tree` in our binary form back and holds it against the tree and
// against the library's own binary form read back.
void ExpectReadsBackWhole(plist_t tree)
{
    const std::string ours = Encoded(tree);
    ASSERT_EQ(ours.compare(0, 8, "bplist00"), 0);
    const PlistTree back = FromBinary(ours);
    ASSERT_TRUE(back);
    EXPECT_TRUE(PlistTreeCompare::SameTree(tree, Raw(back)));
    EXPECT_EQ(XmlOf(Raw(back)), XmlOf(tree));
    const PlistTree theirs = FromBinary(LibraryBinary(tree));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(XmlOf(Raw(back)), XmlOf(Raw(theirs)));
    EXPECT_TRUE(PlistTreeCompare::SameTree(Raw(theirs), Raw(back)));
}
}

TEST(BinaryPlistWriter, EveryTypeComesBackAsTheLibraryReadsIt)
{
    const std::string base64of300 = [] {
        std::string text;
        for (int i = 0; i < 100; ++i)
            text += "AAEC";
        return text;
    }();
    const std::string xml =
        "<plist version=\"1.0\"><dict>"
        "<key>integers</key><array>"
        "<integer>0</integer><integer>1</integer><integer>255</integer><integer>256</integer>"
        "<integer>65535</integer><integer>65536</integer><integer>4294967295</integer>"
        "<integer>4294967296</integer><integer>9223372036854775807</integer><integer>-1</integer>"
        "<integer>-9223372036854775808</integer><integer>9223372036854775808</integer>"
        "<integer>18446744073709551615</integer></array>"
        "<key>reals</key><array><real>0</real><real>-0.0</real><real>1.5</real><real>0.1</real>"
        "<real>-2.75</real><real>1e300</real><real>4.9e-324</real><real>3.4028234663852886e+38</real>"
        "<real>1.401298464324817e-45</real></array>"
        "<key>dates</key><array><date>2001-01-01T00:00:00Z</date><date>1970-01-01T00:00:00Z</date>"
        "<date>2100-06-01T12:00:00Z</date></array>"
        "<key>data</key><array><data></data><data>AA==</data><data>AAECAwQFBgcICQoLDA0=</data>"
        "<data>AAECAwQFBgcICQoLDA0O</data><data>" +
        base64of300 +
        "</data></array>"
        "<key>strings</key><array><string></string><string>a</string>"
        "<string>fourteen chars</string><string>fifteen chars!!</string>"
        "<string>h\xC3\xA9llo</string><string>\xE2\x82\xAC</string><string>\xF0\x9F\x98\x80 emoji</string>"
        "<string>\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF</string>"
        "<string>tab\tline\nend</string><string>&amp;&lt;&gt;</string>"
        "<string>" + std::string(300, 'x') + "</string>"
        "<string>" + std::string(300, 'x') + "\xC3\xA9</string></array>"
        "<key>booleans</key><array><true/><false/></array>"
        "<key>empty</key><array><array/><dict/></array>"
        "<key>\xC3\xA9t\xC3\xA9</key><dict><key>inner</key><array><dict><key>a</key><string>b</string></dict>"
        "</array></dict>"
        "</dict></plist>";
    PlistTree tree = FromXml(xml);
    ASSERT_TRUE(tree);
    // What XML text cannot say: UIDs, infinities, not-a-number, dates with
    // fractions or before 2001.
    const plist_t extra = plist_new_array();
    for (uint64_t uid : {0ull, 255ull, 256ull, 65536ull, 4294967295ull})
        Append(extra, plist_new_uid(uid));
    Append(extra, plist_new_real(INFINITY));
    Append(extra, plist_new_real(-INFINITY));
    Append(extra, plist_new_real(NAN));
    Append(extra, plist_new_date(10, 123456));
    Append(extra, plist_new_date(-1, -500000));
    plist_dict_set_item(Raw(tree), "extra", extra);
    ExpectReadsBackWhole(Raw(tree));
    // An integer the reader took from 16 bytes keeps them, whatever its value.
    const PlistTree wide = FromBinary(CraftedPlist({std::string("\xA1\x01", 2), Int16Object(0, 5)}));
    ASSERT_TRUE(wide);
    ExpectReadsBackWhole(Raw(wide));
    // The whole document as the top object of every kind, one at a time.
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(Raw(tree), &it);
    for (plist_t value = nullptr;;) {
        char* key = nullptr;
        plist_dict_next_item(Raw(tree), it, &key, &value);
        const CBuffer owned(key);
        if (!value)
            break;
        SCOPED_TRACE(key);
        ExpectReadsBackWhole(value);
    }
    std::free(it);
}

TEST(BinaryPlistWriter, DatesKeepEveryBitOfTheirSeconds)
{
    // The library hands a date out as 32-bit seconds and microseconds; the
    // double it holds may be finer or larger than that.
    const double dates[] = {0, 10.5, -1.5, 1e-7, 3e9, -1e10, 123456.789, 7e-310, NAN, -0.0};
    for (double seconds : dates) {
        SCOPED_TRACE(seconds);
        PlistTree tree = FromBinary(CraftedPlist({std::string("\xA1\x01", 2), DateObject(seconds)}));
        ASSERT_TRUE(tree);
        const PlistTree back = FromBinary(Encoded(Raw(tree)));
        ASSERT_TRUE(back);
        const plist_t before = plist_array_get_item(Raw(tree), 0);
        const plist_t after = plist_array_get_item(Raw(back), 0);
        // The library's own form of the lone node holds the double.
        EXPECT_EQ(LibraryBinary(after), LibraryBinary(before));
        EXPECT_TRUE(PlistTreeCompare::SameTree(Raw(tree), Raw(back)));
    }
}

TEST(BinaryPlistWriter, ReferencesAndOffsetsTakeTheFewestBytesThatHoldThem)
{
    struct Case
    {
        uint64_t integers;  // distinct integers in the top array,
        std::size_t data;   // after one data value of this many bytes
        unsigned refSize, offsetSize;
    };
    // The top array takes bytes 8 to 10, the data's marker and count 3 bytes
    // (4 from 256 bytes on) before its bytes; the last integer's offset is
    // the largest.
    const Case cases[] = {
        {254, 0, 1, 2},   {255, 0, 1, 2},     {256, 0, 2, 2},     {65534, 0, 2, 3},
        {65535, 0, 2, 3}, {65536, 0, 3, 3},   {1, 241, 1, 1},     {1, 242, 1, 2},
        {1, 65520, 1, 2}, {1, 65521, 1, 3},   {1, 1 << 24, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.integers << " integers, " << c.data << " bytes of data");
        PlistTree tree(plist_new_array());
        if (c.data > 0) {
            const std::string bytes(c.data, '\x5A');
            Append(Raw(tree), plist_new_data(bytes.data(), bytes.size()));
        }
        for (uint64_t i = 0; i < c.integers; ++i)
            Append(Raw(tree), plist_new_uint(1000000 + i));
        const std::string ours = Encoded(Raw(tree));
        const Trailer trailer = TrailerOf(ours);
        EXPECT_EQ(trailer.objects, c.integers + (c.data > 0 ? 2 : 1));
        EXPECT_EQ(trailer.top, 0u);
        EXPECT_EQ(trailer.refSize, c.refSize);
        EXPECT_EQ(trailer.offsetSize, c.offsetSize);
        EXPECT_EQ(trailer.table + trailer.objects * trailer.offsetSize + 32, ours.size());
        // Never more than the library's own writer takes (it sizes them
        // by the count of objects and the table's offset: one more at the
        // edges).
        const Trailer library = TrailerOf(LibraryBinary(Raw(tree)));
        EXPECT_LE(c.refSize, library.refSize);
        EXPECT_LE(c.offsetSize, library.offsetSize);
        const PlistTree back = FromBinary(ours);
        ASSERT_TRUE(back);
        EXPECT_TRUE(PlistTreeCompare::SameTree(Raw(tree), Raw(back)));
    }
}

TEST(BinaryPlistWriter, SharesWhatTheLibrarySharesAndNoMore)
{
    // Repeated values of every kind, keys repeated across dictionaries and
    // a key equal to a string value.
    std::string xml = "<plist version=\"1.0\"><array>";
    for (int i = 0; i < 3; ++i)
        xml += "<integer>7</integer><integer>-7</integer><real>1.5</real><real>0.1</real><true/><false/>"
               "<date>2020-01-01T00:00:00Z</date><data>AAEC</data><string>same</string>"
               "<string>\xC3\xA9t\xC3\xA9</string><dict><key>same</key><string>x</string><key>k</key>"
               "<array><integer>7</integer></array></dict>";
    xml += "</array></plist>";
    PlistTree tree = FromXml(xml);
    ASSERT_TRUE(tree);
    Append(Raw(tree), plist_new_uid(3));
    Append(Raw(tree), plist_new_uid(3));
    const std::string ours = Encoded(Raw(tree));
    const std::string theirs = LibraryBinary(Raw(tree));
    EXPECT_EQ(TrailerOf(ours).objects, TrailerOf(theirs).objects);
    EXPECT_EQ(ours.size(), theirs.size());
    ExpectReadsBackWhole(Raw(tree));
}

TEST(BinaryPlistWriter, WhatTheReaderCannotHoldIsRefused)
{
    // The library's reader refuses a UID of 2^32 or more (and its own writer
    // writes it as 0), but its tree holds it: it is written, and read back
    // whole as every file is read.
    PlistTree uids(plist_new_array());
    Append(Raw(uids), plist_new_uid(4294967296ull));
    Append(Raw(uids), plist_new_uid(UINT64_MAX));
    const BinaryPlistWriter::Output wide = BinaryPlistWriter::Write(Raw(uids), false);
    ASSERT_TRUE(wide.bytes);
    const PlistLibrary::Document back = PlistLibrary::Read(wide.bytes.get(), wide.length);
    ASSERT_TRUE(back);
    EXPECT_TRUE(PlistTreeCompare::SameTree(Raw(uids), back.Root()));

    // The XML reader keeps a string's bytes as they are; the library's
    // reader would give other text back for each of these.
    const char* const bad[] = {
        "\x80",              // a continuation byte alone
        "a\xC3",             // cut short
        "\xC0\x80",          // overlong zero
        "\xE0\x80\xAF",      // overlong slash
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xF8\x88\x80\x80\x80",
        "\xFF",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        for (const char* form : {"<plist><array><string>%s</string></array></plist>",
                                 "<plist><dict><key>%s</key><true/></dict></plist>"}) {
            char xml[128];
            std::snprintf(xml, sizeof xml, form, text);
            PlistTree tree = FromXml(xml);
            ASSERT_TRUE(tree);
            std::string out;
            EXPECT_FALSE(BinaryPlistWriter::Encode(Raw(tree), false, out));
            const BinaryPlistWriter::Output refused = BinaryPlistWriter::Write(Raw(tree), false);
            EXPECT_FALSE(refused.bytes);
            const bool key = std::strstr(form, "<key>") != nullptr;
            EXPECT_EQ(refused.why, (key ? "At " + PlistXmlCheck::Quoted(text) + ": the key"
                                        : std::string("At item 1: the string")) +
                                       " holds bytes that are no UTF-8, which the binary form cannot hold.");
        }
    }
}

TEST(BinaryPlistWriter, TextHoldingZeroBytesComesBackWhole)
{
    // Read from the binary form: keys and strings of UTF-16 holding a zero
    // unit, plain ASCII or not, and two keys that differ only after it.
    const std::u16string aZeroB(u"a\0b", 3);
    const std::u16string eZeroZ(u"\u00E9\0z", 3);
    const std::u16string eZeroQ(u"\u00E9\0q", 3);
    const std::string input = CraftedPlist({
        "\xD3\x01\x02\x03\x04\x05\x06",
        Utf16Object(aZeroB), Utf16Object(eZeroZ), Utf16Object(eZeroQ),
        Utf16Object(aZeroB), Utf16Object(eZeroZ), std::string("\x09", 1),
    });
    PlistTree tree = FromBinary(input);
    ASSERT_TRUE(tree);
    ASSERT_EQ(plist_dict_get_size(Raw(tree)), 3u);
    const BinaryPlistWriter::Output out = BinaryPlistWriter::Write(Raw(tree), true);
    ASSERT_TRUE(out.bytes);
    const std::string written(out.bytes.get(), out.length);
    const PlistTree back = FromBinary(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(plist_dict_get_size(Raw(back)), 3u);
    const std::string xml = XmlOf(Raw(back));
    EXPECT_EQ(xml, XmlOf(Raw(tree)));
    for (const std::string& text : {Bytes("<key>a\0b</key>"), Bytes("<key>\xC3\xA9\0z</key>"),
                                    Bytes("<key>\xC3\xA9\0q</key>"), Bytes("<string>a\0b</string>"),
                                    Bytes("<string>\xC3\xA9\0z</string>")})
        EXPECT_NE(xml.find(text), std::string::npos) << text;
}

TEST(BinaryPlistWriter, SameTreeTellsEveryDifference)
{
    struct Case
    {
        const char* what;
        std::string a, b;
    };
    const std::string head = "<plist version=\"1.0\">";
    const Case cases[] = {
        {"string", "<string>a</string>", "<string>b</string>"},
        {"string length", "<string>a</string>", "<string>ab</string>"},
        {"type", "<string>1</string>", "<integer>1</integer>"},
        {"negative against unsigned", "<integer>-1</integer>", "<integer>18446744073709551615</integer>"},
        {"zero against minus zero", "<real>0.0</real>", "<real>-0.0</real>"},
        {"date", "<date>2020-01-01T00:00:00Z</date>", "<date>2020-01-01T00:00:01Z</date>"},
        {"data", "<data>AAEC</data>", "<data>AAED</data>"},
        {"boolean", "<true/>", "<false/>"},
        {"key", "<dict><key>a</key><true/></dict>", "<dict><key>b</key><true/></dict>"},
        {"order of keys", "<dict><key>a</key><true/><key>b</key><false/></dict>",
         "<dict><key>b</key><false/><key>a</key><true/></dict>"},
        {"array length", "<array><true/></array>", "<array><true/><true/></array>"},
        {"deep value", "<array><array><dict><key>k</key><integer>1</integer></dict></array></array>",
         "<array><array><dict><key>k</key><integer>2</integer></dict></array></array>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlistTree a = FromXml(head + c.a + "</plist>");
        PlistTree b = FromXml(head + c.b + "</plist>");
        PlistTree a2 = FromXml(head + c.a + "</plist>");
        ASSERT_TRUE(a && b && a2);
        EXPECT_FALSE(PlistTreeCompare::SameTree(Raw(a), Raw(b)));
        EXPECT_FALSE(PlistTreeCompare::SameTree(Raw(b), Raw(a)));
        EXPECT_TRUE(PlistTreeCompare::SameTree(Raw(a), Raw(a2)));
    }
    // The width of an integer, which the XML form shows only from 2^63 on.
    PlistTree narrow = FromBinary(CraftedPlist({std::string("\xA1\x01", 2), std::string("\x10\x05", 2)}));
    PlistTree wide = FromBinary(CraftedPlist({std::string("\xA1\x01", 2), Int16Object(0, 5)}));
    ASSERT_TRUE(narrow && wide);
    EXPECT_FALSE(PlistTreeCompare::SameTree(Raw(narrow), Raw(wide)));
    // Fractions of a second, which the XML form drops.
    PlistTree early(plist_new_date(10, 0));
    PlistTree late(plist_new_date(10, 1));
    EXPECT_FALSE(PlistTreeCompare::SameTree(Raw(early), Raw(late)));
}

TEST(BinaryPlistWriter, DocumentsAsDeepAsTheReadersAllowComeBack)
{
    PlistTree tree = FromXml(NestedArraysXml(PlistDepth::kMaxDepth));
    ASSERT_TRUE(tree);
    const BinaryPlistWriter::Output out = BinaryPlistWriter::Write(Raw(tree), false);
    ASSERT_TRUE(out.bytes);
    const PlistTree back = FromBinary(std::string(out.bytes.get(), out.length));
    ASSERT_TRUE(back);
    EXPECT_EQ(XmlOf(Raw(back)), XmlOf(Raw(tree)));
}
