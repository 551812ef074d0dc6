// The zero bytes the library's readers would lose, found on the bytes before
// it reads them: one-byte text of the binary form (strings and keys, short
// and long, reached through any table entry) and anything inside an XML
// document; other text and trailing padding pass. Damaged binary bytes are
// never read outside.
#include "PlistFixtures.h"
#include "PlistZeroBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TestSupport;

namespace
{
// A binary list whose top is an empty array and whose `entries` other table
// entries all point at one text object.
std::string ManyEntriesForOneText(const std::string& textObject, int entries)
{
    std::string bytes = "bplist00\xA0" + textObject;
    const std::size_t table = bytes.size();
    bytes += std::string("\x00\x08", 2);
    for (int i = 0; i < entries; ++i)
        bytes += std::string("\x00\x09", 2);
    std::string trailer(32, '\0');
    trailer[6] = 2;
    trailer[7] = 2;
    trailer[14] = static_cast<char>((entries + 1) >> 8);
    trailer[15] = static_cast<char>((entries + 1) & 0xFF);
    trailer[30] = static_cast<char>(table >> 8);
    trailer[31] = static_cast<char>(table & 0xFF);
    return bytes + trailer;
}

// A long one-byte text: its length follows the marker as an integer.
std::string LongAscii(const std::string& text)
{
    return std::string("\x5F\x10", 2) + static_cast<char>(text.size()) + text;
}
}

TEST(PlistZeroBytesTest, FindsWhatTheReadersWouldLoseAndNothingElse)
{
    const std::string long20(19, 'x');
    const struct
    {
        const char* what;
        std::string bytes;
        bool lost;
    } cases[] = {
        {"ASCII string", AsciiPlist("ab", false), false},
        {"ASCII string holding a zero byte", AsciiPlist(Bytes("a\0b"), false), true},
        {"ASCII key holding a zero byte", AsciiPlist(Bytes("a\0b"), true), true},
        {"ASCII string ending in a zero byte", AsciiPlist(Bytes("ab\0"), false), true},
        {"long ASCII string", OneTextPlist(LongAscii(long20 + "y"), false), false},
        {"long ASCII string with a zero byte at its end", OneTextPlist(LongAscii(long20 + '\0'), false), true},
        {"UTF-16 text holding zero bytes", Utf16Plist(std::u16string(u"a\0b", 3), true), false},
        {"data holding zero bytes", OneTextPlist(Bytes("\x43" "a\0b"), false), false},
        {"a thousand entries for one text", ManyEntriesForOneText(Bytes("\x53" "abc"), 1000), false},
        {"a thousand entries for one text with a zero byte", ManyEntriesForOneText(Bytes("\x53" "a\0c"), 1000),
         true},
        {"trailer naming no table", "bplist00" + std::string(40, '\xFF'), false},
        {"XML without zero bytes", "<plist><string>ab</string></plist>", false},
        {"XML string holding a zero byte", Bytes("<plist><string>a\0b</string></plist>"), true},
        {"XML key holding a zero byte", Bytes("<plist><dict><key>a\0b</key><true/></dict></plist>"), true},
        {"XML data holding a zero byte", Bytes("<plist><data>QUJD\0REVG</data></plist>"), true},
        {"XML comment holding a zero byte", Bytes("<plist><!-- \0 --><true/></plist>"), true},
        {"XML padded with zero bytes", Bytes("<plist><true/></plist>\0\0\n\0"), false},
        {"zero bytes and no markup", Bytes("\0\0\0\0\0\0\0\0\0"), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlistZeroBytes::WouldBeLost(c.bytes.data(), c.bytes.size()), c.lost);
    }
}

TEST(PlistZeroBytesTest, DamagedBinaryNeverReadsOutsideItsBytes)
{
    // Every prefix and every single-byte change of a small document with a
    // short and a long text: the scan stays inside the bytes (the sanitizer
    // build checks) and ends.
    std::string objects = "\xA2\x01\x02" + Bytes("\x53" "a\0b") + LongAscii(std::string(17, 'z'));
    std::string whole = "bplist00" + objects;
    const std::size_t table = whole.size();
    whole += std::string("\x08\x0B\x0F", 3);
    std::string trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = 3;
    trailer[31] = static_cast<char>(table);
    whole += trailer;
    ASSERT_TRUE(PlistZeroBytes::InBinaryText(whole.data(), whole.size()));

    for (std::size_t length = 0; length <= whole.size(); ++length) {
        const std::vector<char> prefix(whole.begin(), whole.begin() + length);
        PlistZeroBytes::InBinaryText(prefix.data(), prefix.size());
    }
    for (std::size_t at = 8; at < whole.size(); ++at) {
        for (int value : {0x00, 0x0F, 0x10, 0x13, 0x5F, 0x7F, 0xFF}) {
            std::vector<char> changed(whole.begin(), whole.end());
            changed[at] = static_cast<char>(value);
            PlistZeroBytes::InBinaryText(changed.data(), changed.size());
        }
    }
}
