// The comparison of written XML text with the tree it was written from,
// which guards every XML file before it replaces anything: every change of a
// value, a key or an entry is caught, and only what XML cannot spell may
// differ.
#include "PlistDepth.h"
#include "PlistFixtures.h"
#include "PlistLibrary.h"
#include "PlistTextCompare.h"
#include "PlistXmlCheck.h"
#include "XmlPlistWriter.h"

#include <gtest/gtest.h>

#include <string>

using namespace TestSupport;

namespace
{
// Every kind of value, and what XML spells only in part: a date's fraction
// of a second, a UID.
PlistLibrary::Document Sample()
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "text", plist_new_string("abc"));
    plist_dict_set_item(root, "number", plist_new_uint(5));
    plist_dict_set_item(root, "negative", plist_new_uint(static_cast<uint64_t>(-7)));
    plist_dict_set_item(root, "real", plist_new_real(0.1));
    plist_dict_set_item(root, "date", plist_new_date(599616000, 750000)); // 2020-01-02T00:00:00.75Z
    const char bytes[] = {0, 1, 2};
    plist_dict_set_item(root, "data", plist_new_data(bytes, sizeof bytes));
    plist_dict_set_item(root, "yes", plist_new_bool(1));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("x"));
    plist_array_append_item(list, plist_new_uint(1));
    plist_dict_set_item(root, "list", list);
    plist_dict_set_item(root, "uid", plist_new_uid(9));
    plist_dict_set_item(root, "empty", plist_new_dict());
    PlistLibrary::Document document;
    document.tree.reset(root);
    return document;
}

std::string Written(const PlistLibrary::Document& document)
{
    const XmlPlistWriter::Output out = XmlPlistWriter::Write(document, XmlPlistWriter::Purpose::Editor);
    EXPECT_TRUE(out.Ok()) << out.why;
    return out.text;
}

bool Same(const PlistLibrary::Document& document, const std::string& text)
{
    return PlistTextCompare::SameDocument(document.Root(), text.data(), text.size(), document.zeroInKeys);
}
}

TEST(PlistTextCompare, EveryChangeOfAValueKeyOrEntryIsCaught)
{
    const PlistLibrary::Document document = Sample();
    const std::string text = Written(document);
    ASSERT_TRUE(Same(document, text)) << text;
    ASSERT_TRUE(XmlPlistWriter::Write(document, XmlPlistWriter::Purpose::File).Ok());

    struct Case
    {
        const char* what;
        std::string from, to;
    };
    const std::string yes = "\t<key>yes</key>\n\t<true/>\n";
    const Case cases[] = {
        {"a string by one bit", "<string>abc</string>", "<string>abb</string>"},
        {"an integer by one bit", "<integer>5</integer>", "<integer>4</integer>"},
        {"a negative integer as the same bits unsigned", "<integer>-7</integer>",
         "<integer>18446744073709551609</integer>"},
        {"a real by its last bit", "<real>0.10000000000000001</real>", "<real>0.10000000000000002</real>"},
        {"a date by a second", "<date>2020-01-02T00:00:00Z</date>", "<date>2020-01-02T00:00:01Z</date>"},
        {"data by one bit", "AAEC", "AAED"},
        {"a boolean", "<true/>", "<false/>"},
        {"a type", "<integer>5</integer>", "<real>5</real>"},
        {"a key", "<key>text</key>", "<key>texu</key>"},
        {"an entry missing", yes, ""},
        {"an entry repeated", yes, yes + yes},
        {"an item missing", "\t\t<string>x</string>\n", ""},
        {"an item repeated", "\t\t<string>x</string>\n", "\t\t<string>x</string>\n\t\t<string>x</string>\n"},
        {"a UID's number", "<integer>9</integer>", "<integer>8</integer>"},
        {"a UID's key", "<key>CF$UID</key>", "<key>CF$UIE</key>"},
        {"an entry in an empty dictionary", "<dict/>", "<dict><key>a</key><true/></dict>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = text;
        const std::size_t at = changed.find(c.from);
        ASSERT_NE(at, std::string::npos);
        changed.replace(at, c.from.size(), c.to);
        // Still a property list: the comparison, not the check, tells it.
        ASSERT_FALSE(PlistXmlCheck::Check(changed.data(), changed.size()).Found());
        EXPECT_FALSE(Same(document, changed));
    }
    EXPECT_FALSE(Same(document, text.substr(0, text.size() - 9))) << "a text cut short";
}

TEST(PlistTextCompare, WhatXmlCannotSpellMayDiffer)
{
    // From the binary form: an integer of 16 bytes with a small value, a
    // dictionary holding a key twice, a date before 1970 with a fraction.
    const std::string input = CraftedPlist({
        "\xA3\x01\x02\x04",
        Int16Object(0, 5),
        "\xD2\x03\x03\x05\x06",
        "\x51" "a",
        std::string("\x33\xC1\xCD\x27\xE4\x40\x40\x00\x00", 9), // -978307200.5: 1969-12-31T23:59:59.5Z
        std::string(1, '\x09'),
        std::string(1, '\x08'),
    });
    const PlistLibrary::Document document = PlistLibrary::Read(input.data(), input.size());
    ASSERT_TRUE(document);
    ASSERT_EQ(plist_dict_get_size(plist_array_get_item(document.Root(), 1)), 2u);
    const XmlPlistWriter::Output out = XmlPlistWriter::Write(document, XmlPlistWriter::Purpose::File);
    ASSERT_TRUE(out.Ok()) << out.why;
    EXPECT_NE(out.text.find("<integer>5</integer>"), std::string::npos);
    EXPECT_NE(out.text.find("<date>1969-12-31T23:59:59Z</date>"), std::string::npos) << out.text;
    // Both entries of the repeated key are written and compared.
    const std::string once = "\t\t<key>a</key>\n\t\t<true/>\n";
    std::string changed = out.text;
    ASSERT_NE(changed.find(once), std::string::npos);
    changed.erase(changed.find(once), once.size());
    EXPECT_FALSE(Same(document, changed));
}

TEST(PlistTextCompare, AUidAsDeepAsTheReadersAllowCannotBeWrittenAsXml)
{
    // Its dictionary would nest one deeper than the readers take, which
    // the readers' depth gate says.
    plist_t root = plist_new_array();
    plist_t inner = root;
    for (std::size_t level = 1; level < PlistDepth::kMaxDepth; ++level) {
        plist_t next = plist_new_array();
        plist_array_append_item(inner, next);
        inner = next;
    }
    plist_array_append_item(inner, plist_new_uid(1));
    PlistLibrary::Document document;
    document.tree.reset(root);
    const XmlPlistWriter::Output out = XmlPlistWriter::Write(document, XmlPlistWriter::Purpose::File);
    EXPECT_FALSE(out.Ok());
    EXPECT_EQ(out.why, PlistDepth::TooDeep());
}

TEST(PlistTextCompare, ADictionaryThatReadsBackAsAUidIsNoXmlFile)
{
    // A real dictionary of the binary form whose keys are all "CF$UID" and
    // whose last value is an integer of 0 or more would come back from its
    // XML form as a UID: refused, saying where. Any other stays a dictionary.
    const std::string uidKey = "\x56" "CF$UID";
    const std::string three = NumberObject(0x10, 3, 1);
    const std::string refused = ": a dictionary whose only key is \"CF$UID\" with an integer, which the XML "
                                "form cannot hold: it reads back as a UID.";
    const struct
    {
        const char* what;
        std::string bytes;
        std::string why; // empty: written
    } cases[] = {
        {"its only key", CraftedPlist({ContainerObject(0xD0, {1, 2}), uidKey, three}), "At the top" + refused},
        {"deeper", CraftedPlist({ContainerObject(0xD0, {1, 2}), "\x51" "a", ContainerObject(0xA0, {3, 4}),
                                 NumberObject(0x10, 1, 1), ContainerObject(0xD0, {5, 6}), uidKey,
                                 NumberObject(0x10, 0, 1)}),
         "At \"a\" / item 2" + refused},
        {"twice, the last an integer", CraftedPlist({ContainerObject(0xD0, {1, 1, 2, 3}), uidKey, "\x51" "x", three}),
         "At the top" + refused},
        {"twice, the last a string", CraftedPlist({ContainerObject(0xD0, {1, 1, 3, 2}), uidKey, "\x51" "x", three}), ""},
        {"a negative integer", CraftedPlist({ContainerObject(0xD0, {1, 2}), uidKey, NumberObject(0x13, ~0ull, 8)}), ""},
        {"a real", CraftedPlist({ContainerObject(0xD0, {1, 2}), uidKey, NumberObject(0x23, 0x4008000000000000, 8)}),
         ""},
        {"a second key", CraftedPlist({ContainerObject(0xD0, {1, 2, 3, 3}), uidKey, "\x51" "b", three}), ""},
        {"holding a dictionary that is one",
         CraftedPlist({ContainerObject(0xD0, {1, 2}), uidKey, ContainerObject(0xD0, {1, 3}), three}),
         "At \"CF$UID\"" + refused},
        {"a UID", CraftedPlist({ContainerObject(0xD0, {1, 2}), uidKey, NumberObject(0x80, 3, 1)}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlistLibrary::Document document = PlistLibrary::Read(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(document);
        const XmlPlistWriter::Output out = XmlPlistWriter::Write(document, XmlPlistWriter::Purpose::File);
        EXPECT_EQ(out.why, c.why);
        EXPECT_EQ(out.Ok(), c.why.empty());
    }
}

TEST(PlistTextCompare, ReadsUidsOfTheTextAsTheReaderMakesThem)
{
    // The comparison and the reader take the same dictionaries for UIDs.
    const struct
    {
        const char* value;
        bool uid;
    } cases[] = {
        {"<integer>3</integer>", true},
        {"<integer>-0</integer>", true},
        {"<integer>+5</integer>", true},
        {"<integer>0x10</integer>", true},
        {"<integer>18446744073709551615</integer>", true},
        {"<integer>-1</integer>", false},
        {"<real>3</real>", false},
        {"<string>3</string>", false},
        {"<dict><key>CF$UID</key><integer>1</integer></dict>", false}, // the inner one is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string text =
            std::string("<plist><array><dict><key>CF$UID</key>") + c.value + "</dict></array></plist>";
        const PlistLibrary::Document document = PlistLibrary::Read(text.data(), text.size());
        ASSERT_TRUE(document);
        EXPECT_EQ(plist_get_node_type(plist_array_get_item(document.Root(), 0)) == PLIST_UID, c.uid);
        EXPECT_TRUE(Same(document, text));
    }
}
