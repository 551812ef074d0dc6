// The walk over a binary list before the library reads it: what shared
// objects would copy into, counted without copying them, and the values the
// library would change, refuse or read right only with help, read through
// the one reader.
#include "BinaryPlistCheck.h"
#include "PlistFixtures.h"
#include "PlistLibrary.h"
#include "PlistTreeCompare.h"
#include "XmlPlistWriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace TestSupport;

namespace
{
const std::string kCopies = "Its shared arrays and dictionaries, copied for every reference to them, would make "
                            "more than 1,000,000 values beyond the file's own, more than this program reads.";

// An array of `count` references (below 2^16) to the one object `target`.
std::string ManyReferences(uint64_t count, const std::string& target)
{
    std::string array = "\xAF\x11";
    array += static_cast<char>(count >> 8);
    array += static_cast<char>(count & 0xFF);
    array.append(count, '\x01');
    return CraftedPlist({array, target});
}

// A data object of `size` bytes (below 2^32).
std::string DataObject(uint64_t size)
{
    std::string object = "\x4F\x12";
    for (int shift = 24; shift >= 0; shift -= 8)
        object += static_cast<char>((size >> shift) & 0xFF);
    return object + std::string(size, 'd');
}
}

TEST(BinaryPlistCheck, SharedObjectsAreCountedOnceAndRefusedWhereTheirCopiesWouldTakeTooMuch)
{
    const std::string text = "Its shared text and data, copied for every reference to them, would take more than "
                             "1,024 MB, more than this program reads.";
    const struct
    {
        const char* what;
        std::string bytes;
        std::string why;
        bool read; // by the library too: what it makes of the accepted ones is small
    } cases[] = {
        // 2^19 - 1 values: copies the library makes in a moment.
        {"18 levels of arrays shared twice", SharedArraysPlist(18), "", false},
        {"20 levels", SharedArraysPlist(20), kCopies, true},
        {"22 levels", SharedArraysPlist(22), kCopies, true},
        {"40 levels, 2^41 - 1 values", SharedArraysPlist(40), kCopies, true},
        // Equal strings and numbers are shared by every writer: each
        // reference is a value of the file's own.
        {"a string shared 60,000 times", ManyReferences(60000, "\x53" "abc"), "", true},
        {"1 MB of data shared 500 times", ManyReferences(500, DataObject(1 << 20)), "", false},
        {"1 MB of data shared 2,000 times", ManyReferences(2000, DataObject(1 << 20)), text, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BinaryPlistCheck::Result result = BinaryPlistCheck::Check(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(result.why, c.why);
        EXPECT_TRUE(result.forLibrary.empty());
        if (!c.read)
            continue;
        std::string why;
        EXPECT_EQ(static_cast<bool>(PlistLibrary::Read(c.bytes.data(), c.bytes.size(), &why)), c.why.empty());
        EXPECT_EQ(why, c.why);
    }
}

TEST(BinaryPlistCheck, ValuesTheLibraryWouldChangeAreRefusedAndTheOthersReadWhole)
{
    for (const CraftedCase& c : CraftedBinaryCases()) {
        SCOPED_TRACE(c.name);
        std::string why;
        const PlistLibrary::Document document = PlistLibrary::Read(c.bytes.data(), c.bytes.size(), &why);
        EXPECT_EQ(why, c.why);
        EXPECT_EQ(static_cast<bool>(document), c.why.empty());
        if (document) {
            const std::string xml = XmlPlistWriter::Write(document, XmlPlistWriter::Purpose::File).text;
            EXPECT_NE(xml.find(c.xml), std::string::npos) << xml;
        }
    }
}

TEST(BinaryPlistCheck, SixteenByteIntegersKeepTheirValueInTheTree)
{
    // -1 in 16 bytes is a signed 8-byte node, as the XML form reads "-1";
    // 2^64 - 1 stays a wide one, meaning itself.
    const std::string minusOne = CraftedPlist({ContainerObject(0xA0, {1}), Int16Object(UINT64_MAX, UINT64_MAX)});
    const PlistLibrary::Document read = PlistLibrary::Read(minusOne.data(), minusOne.size());
    ASSERT_TRUE(read);
    const plist_t node = plist_array_get_item(read.Root(), 0);
    EXPECT_FALSE(PlistTreeCompare::IsWideInteger(node));
    const std::string xml = "<plist version=\"1.0\"><array><integer>-1</integer></array></plist>";
    const PlistLibrary::Document fromXml = PlistLibrary::Read(xml.data(), xml.size());
    ASSERT_TRUE(fromXml);
    EXPECT_TRUE(PlistTreeCompare::SameTree(read.Root(), fromXml.Root()));

    const std::string top = CraftedPlist({ContainerObject(0xA0, {1}), Int16Object(0, UINT64_MAX)});
    const PlistLibrary::Document wide = PlistLibrary::Read(top.data(), top.size());
    ASSERT_TRUE(wide);
    EXPECT_TRUE(PlistTreeCompare::IsWideInteger(plist_array_get_item(wide.Root(), 0)));
}

TEST(BinaryPlistCheck, AValueHandedOverInAnotherFormSharesNoBytesWithAnother)
{
    // A string whose bytes hold -1 in 16 bytes, which the table also names
    // as an integer: the bytes the library is handed for the integer would
    // change the string.
    const std::string integer = Int16Object(UINT64_MAX, UINT64_MAX);
    std::string bytes = CraftedPlist({ContainerObject(0xA0, {1, 2}), "\x5F\x10\x14" + integer + "xyz", ""});
    const std::size_t table = bytes.size() - 32 - 3;
    bytes[table + 2] = static_cast<char>(bytes[table + 1] + 3);
    const BinaryPlistCheck::Result result = BinaryPlistCheck::Check(bytes.data(), bytes.size());
    EXPECT_EQ(result.why, "Its objects overlap a value that this program hands to the property-list library in "
                          "another form.");
}
