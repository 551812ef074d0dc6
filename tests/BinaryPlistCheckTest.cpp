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

#include <algorithm>
#include <string>
#include <vector>

#include <sys/mman.h>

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

// A top array of `containers` arrays (a few hundred) at offsets of their own
// that share their bytes in part: a run of "AF 11 CC CC", each four bytes
// the start of an array of 0xCCCC references of 2 bytes, which are the run
// that follows read as references to objects 0xAF11 and 0xCCCC, `true`s.
// The run holds a reference for every 2 bytes; each array spells 52,428.
std::string ArraysOverlapping(unsigned containers)
{
    const uint64_t references = 0xCCCC;
    std::string bytes = "bplist00";
    std::vector<std::size_t> offsets(references + 1);
    offsets[0] = bytes.size();
    bytes += "\xAF\x11" + BigEndianBytes(containers, 2);
    for (unsigned i = 1; i <= containers; ++i)
        bytes += BigEndianBytes(i, 2);
    for (unsigned i = 1; i <= containers; ++i)
        offsets[i] = bytes.size() + 4 * (i - 1);
    for (uint64_t i = 0; i < references / 2 + containers; ++i)
        bytes += "\xAF\x11\xCC\xCC";
    std::fill(offsets.begin() + containers + 1, offsets.end(), bytes.size());
    bytes += '\x09';
    const std::size_t table = bytes.size();
    for (std::size_t offset : offsets)
        bytes += BigEndianBytes(offset, 4);
    return bytes + PlistTrailer(4, 2, offsets.size(), 0, table);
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
        {"40 levels, offsets of 9 bytes", ResizedPlist(SharedArraysPlist(40), 9, 1), kCopies, true},
        {"40 levels, references of 9 bytes", ResizedPlist(SharedArraysPlist(40), 2, 9), kCopies, true},
        // Equal strings and numbers are shared by every writer: each
        // reference is a value of the file's own.
        {"a string shared 60,000 times", ManyReferences(60000, "\x53" "abc"), "", true},
        {"1 MB of data shared 500 times", ManyReferences(500, DataObject(1 << 20)), "", false},
        {"1 MB of data shared 2,000 times", ManyReferences(2000, DataObject(1 << 20)), text, true},
        // Entries of the offset table naming one array's bytes are one
        // array, walked once and spelled once, as one shared entry is.
        {"250 entries naming one array of 5,000 references", ArraysSharingTheirBytes(250, 5000), kCopies, true},
        {"250 entries naming one array of 50,000 references", ArraysSharingTheirBytes(250, 50000), kCopies, true},
        // Arrays at offsets of their own reading their references from one
        // run of bytes spell no more than its bytes hold, and are refused as
        // the references are walked: walking them took time growing with
        // the square of the file.
        {"30 arrays overlapping in 105 KB, 1.5 million values", ArraysOverlapping(30), kCopies, true},
        {"200 arrays overlapping in 105 KB, 10.5 million values", ArraysOverlapping(200),
         "It holds more than 10,000,000 values, more than this program reads.", true},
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

TEST(BinaryPlistCheck, TextCountsTheUtf8ItBecomes)
{
    // 10,000,000 units shared 40 times: 800 MB of UTF-8 for a character of
    // two bytes, which is read; 1,200 MB for one of three, which is not.
    const uint32_t units = 10'000'000;
    const std::string budget = "Its shared text and data, copied for every reference to them, would take more "
                               "than 1,024 MB, more than this program reads.";
    for (const auto& [character, why] : {std::pair{u'\u00E9', std::string()}, {u'\u20AC', budget}}) {
        SCOPED_TRACE(why);
        std::string text = "\x6F\x12" + BigEndianBytes(units, 4);
        for (uint32_t i = 0; i < units; ++i)
            text += BigEndianBytes(character, 2);
        const std::string bytes = CraftedPlist({"\xAF\x10\x28" + std::string(40, '\x01'), text});
        EXPECT_EQ(BinaryPlistCheck::Check(bytes.data(), bytes.size()).why, why);
    }
}

TEST(BinaryPlistCheck, DocumentsLargerThanTheLibraryTakesAreRefusedWithAReason)
{
    // Pages that are never touched: the length alone refuses them.
    const std::size_t length = (std::size_t(1) << 32) + 1;
    void* pages = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    std::string why;
    EXPECT_FALSE(PlistLibrary::Read(static_cast<const char*>(pages), length, &why));
    EXPECT_EQ(why, "It is larger than 4 GB (4,294,967,295 bytes), more than the property-list library reads.");
    munmap(pages, length);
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

TEST(BinaryPlistCheck, AValueHandedOverInAnotherFormLeavesTheOffsetTableAlone)
{
    // The offset table starts inside a 16-byte -2^63 + ..., whose high
    // bytes are its entries (all 0xFF, so every object is that integer) and
    // whose low ones, handed to the library as 8 bytes, would name other
    // objects: an array of an integer beyond 64 bits, half a surrogate pair
    // and a zero byte in one-byte text, none of which this walk met. The
    // library refuses an object running into the table, and so does the
    // walk, before anything is handed over.
    std::string bytes = "bplist00";
    bytes.resize(255, '\0');
    auto put = [&bytes](std::size_t at, const std::string& object) { bytes.replace(at, object.size(), object); };
    put(0x10, ContainerObject(0xA0, {2, 3, 4}));
    put(0x20, Int16Object(1, 5));
    put(0x40, Utf16Object(u"\xD800"));
    put(0x50, Bytes("\x53" "a\0b"));
    put(0x60, "\x08");
    bytes += Int16Object(UINT64_MAX, 0x8010204050606060);
    bytes += std::string(6, '\0') + '\x01' + '\x01' + BigEndianBytes(16, 8) + BigEndianBytes(1, 8) +
             BigEndianBytes(256, 8);
    const BinaryPlistCheck::Result result = BinaryPlistCheck::Check(bytes.data(), bytes.size());
    EXPECT_EQ(result.why, "At the top: an integer of 16 bytes, which runs into the offset table.");
    EXPECT_TRUE(result.forLibrary.empty());
    EXPECT_FALSE(PlistLibrary::Read(bytes.data(), bytes.size()));
}
