// Conversion between property-list bytes and XML text, and writing files.
#include "CPlistXml.h"
#include "MessageBoxes.h"
#include "PlistDepth.h"
#include "PlistFixtures.h"
#include "TestSupport.h"

#include <plist/plist.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace
{
const std::string kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n\t<key>name</key>\n\t<string>Tavrel</string>\n"
    "\t<key>count</key>\n\t<integer>3</integer>\n</dict>\n</plist>\n";

// The document a property-list text describes, as XML in libplist's layout,
// so that two texts can be compared by content.
std::string Canonical(const std::string& bytes)
{
    // libplist's plist_from_memory takes either XML or binary bytes, so texts in different forms
    // reduce to one layout here; both unparsable inputs give the same "<invalid>", so compare only
    // inputs that are expected to parse.
    plist_t tree = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &tree);
    if (!tree)
        return "<invalid>";
    char* xml = nullptr;
    uint32_t length = 0;
    // plist_to_xml allocates the text that it returns through xml; that buffer is freed by
    // plist_to_xml_free, not by free or delete, and the tree is freed separately after the copy
    // into out.
    plist_to_xml(tree, &xml, &length);
    // The length is passed explicitly so that a zero byte inside a string value survives into the
    // result instead of ending it.
    std::string out(xml, length);
    plist_to_xml_free(xml);
    plist_free(tree);
    return out;
}

// A document to save and the form to save it in.
struct SaveCase
{
    const char* what;
    std::string input;
    // PLIST_FILE_XML, PLIST_FILE_BINARY, or 0, which the save tests expect to produce binary
    // output.
    int format;
};

class CPlistXmlTest : public GuiTest
{
protected:
    // dir is declared before converter, so the temporary folder exists before the converter is
    // constructed, and each test gets its own folder.
    TempDir dir;
    CPlistXml converter{MessageBoxes()};
};
}

// Each case writes one file and loads it, then checks whether text came back, the text itself, the
// format that was reported, and any message box.
TEST_F(CPlistXmlTest, LoadFileCases)
{
    struct Case
    {
        const char* what;
        std::string name;        // file under the temporary folder ("" = none made)
        std::string bytes;
        bool loads;
        std::string text;        // expected text when it loads ("<xml>" = any XML text)
        int format;
        const char* message;     // expected message box, or nullptr for none
    };
    // A binary header followed by 40 repeated bytes, so the trailer the reader finds is made of
    // those bytes; the expected message quotes the values it took from them.
    const std::string corrupt = "bplist00" + std::string(40, '\x7f');
    const Case cases[] = {
        {"XML file", "a.plist", kXml, true, kXml, PLIST_FILE_XML, nullptr},
        {"binary file", "b.plist", BinaryPlistOf(kXml), true, "<xml>", PLIST_FILE_BINARY, nullptr},
        {"5-byte text", "c.txt", "hello", true, "hello", PLIST_FILE_XML, nullptr},
        {"empty file", "d.plist", "", false, "", 0, "File is empty."},
        {"corrupt binary", "e.plist", corrupt, false, "", PLIST_FILE_BINARY,
         "Invalid plist.\nIts trailer names object 9,187,201,950,435,737,471 as the top one, which the file does "
         "not have (it has 9,187,201,950,435,737,471)."},
        {"binary text the reader would cut", "f.plist", AsciiPlist(Bytes("a\0b"), false), false, "",
         PLIST_FILE_BINARY,
         "Invalid plist.\nAt item 1: the string \"a\\x00b\" holds a zero byte, where the property-list "
         "library would end it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir.File(c.name), c.bytes);
        // The expected message is queued before the call, so the dialog that LoadFile raises is
        // answered with OK rather than waiting.
        if (c.message)
            Dialogs().ExpectMessage(wxID_OK);
        int format = 0;
        const char* text = converter.LoadFile(dir.File(c.name), &format);
        EXPECT_EQ(text != nullptr, c.loads);
        // Binary input comes back as XML produced by the converter, whose layout may differ from
        // kXml, so it is compared by content through Canonical.
        if (text && c.text == "<xml>") {
            EXPECT_EQ(Canonical(text), Canonical(kXml));
        } else if (text) {
            EXPECT_EQ(std::string(text), c.text);
        }
        // The format is checked only for files that load; a failed load may leave format as it
        // was.
        if (c.loads) {
            EXPECT_EQ(format, c.format);
        }
        if (c.message) {
            EXPECT_EQ(Dialogs().LastMessage(), c.message);
        }
        // The dialog expectations are cleared after every case so that one case's queued or shown
        // message cannot satisfy the next one.
        Dialogs().VerifyAndReset();
    }
}

TEST_F(CPlistXmlTest, SharedObjectsAreRefusedOnOpenAndInTheNestedEditor)
{
    // 2^41 - 1 values once copied, from 200 bytes: the window program took
    // all memory and crashed. A file and an embedded value alike say why.
    // With offsets of 9 bytes the file reached the library unchecked: no
    // window ever appeared.
    const wxString why = "Invalid plist.\nIts shared arrays and dictionaries, copied for every reference to them, "
                         "would make more than 1,000,000 values beyond the file's own, more than this program reads.";
    // With offsets of both 1 and 9 bytes, the same shared structure is refused, by LoadFile from a
    // file and by SetData from memory, with the same reason.
    for (const unsigned offsetSize : {1u, 9u}) {
        SCOPED_TRACE(offsetSize);
        const std::string shared = ResizedPlist(SharedArraysPlist(40), offsetSize, 1);
        WriteFile(dir.File("shared.plist"), shared);
        Dialogs().ExpectMessage(wxID_OK);
        // A null format pointer is accepted by LoadFile; the document is still refused before any
        // format is reported.
        EXPECT_EQ(converter.LoadFile(dir.File("shared.plist"), nullptr), nullptr);
        EXPECT_EQ(Dialogs().LastMessage(), why);
        Dialogs().ExpectMessage(wxID_OK);
        EXPECT_EQ(converter.SetData(shared.data(), shared.size()), nullptr);
        EXPECT_EQ(Dialogs().LastMessage(), why);
    }
}

TEST_F(CPlistXmlTest, MissingFolderOrEmptyPathLoadNothingSilently)
{
    wxFileName::Mkdir(dir.File("folder"));
    // A folder, a path that does not exist and an empty path each return null.
    for (const wxString& path : {dir.File("folder"), dir.File("missing"), wxString()}) {
        int format = 0;
        EXPECT_EQ(converter.LoadFile(path, &format), nullptr) << path;
    }
    // This is checked once after the loop: none of the three paths may raise a dialog.
    EXPECT_TRUE(Dialogs().Shown().empty());
}

TEST_F(CPlistXmlTest, SetDataConvertsBinaryAndKeepsOtherBytes)
{
    const std::string binary = BinaryPlistOf(kXml);
    const char* text = converter.SetData(binary.data(), binary.size());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Canonical(text), Canonical(kXml));

    // The bytes "abc" are not binary, so SetData returns them unchanged as text; STREQ compares
    // content, not the pointer.
    EXPECT_STREQ(converter.SetData("abc", 3), "abc");
    // A null pointer with a length, or a pointer with length 0, gives null.
    EXPECT_EQ(converter.SetData(nullptr, 3), nullptr);
    EXPECT_EQ(converter.SetData("abc", 0), nullptr);
}

TEST_F(CPlistXmlTest, ConvertXmlFitsExactCapacityOnly)
{
    // 64 KiB is far more than kXml needs, so the return value is the exact size of the binary
    // form.
    std::vector<char> big(64 * 1024);
    const std::size_t needed =
        converter.ConvertXml(big.data(), big.size(), kXml.data(), kXml.size(), PLIST_FILE_BINARY);
    // The size must exceed 8, because the first 8 bytes are the binary magic "bplist00" checked
    // next.
    ASSERT_GT(needed, 8u);
    EXPECT_EQ(std::string(big.data(), 8), "bplist00");

    // A buffer of exactly the needed size succeeds and reports the same count.
    std::vector<char> exact(needed);
    EXPECT_EQ(converter.ConvertXml(exact.data(), exact.size(), kXml.data(), kXml.size(),
                                   PLIST_FILE_BINARY),
              needed);

    std::vector<char> small(needed - 1, 'z');
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_EQ(converter.ConvertXml(small.data(), small.size(), kXml.data(), kXml.size(),
                                   PLIST_FILE_BINARY),
              0u);
    EXPECT_EQ(Dialogs().LastMessage(), "Out of memory when convert plist.");
    EXPECT_EQ(std::string(small.begin(), small.end()), std::string(needed - 1, 'z'));
}

TEST_F(CPlistXmlTest, ConvertXmlRejectsNullAndInvalidText)
{
    char out[16];
    // A null input returns 0 without any dialog, unlike invalid text.
    EXPECT_EQ(converter.ConvertXml(out, sizeof out, nullptr, 10, PLIST_FILE_XML), 0u);
    EXPECT_TRUE(Dialogs().Shown().empty());

    Dialogs().ExpectMessage(wxID_OK);
    // ConvertXml parses XML text only, so binary bytes given as its input are refused with the
    // bare "Invalid plist." message.
    const std::string binary = BinaryPlistOf(kXml);
    EXPECT_EQ(converter.ConvertXml(out, sizeof out, binary.data(), binary.size(), PLIST_FILE_XML),
              0u);
    EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.");
}

TEST_F(CPlistXmlTest, SaveFileWritesEitherFormFromEitherForm)
{
    struct Case
    {
        const char* what;
        std::string input;
        int format;
        bool binaryOut;
    };
    // Only PLIST_FILE_XML gives XML output; 0, like PLIST_FILE_BINARY, gives binary, and binary
    // input is accepted too.
    const Case cases[] = {
        {"XML to XML", kXml, PLIST_FILE_XML, false},
        {"XML to binary", kXml, PLIST_FILE_BINARY, true},
        {"any other format is binary", kXml, 0, true},
        {"binary to XML", BinaryPlistOf(kXml), PLIST_FILE_XML, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same output path is reused, so each case overwrites the previous case's file.
        const wxString out = dir.File("out.plist");
        ASSERT_TRUE(converter.SaveFile(out, c.input.data(), c.input.size(), c.format));
        const std::string written = ReadFile(out);
        // The binary form is recognised by its 8-byte magic; XML output must not start with it.
        EXPECT_EQ(written.compare(0, 8, "bplist00") == 0, c.binaryOut);
        // Whatever the form, the saved file must hold the same document as kXml.
        EXPECT_EQ(Canonical(written), Canonical(kXml));
    }
}

TEST_F(CPlistXmlTest, FailedSaveLeavesTheTargetAsItWas)
{
    const wxString target = dir.File("keep.plist");
    const SaveCase cases[] = {
        {"not a property list", "hello", PLIST_FILE_XML},
        {"unfinished text", "<plist><dict><key>a</key>", PLIST_FILE_BINARY},
        // The XML reader loses what follows a zero byte (in a string it
        // leaves zero bytes, a key it ends there), in either form.
        {"XML string with a zero byte", Bytes("<plist version=\"1.0\"><string>ab\0cd</string></plist>"),
         PLIST_FILE_BINARY},
        {"XML string of UTF-8 with a zero byte",
         Bytes("<plist version=\"1.0\"><array><string>\xC3\xA9\0x</string></array></plist>"), PLIST_FILE_BINARY},
        {"XML string of UTF-8 with a zero byte into XML",
         Bytes("<plist version=\"1.0\"><array><string>\xC3\xA9\0x</string></array></plist>"), PLIST_FILE_XML},
        {"XML key with a zero byte into XML",
         Bytes("<plist version=\"1.0\"><dict><key>a\0b</key><true/></dict></plist>"), PLIST_FILE_XML},
        // The binary reader ends text of plain ASCII at its zero byte.
        {"ASCII string with a zero byte into XML", AsciiPlist(Bytes("a\0b"), false), PLIST_FILE_XML},
        {"ASCII key with a zero byte into binary", AsciiPlist(Bytes("a\0b"), true), PLIST_FILE_BINARY},
        // Text the binary form cannot hold: bytes that are no UTF-8.
        {"string that is no UTF-8 into binary",
         Bytes("<plist version=\"1.0\"><array><string>\xC0\x80</string></array></plist>"), PLIST_FILE_BINARY},
        {"key that is no UTF-8 into binary",
         Bytes("<plist version=\"1.0\"><dict><key>\xED\xA0\x80</key><true/></dict></plist>"), PLIST_FILE_BINARY},
        // XML has no form for a zero byte.
        {"string in UTF-16 with a zero byte into XML", Utf16Plist(std::u16string(u"a\0b", 3), false),
         PLIST_FILE_XML},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is reset before each case so that a save which touched it would show up as a
        // change from "previous".
        WriteFile(target, "previous");
        Dialogs().ExpectMessage(wxID_OK);
        EXPECT_FALSE(converter.SaveFile(target, c.input.data(), c.input.size(), c.format));
        // Only the first line is fixed; the lines after it give a reason that differs from case to
        // case.
        EXPECT_EQ(Dialogs().LastMessage().BeforeFirst('\n'), "Can't save file, invalid plist:" + target);
        EXPECT_EQ(ReadFile(target), "previous");
    }

    // Nothing but the target is left in the folder.
    wxArrayString files;
    // By default, GetAllFiles also lists subfolders, so a stray file anywhere under the temporary
    // folder would raise the count above 1.
    wxDir::GetAllFiles(dir.Path(), &files);
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(CPlistXmlTest, ZeroBytesTheBinaryFormHoldsWholeAreKept)
{
    // Text of a binary property list in UTF-16, in a string and in a key,
    // plain ASCII or not (the binary form keeps it in UTF-16, where the
    // reader does not end it at the zero byte).
    const SaveCase cases[] = {
        {"string", Utf16Plist(std::u16string(u"\u00E9\0x", 3), false), PLIST_FILE_BINARY},
        {"key", Utf16Plist(std::u16string(u"\u00E9\0x", 3), true), PLIST_FILE_BINARY},
        {"ASCII string", Utf16Plist(std::u16string(u"a\0b", 3), false), PLIST_FILE_BINARY},
        {"ASCII key", Utf16Plist(std::u16string(u"a\0b", 3), true), PLIST_FILE_BINARY},
    };
    const wxString out = dir.File("out.plist");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(converter.SaveFile(out, c.input.data(), c.input.size(), c.format));
        const std::string written = ReadFile(out);
        // The zero byte must still be in the document after the save and the read back, not cut
        // off at it.
        EXPECT_NE(Canonical(written).find('\0'), std::string::npos);
        EXPECT_EQ(Canonical(written), Canonical(c.input));
    }

    // An unnamed document has no file to name.
    const std::string xml = Bytes("<plist version=\"1.0\"><string>ab\0cd</string></plist>");
    // The buffer is ample, so the failure below comes from the zero byte and not from capacity.
    std::vector<char> buffer(4096);
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_EQ(converter.ConvertXml(buffer.data(), buffer.size(), xml.data(), xml.size(), PLIST_FILE_BINARY), 0u);
    // With no file name, the message starts with the bare "Invalid plist." and gives the line of
    // the zero byte.
    EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.\nLine 1: a zero byte, which XML cannot hold.");
}

TEST_F(CPlistXmlTest, SaveThroughMissingFolderReportsIt)
{
    const wxString target = dir.File("no/such/folder/out.plist");
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_FALSE(converter.SaveFile(target, kXml.data(), kXml.size(), PLIST_FILE_XML));
    EXPECT_EQ(Dialogs().LastMessage(), "Can't open file for write:\n" + target + "\nThe folder does not exist.");
}

TEST_F(CPlistXmlTest, SaveKeepsModeAndFollowsLinks)
{
    const wxString real = dir.File("real.plist");
    WriteFile(real, "old");
    chmod(real.fn_str(), 0640);
    const wxString link = dir.File("link.plist");
    // The save goes through a symbolic link to real.plist.
    ASSERT_EQ(symlink(real.fn_str(), link.fn_str()), 0);

    ASSERT_TRUE(converter.SaveFile(link, kXml.data(), kXml.size(), PLIST_FILE_BINARY));
    struct stat st;
    // lstat looks at the link itself: it must still be a link, not a regular file put in its
    // place.
    ASSERT_EQ(lstat(link.fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // stat follows the link: the real file must keep mode 0640 and now hold the binary form.
    ASSERT_EQ(stat(real.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFile(real).substr(0, 8), "bplist00");
}

TEST_F(CPlistXmlTest, SaveWithoutDataMakesAnEmptyFile)
{
    const wxString target = dir.File("empty.plist");
    WriteFile(target, "something");
    // Null data with length 0 counts as success and truncates the existing content to nothing.
    EXPECT_TRUE(converter.SaveFile(target, nullptr, 0, PLIST_FILE_XML));
    EXPECT_EQ(ReadFile(target), "");
}

TEST_F(CPlistXmlTest, SaveReachesEveryNameOfTheFileAndSaysWhyItCannot)
{
    const wxString target = dir.File("a.plist");
    WriteFile(target, "previous");
    // b.plist is a hard link to the same file, so it sees the new bytes only if the save writes
    // into the existing file rather than putting a new file under the name a.plist.
    ASSERT_EQ(link(target.fn_str(), dir.File("b.plist").fn_str()), 0);
    ASSERT_TRUE(converter.SaveFile(target, kXml.data(), kXml.size(), PLIST_FILE_BINARY));
    EXPECT_EQ(ReadFile(dir.File("b.plist")).substr(0, 8), "bplist00");

    const wxString folder = dir.File("folder");
    ASSERT_EQ(mkdir(folder.fn_str(), 0700), 0);
    Dialogs().ExpectMessage(wxID_OK);
    // Saving to a folder fails with a message that names the path and says why.
    EXPECT_FALSE(converter.SaveFile(folder, kXml.data(), kXml.size(), PLIST_FILE_XML));
    EXPECT_EQ(Dialogs().LastMessage(),
              "Can't open file for write:\n" + folder + "\nThe path names a folder or a device, not a file.");
}

TEST_F(CPlistXmlTest, DocumentsNestedDeeperThanTheLimitAreRefusedBeforeTheLibrary)
{
    // Past the limit the library would recurse until the stack overflows
    // (binary to XML at about 29,000 levels); 100,000 is the reported crash.
    const std::size_t limit = PlistDepth::kMaxDepth;
    const wxString tooDeep = "Its arrays and dictionaries nest more than 2000 deep.";
    // The depths bracket the limit: one below it and the limit itself are accepted, while one
    // above it and the large case are refused.
    for (const std::size_t depth : {limit - 1, limit, limit + 1, std::size_t(100000)}) {
        const bool within = depth <= limit;
        const std::string xml = NestedArraysXml(static_cast<int>(depth));
        const std::string binary = BinaryPlistOf(xml);
        // Each depth is tried both as XML text and as its binary form.
        for (const std::string* input : {&xml, &binary}) {
            const bool isBinary = input == &binary;
            SCOPED_TRACE(std::to_string(depth) + (isBinary ? " binary" : " XML"));
            const wxString in = dir.File("in.plist");
            const wxString out = dir.File("out.plist");
            WriteFile(in, *input);
            WriteFile(out, "previous");

            // Reading: binary is converted, so it is checked; XML text is
            // taken as it is and checked when it is saved.
            if (!within && isBinary) {
                Dialogs().ExpectMessage(wxID_OK);
                EXPECT_EQ(converter.LoadFile(in, nullptr), nullptr);
                EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.\n" + tooDeep);
                Dialogs().ExpectMessage(wxID_OK);
                EXPECT_EQ(converter.SetData(input->data(), input->size()), nullptr);
            } else {
                // Finding the string shows that the whole document came through, not just its
                // outer levels.
                const char* text = converter.LoadFile(in, nullptr);
                ASSERT_NE(text, nullptr);
                EXPECT_NE(std::strstr(text, "<string>core</string>"), nullptr);
            }

            if (!within) {
                Dialogs().ExpectMessage(wxID_OK);
                EXPECT_FALSE(converter.SaveFile(out, input->data(), input->size(), PLIST_FILE_XML));
                EXPECT_EQ(Dialogs().LastMessage(), "Can't save file, invalid plist:" + out + "\n" + tooDeep);
                Dialogs().ExpectMessage(wxID_OK);
                // A binary input is refused while reading, with the bare message, while an XML
                // input is refused when it is saved, with the save message naming out.
                EXPECT_FALSE(converter.ConvertFile(in, out, PLIST_FILE_BINARY));
                EXPECT_EQ(Dialogs().LastMessage(),
                          (isBinary ? wxString("Invalid plist.") : "Can't save file, invalid plist:" + out) + "\n" +
                              tooDeep);
                EXPECT_EQ(ReadFile(out), "previous");
            } else {
                EXPECT_TRUE(converter.SaveFile(out, input->data(), input->size(), PLIST_FILE_XML));
                // Within the limit, either input converts to a file that starts with the binary
                // magic.
                EXPECT_TRUE(converter.ConvertFile(in, out, PLIST_FILE_BINARY));
                EXPECT_EQ(ReadFile(out).substr(0, 8), "bplist00");
            }
        }
        // An unnamed document is converted into memory from its XML text.
        std::vector<char> buffer(xml.size() * 2 + 4096);
        // The buffer allows twice the XML size plus 4096 bytes, so a refusal can only come from
        // the depth and not from room.
        if (!within)
            Dialogs().ExpectMessage(wxID_OK);
        // ConvertXml returns a nonzero length exactly when the depth is within the limit.
        EXPECT_EQ(converter.ConvertXml(buffer.data(), buffer.size(), xml.data(), xml.size(),
                                       PLIST_FILE_BINARY) > 0,
                  within);
        if (!within) {
            EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.\nIts arrays and dictionaries nest more than 2000 deep.");
        }
    }
}

TEST_F(CPlistXmlTest, NumbersDoNotFollowTheUsersLocale)
{
    // In a comma-decimal locale the library read "1.5" as 1 and wrote
    // "1,5": whatever locale the program runs in, numbers stay as written.
    const wxString locales = dir.File("locales");
    // The German UTF-8 locale is built into the temporary folder, and the test is skipped, not
    // failed, where that is impossible.
    if (TestSupport::Run("mkdir -p '" + locales + "' && localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8'") != 0)
        GTEST_SKIP() << "No de_DE.UTF-8 locale could be built (localedef or the locale sources are missing).";
    // LOCPATH and the current locale are saved so that both can be restored once the conversions
    // are done.
    const std::string previousPath = std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "";
    setenv("LOCPATH", locales.utf8_string().c_str(), 1);
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // This proves the locale really reads a comma: strtod stops at the '.' and gives 1.0, and
    // without that the test would prove nothing.
    ASSERT_EQ(std::strtod("1.5", nullptr), 1.0) << "the locale reads a comma";

    const std::string xml = "<plist version=\"1.0\"><array><real>1.5</real><real>-2.25e3</real></array></plist>";
    std::vector<char> binary(1024);
    // ConvertXml, SaveFile and SetData all run while the comma-decimal locale is in force.
    const std::size_t length = converter.ConvertXml(binary.data(), binary.size(), xml.data(), xml.size(),
                                                    PLIST_FILE_BINARY);
    ASSERT_TRUE(converter.SaveFile(dir.File("out.plist"), xml.data(), xml.size(), PLIST_FILE_XML));
    const char* shown = converter.SetData(binary.data(), length);
    // Both settings are restored before any check on the results, so the assertions below cannot
    // return with the process still in the German locale.
    std::setlocale(LC_ALL, previous.c_str());
    if (previousPath.empty())
        unsetenv("LOCPATH");
    else
        setenv("LOCPATH", previousPath.c_str(), 1);

    ASSERT_GT(length, 0u);
    // The value -2.25e3 is expected back written as -2250 by libplist's XML writer; both values
    // must keep a '.' decimal.
    const std::string expected = "<array>\n\t<real>1.5</real>\n\t<real>-2250</real>\n</array>";
    // The binary output is checked through Canonical, which now runs under the restored locale, so
    // the check tests the stored values and not how they are written.
    EXPECT_NE(Canonical(std::string(binary.data(), length)).find(expected), std::string::npos);
    EXPECT_NE(ReadFile(dir.File("out.plist")).find(expected), std::string::npos) << ReadFile(dir.File("out.plist"));
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(std::string(shown).find(expected), std::string::npos) << shown;
}
