// The command line: what each use asks for, and whole runs of the program.
#include "CommandLine.h"
#include "PlistDepth.h"
#include "PlistFixtures.h"
#include "Plistlib.h"
#include "TestSupport.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

namespace
{
wxArrayString Args(std::initializer_list<const char*> list)
{
    wxArrayString args;
    args.Add("/usr/bin/tavrel");
    for (const char* a : list)
        args.Add(a);
    return args;
}

const std::string kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
    "\t<key>a</key>\n\t<integer>1</integer>\n\t<key>b</key>\n\t<data>AAECAw==</data>\n"
    "</dict>\n</plist>\n";

wxString Quote(const wxString& s)
{
    return "'" + s + "'";
}

// Runs the program on a machine without a display.
int RunHeadless(const wxString& args, std::string* err = nullptr)
{
    return Run("env -u DISPLAY -u WAYLAND_DISPLAY " + Quote(ProgramPath()) + " " + args, err);
}
}

TEST(CommandLineParse, Table)
{
    using A = CommandLine::Action;
    struct Case
    {
        wxArrayString args;
        A action;
        int format;
    };
    const Case cases[] = {
        {Args({}), A::OpenWindow, 0},
        {Args({"doc.plist"}), A::OpenFile, 0},
        {Args({"-x"}), A::OpenFile, 0}, // a lone switch is a file name
        {Args({"a", "b"}), A::UnknownParameter, 0},
        {Args({"-x", "in", "out"}), A::Convert, PLIST_FILE_XML},
        {Args({"-b", "in", "out"}), A::Convert, PLIST_FILE_BINARY},
        {Args({"-X", "in", "out"}), A::UnknownParameter, 0},
        {Args({"--x", "in", "out"}), A::UnknownParameter, 0},
        {Args({"-x", "in", "out", "more"}), A::UnknownParameter, 0},
    };
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::Parse(c.args);
        SCOPED_TRACE(wxJoin(c.args, ' ').utf8_string());
        EXPECT_EQ(line.action, c.action);
        if (c.action == A::Convert) {
            EXPECT_EQ(line.format, c.format);
            EXPECT_EQ(line.input, "in");
            EXPECT_EQ(line.output, "out");
        }
    }
}

TEST(CommandLineParse, FileArgumentsBecomeAbsoluteAgainstTheStartFolder)
{
    CommandLine line = CommandLine::Parse(Args({"-b", "in.plist", "/abs/out.plist"}));
    line.MakeFilesAbsolute("/home/user/work");
    EXPECT_EQ(line.input, "/home/user/work/in.plist");
    EXPECT_EQ(line.output, "/abs/out.plist");
}

TEST(CommandLineParse, ArgumentsAreDecodedAsFileNamesPastTheToolkitsOptions)
{
    // UTF-8 file names, as the system stores them, whatever the locale says;
    // the toolkit decodes by the locale and may take options of its own.
    const std::string name = "K\xC3\xA4se \xE2\x82\xAC.plist";
    const std::vector<std::string> raw = {"/usr/bin/tavrel", "--sync", name};
    wxArrayString toolkit;
    toolkit.Add(wxString(raw[0].c_str(), wxConvLocal));
    toolkit.Add(wxString(name.c_str(), wxConvLocal));

    const wxArrayString args = CommandLine::Decode(raw, toolkit);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], "/usr/bin/tavrel");
    EXPECT_EQ(args[1], wxString::FromUTF8(name.c_str()));
    EXPECT_EQ(CommandLine::Decode(raw)[2], wxString::FromUTF8(name.c_str()));
    EXPECT_EQ(CommandLine::Decode({}, toolkit), toolkit);
}

class CommandLineRun : public GuiTest
{
protected:
    void SetUp() override
    {
        WriteFile(dir.File("in.plist"), kXml);
    }
    TempDir dir;
};

TEST_F(CommandLineRun, ConvertsBothWaysWithoutDisplay)
{
    ASSERT_EQ(RunHeadless("-b " + Quote(dir.File("in.plist")) + " " + Quote(dir.File("b.plist"))),
              0);
    EXPECT_EQ(ReadFile(dir.File("b.plist")).substr(0, 8), "bplist00");

    ASSERT_EQ(RunHeadless("-x " + Quote(dir.File("b.plist")) + " " + Quote(dir.File("x.plist"))),
              0);
    const std::string xml = ReadFile(dir.File("x.plist"));
    EXPECT_NE(xml.find("<key>b</key>"), std::string::npos);
    EXPECT_NE(xml.find("AAECAw=="), std::string::npos);

    // "-b" also accepts a binary input, "-x" an XML one.
    EXPECT_EQ(RunHeadless("-b " + Quote(dir.File("b.plist")) + " " + Quote(dir.File("b2.plist"))),
              0);
    EXPECT_EQ(ReadFile(dir.File("b2.plist")), ReadFile(dir.File("b.plist")));
}

TEST_F(CommandLineRun, FailuresLeaveTheOutputAndExitNonZero)
{
    WriteFile(dir.File("text.txt"), "not a property list");
    WriteFile(dir.File("empty.plist"), "");
    struct Case
    {
        const char* what;
        wxString input;
        const char* error;
    };
    const Case cases[] = {
        {"missing input", dir.File("missing.plist"), "Can't open file:"},
        {"empty input", dir.File("empty.plist"), "File is empty."},
        {"folder as input", dir.Path(), "Can't open file:"},
        {"not a property list", dir.File("text.txt"), "Can't save file, invalid plist:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir.File("out.plist"), "previous contents");
        std::string err;
        EXPECT_EQ(RunHeadless("-x " + Quote(c.input) + " " + Quote(dir.File("out.plist")), &err),
                  255);
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_EQ(ReadFile(dir.File("out.plist")), "previous contents");
    }
}

TEST_F(CommandLineRun, BinaryFormKeepsZeroBytesAndRefusesTextThatIsNoUtf8)
{
    // A string of plain ASCII holding a zero byte goes whole into the binary
    // form (in UTF-16); XML has no form for a zero byte, so "-x" refuses it.
    WriteFile(dir.File("zero.plist"), Utf16Plist(std::u16string(u"a\0b", 3), false));
    const wxString out = dir.File("out.plist");
    const wxString back = dir.File("back.plist");
    EXPECT_EQ(RunHeadless("-b " + Quote(dir.File("zero.plist")) + " " + Quote(out)), 0);
    std::string err;
    EXPECT_EQ(RunHeadless("-x " + Quote(out) + " " + Quote(back), &err), 255);
    EXPECT_EQ(err, "Can't save file, invalid plist:" + back.utf8_string() +
                       "\nAt item 1: the string holds a zero byte, which the XML form cannot hold.\n");
    EXPECT_FALSE(wxFileName::Exists(back));

    // An overlong zero is no UTF-8: the library's reader would give another
    // text back from any binary form of it.
    WriteFile(dir.File("overlong.plist"), "<plist version=\"1.0\"><string>\xC0\x80</string></plist>");
    wxRemoveFile(out);
    EXPECT_EQ(RunHeadless("-b " + Quote(dir.File("overlong.plist")) + " " + Quote(out), &err), 255);
    EXPECT_EQ(err, "Can't save file, invalid plist:" + out.utf8_string() +
                       "\nLine 1: the byte 0xC0, which is no UTF-8, and no other encoding is declared "
                       "(encoding=\"ISO-8859-1\", say).\n");
    EXPECT_FALSE(wxFileName::Exists(out));
}

TEST_F(CommandLineRun, ZeroBytesTheReadersWouldLoseAreRefused)
{
    // The binary reader ends text of plain ASCII at a zero byte; the XML
    // reader loses what follows one anywhere in a document.
    const wxString out = dir.File("out.plist");
    const std::string outName = out.utf8_string();
    const struct
    {
        const char* option;
        std::string input;
        std::string error;
    } cases[] = {
        {"-x", AsciiPlist(Bytes("a\0b"), false),
         "Invalid plist.\nAt item 1: the string \"a\\x00b\" holds a zero byte, where the property-list library "
         "would end it.\n"},
        {"-x", Bytes("<plist version=\"1.0\"><string>\xC3\xA9\0x</string></plist>"),
         "Can't save file, invalid plist:" + outName + "\nLine 1: a zero byte, which XML cannot hold.\n"},
        {"-b", Bytes("<plist version=\"1.0\"><dict><key>a\0b</key><true/></dict></plist>"),
         "Can't save file, invalid plist:" + outName + "\nLine 1: a zero byte, which XML cannot hold.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option + c.input);
        WriteFile(dir.File("in.plist"), c.input);
        WriteFile(out, "previous contents");
        std::string err;
        EXPECT_EQ(RunHeadless(wxString(c.option) + " " + Quote(dir.File("in.plist")) + " " + Quote(out), &err),
                  255);
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(ReadFile(out), "previous contents");
    }
}

TEST_F(CommandLineRun, CraftedBinaryFilesReadAsPlistlibReadsThemOrAreRefusedWithWhereAndWhy)
{
    const wxString out = dir.File("out.plist");
    std::vector<PlistPair> pairs;
    for (const CraftedCase& c : CraftedBinaryCases()) {
        SCOPED_TRACE(c.name);
        const wxString in = dir.File(wxString::Format("in%zu.plist", pairs.size()));
        WriteFile(in, c.bytes);
        for (const char* option : {"-x", "-b"}) {
            SCOPED_TRACE(option);
            const wxString output = in + option;
            WriteFile(output, "previous contents");
            std::string err;
            const int status = RunHeadless(wxString(option) + " " + Quote(in) + " " + Quote(output), &err);
            if (!c.why.empty()) {
                EXPECT_EQ(status, 255);
                EXPECT_EQ(err, "Invalid plist.\n" + c.why + "\n");
                EXPECT_EQ(ReadFile(output), "previous contents");
                continue;
            }
            EXPECT_EQ(status, 0) << err;
            if (option[1] == 'x') {
                EXPECT_NE(ReadFile(output).find(c.xml), std::string::npos) << ReadFile(output);
            }
            pairs.push_back({in, output, option[1] == 'x' ? Survives::AsXmlFile : Survives::All});
        }
    }
    const std::vector<std::string> verdicts = PlistlibCompare(pairs);
    ASSERT_EQ(verdicts.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(verdicts[i], "SAME") << pairs[i].actual.utf8_string();

    // The binary form cannot hold one-byte text that is no UTF-8 (the XML
    // form neither); both say where.
    WriteFile(dir.File("latin.plist"), AsciiPlist("caf\xE9", false));
    for (const char* option : {"-x", "-b"}) {
        std::string err;
        EXPECT_EQ(RunHeadless(wxString(option) + " " + Quote(dir.File("latin.plist")) + " " + Quote(out), &err), 255);
        EXPECT_EQ(err, "Can't save file, invalid plist:" + out.utf8_string() + "\nAt item 1: the string holds bytes "
                       "that are no UTF-8, which the " + (option[1] == 'x' ? "XML" : "binary") +
                       " form cannot hold.\n");
    }

    // An XML UID past 32 bits is a UID in both forms, as the binary one is.
    WriteFile(dir.File("uid.plist"), "<plist version=\"1.0\"><array><dict><key>CF$UID</key>"
                                     "<integer>4294967296</integer></dict></array></plist>");
    ASSERT_EQ(RunHeadless("-b " + Quote(dir.File("uid.plist")) + " " + Quote(out)), 0);
    EXPECT_EQ(ReadFile(out), CraftedPlist({ContainerObject(0xA0, {1}), NumberObject(0x87, uint64_t(1) << 32, 8)}));
}

TEST_F(CommandLineRun, SharedObjectsAreRefusedBeforeTheyAreCopiedIntoMemory)
{
    // Arrays each holding the next one twice: 2^21 to 2^41 values once
    // copied, from files of about 100 to 200 bytes. The library took all
    // memory and crashed; in 300 MB they are refused at once.
    const std::string why = "Its shared arrays and dictionaries, copied for every reference to them, would make "
                            "more than 1,000,000 values beyond the file's own, more than this program reads.";
#ifdef __SANITIZE_ADDRESS__
    const std::string limit = ""; // the sanitizer reserves more address space than that by itself
#else
    const std::string limit = "prlimit --as=300000000 ";
#endif
    std::vector<std::pair<std::string, std::string>> files;
    // With offsets of 9 bytes, which the walk over the file did not read,
    // the library got the file unchecked and ran until it was killed.
    for (const auto& [levels, offsetSize] : {std::pair{20, 1u}, {22, 1u}, {40, 1u}, {40, 9u}, {40, 16u}})
        files.emplace_back(std::to_string(levels) + " levels, offsets of " + std::to_string(offsetSize),
                           ResizedPlist(SharedArraysPlist(levels), offsetSize, 1));
    // 250 entries of the offset table naming one array's bytes were 250
    // arrays of the file's own: 9 million values from 36 KB were read.
    files.emplace_back("250 entries naming one array of 36,000 references", ArraysSharingTheirBytes(250, 36000));
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        WriteFile(dir.File("shared.plist"), bytes);
        for (const char* option : {"-x", "-b"}) {
            std::string err;
            EXPECT_EQ(TestSupport::Run("env -u DISPLAY -u WAYLAND_DISPLAY " + limit + Quote(ProgramPath()) + " " +
                              option + " " + Quote(dir.File("shared.plist")) + " " + Quote(dir.File("out.plist")),
                          &err),
                      255);
            EXPECT_EQ(err, "Invalid plist.\n" + why + "\n");
        }
    }
}

TEST_F(CommandLineRun, ValuesTheLibraryWouldReadAsSomethingElseAreRefused)
{
    // Each was written as something else with the exit status 0.
    const struct
    {
        const char* option;
        const char* value;
        const char* why;
    } cases[] = {
        {"-x", "<real>3,14</real>", "Line 4: \"3,14\", not a real number"},
        {"-b", "<integer>12abc</integer>", "Line 4: \"12abc\", not an integer"},
        {"-x", "<integer>99999999999999999999</integer>", "Line 4: \"99999999999999999999\", out of the range"},
        {"-b", "<date>2020-13-45T99:00:00Z</date>", "Line 4: \"2020-13-45T99:00:00Z\", no such day"},
        {"-x", "<data>AAEC@GVsbG8=</data>", "Line 4: \"AAEC@GVsbG8=\", not Base64"},
        {"-x", "<true>x</true>", "Line 4: \"x\", <true> holds text"},
        {"-b", "<dict><key>lost</key></dict>", "Line 4: \"<key>lost</key>\", a key without a value"},
        {"-x", "</array></plist>typed<plist><array>", "Line 4: \"typed\", text after the end of the document"},
    };
    const wxString out = dir.File("out.plist");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        WriteFile(dir.File("typo.plist"), std::string("<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<array>\n") +
                                               c.value + "\n</array>\n</plist>\n");
        WriteFile(out, "previous contents");
        std::string err;
        EXPECT_EQ(RunHeadless(c.option + (" " + Quote(dir.File("typo.plist"))) + " " + Quote(out), &err), 255);
        const std::string first = "Can't save file, invalid plist:" + out.utf8_string() + "\n";
        EXPECT_EQ(err.substr(0, first.size()), first);
        EXPECT_EQ(err.compare(first.size(), std::strlen(c.why), c.why), 0) << err;
        EXPECT_EQ(ReadFile(out), "previous contents");
    }
}

TEST_F(CommandLineRun, FormsTheLibraryReadsAsWrittenStayAccepted)
{
    // What people type and what the library writes itself: each reads as
    // written (checked on the binary form, which holds what was read).
    WriteFile(dir.File("forms.plist"),
              "<?xml version=\"1.0\"?>\r\n<!DOCTYPE plist>\r\n<plist version=\"1.0\">\r\n<array>\r\n"
              "<integer>+12</integer><integer>-0x10</integer><integer> 18446744073709551615 </integer>"
              "<real>1.0000000000000001e+300</real><real>+infinity</real><real>.5</real>"
              "<date>999-01-01T00:00:00Z</date><date>2020-01-02T03:04Z</date>"
              "<data>\n\taGVs\n\tbA==\n</data><true/><false></false>"
              "<string>two\r\nlines &amp; a CR&#13;</string>\r\n"
              "</array>\r\n</plist>\r\n<!-- end -->\r\n");
    std::string err;
    ASSERT_EQ(RunHeadless("-b " + Quote(dir.File("forms.plist")) + " " + Quote(dir.File("forms.bplist")), &err), 0)
        << err;
    const std::string binary = ReadFile(dir.File("forms.bplist"));
    plist_t tree = nullptr;
    plist_from_bin(binary.data(), static_cast<uint32_t>(binary.size()), &tree);
    ASSERT_NE(tree, nullptr);
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(tree, &xml, &length);
    const std::string read(xml, length);
    plist_to_xml_free(xml);
    plist_free(tree);
    for (const char* value : {"<integer>12</integer>", "<integer>-16</integer>", "<integer>18446744073709551615</integer>",
                              "<real>1.0000000000000001e+300</real>", "<real>+infinity</real>", "<real>0.5</real>",
                              "<date>999-01-01T00:00:00Z</date>", "<date>2020-01-02T03:04:00Z</date>",
                              "aGVsbA==", "<true/>", "<false/>", "<string>two\nlines &amp; a CR\r</string>"})
        EXPECT_NE(read.find(value), std::string::npos) << value << " in\n" << read;
}

TEST_F(CommandLineRun, ValidXmlIsReadAndRefusalsSayExactlyWhy)
{
    // Valid XML the library gave up on or read wrongly is read as plistlib
    // reads it, both ways; what is refused says why on a line of its own.
    const std::string declaration = "<?xml version=\"1.0\"?>\n";
    const std::string uidKey = "\x56" "CF$UID";
    const std::string uid = ": a dictionary whose only key is \"CF$UID\" with an integer, which the XML form "
                            "cannot hold: it reads back as a UID.";
    const struct
    {
        const char* what;
        std::string bytes;
        const char* option;
        std::string why; // empty: written, and read back as plistlib reads the input
    } cases[] = {
        {"references of more than 7 digits",
         declaration + "<plist><dict><key>&#x0000041;</key><string>&#x0001F600;&#00000065;</string></dict></plist>",
         "-b", ""},
        {"the same to XML",
         declaration + "<plist><dict><key>&#x0000041;</key><string>&#x0001F600;&#00000065;</string></dict></plist>",
         "-x", ""},
        {"a comment holding ] in the document type",
         declaration + "<!DOCTYPE plist [ <!-- ] --> ]>\n<plist><string>a</string></plist>", "-x", ""},
        {"a comment holding > and ] before a declaration",
         declaration + "<!DOCTYPE plist [ <!-- > ] --> <!ATTLIST plist version CDATA \"1.0\"> ]>\n"
                       "<plist><string>a</string></plist>",
         "-b", ""},
        {"instructions and literals holding ]>",
         declaration + "<!DOCTYPE plist [ <?pi ]> ?> <!ATTLIST plist version CDATA \"]>\"> ] >\n"
                       "<plist><string>a</string></plist>",
         "-b", ""},
        {"text in the document type", declaration + "<!DOCTYPE plist [ junk ]>\n<plist><true/></plist>", "-x",
         "Line 2: \"junk\", text in the internal subset of <!DOCTYPE>, which holds only declarations, comments "
         "and processing instructions."},
        {"white space only", "  \n", "-x", "Line 2: the document holds no value."},
        {"white space only, to binary", " \t \r\n ", "-b", "Line 2: the document holds no value."},
        {"fewer than 8 bytes", "<true/>", "-x", "It holds 7 bytes; a property list takes at least 8."},
        {"a dictionary of CF$UID and an integer", CraftedPlist({ContainerObject(0xD0, {1, 2}), uidKey,
                                                               NumberObject(0x10, 3, 1)}),
         "-x", "At the top" + uid},
        {"such a dictionary deeper", CraftedPlist({ContainerObject(0xD0, {1, 2}), "\x51" "a",
                                                  ContainerObject(0xA0, {3, 4}), NumberObject(0x10, 1, 1),
                                                  ContainerObject(0xD0, {5, 3}), uidKey}),
         "-x", "At \"a\" / item 2" + uid},
        {"such a dictionary in the binary form", CraftedPlist({ContainerObject(0xD0, {1, 2}), uidKey,
                                                               NumberObject(0x10, 3, 1)}),
         "-b", ""},
        {"CF$UID with a negative integer", CraftedPlist({ContainerObject(0xD0, {1, 2}), uidKey,
                                                        NumberObject(0x13, ~0ull, 8)}),
         "-x", ""},
    };
    std::vector<PlistPair> pairs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString in = dir.File(wxString::Format("case%zu.plist", &c - cases));
        const wxString out = in + ".out";
        WriteFile(in, c.bytes);
        WriteFile(out, "previous contents");
        std::string err;
        const int status = RunHeadless(wxString(c.option) + " " + Quote(in) + " " + Quote(out), &err);
        if (!c.why.empty()) {
            EXPECT_EQ(status, 255);
            EXPECT_EQ(err, "Can't save file, invalid plist:" + out.utf8_string() + "\n" + c.why + "\n");
            EXPECT_EQ(ReadFile(out), "previous contents");
            continue;
        }
        EXPECT_EQ(status, 0) << err;
        pairs.push_back({in, out, c.option[1] == 'x' ? Survives::AsXmlFile : Survives::All});
    }
    const std::vector<std::string> verdicts = PlistlibCompare(pairs);
    ASSERT_EQ(verdicts.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(verdicts[i], "SAME") << pairs[i].actual.utf8_string();
}

TEST_F(CommandLineRun, CarriageReturnsSurviveBothWays)
{
    // The library's XML writer puts a raw CR into the text, which every XML
    // reader, the library's own too, takes for a line feed.
    WriteFile(dir.File("cr.xml"), "<plist><dict><key>a</key><string>a&#13;b</string><key>b&#13;</key>"
                                  "<string>x&#13;\ny</string></dict></plist>");
    ASSERT_EQ(RunHeadless("-b " + Quote(dir.File("cr.xml")) + " " + Quote(dir.File("cr.bplist"))), 0);
    ASSERT_EQ(RunHeadless("-x " + Quote(dir.File("cr.bplist")) + " " + Quote(dir.File("back.xml"))), 0);
    const std::string xml = ReadFile(dir.File("back.xml"));
    EXPECT_EQ(xml.find('\r'), std::string::npos);
    EXPECT_NE(xml.find("<string>a&#13;b</string>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<key>b&#13;</key>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<string>x&#13;\ny</string>"), std::string::npos) << xml;
    ASSERT_EQ(RunHeadless("-b " + Quote(dir.File("back.xml")) + " " + Quote(dir.File("again.bplist"))), 0);
    EXPECT_EQ(ReadFile(dir.File("again.bplist")), ReadFile(dir.File("cr.bplist")));
}

TEST_F(CommandLineRun, FileNamesAreBytes)
{
    // Names that are no UTF-8, as a Latin-1 system writes them: the very
    // bytes are opened and written, whatever the locale.
    const std::string folder = dir.Path().utf8_string();
    const std::string input = folder + "/in\xE9.plist";
    const std::string output = folder + "/out\xE9.plist";
    FILE* file = std::fopen(input.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(kXml.data(), 1, kXml.size(), file);
    std::fclose(file);
    for (const char* locale : {"", "LC_ALL=C ", "LC_ALL=C.UTF-8 "}) {
        SCOPED_TRACE(locale);
        std::remove(output.c_str());
        const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + locale + "'" +
                                    ProgramPath().utf8_string() + "' -b '" + input + "' '" + output + "'";
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
        struct stat st;
        EXPECT_EQ(stat(output.c_str(), &st), 0) << "no file of that very name";
        wxArrayString names;
        wxDir::GetAllFiles(dir.Path(), &names);
        EXPECT_EQ(names.size(), 3u) << "another name was written"; // in.plist, in\xE9, out\xE9
    }
}

TEST_F(CommandLineRun, MessagesShowControlCharactersOfFilesAndNamesAsEscapes)
{
    // What a file or a name holds must not retitle or clear the terminal:
    // an "encoding" of escapes, a Latin-1 value holding the one-character
    // CSI (U+009B), names holding ESC and a Latin-1 byte.
    const std::string folder = dir.Path().utf8_string() + "/";
    const std::string escapes = "<?xml version=\"1.0\" encoding=\"\x1B]0;PWNED\x07\x1B[2J\"?>\n"
                                "<plist version=\"1.0\"><string>x</string></plist>\n";
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<plist version=\"1.0\">"
                               "<dict><key>k</key><integer>1\x9B</integer></dict></plist>\n";
    struct Case
    {
        const char* input;
        std::string bytes; // empty: no such file
        const char* output;
        const char* shown;
    } cases[] = {
        {"escapes.plist", escapes, "out.plist", "the encoding \"\\x1B]0;PWNED\\x07\\x1B[2J\""},
        {"latin1.plist", latin1, "out.plist", "Line 2: \"1\\u009B\""},
        {"text.plist", "not a property list", "o\x1B[2J\xE9.plist", "/o\\x1B[2J\\351.plist"},
        {"gone\x1B]0;x\x07.plist", "", "out.plist", "gone\\x1B]0;x\\x07.plist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        if (!c.bytes.empty())
            WriteFile(wxString((folder + c.input).c_str(), *wxConvFileName), c.bytes);
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" + ProgramPath().utf8_string() +
                                    "' -x '" + folder + c.input + "' '" + folder + c.output + "' 2>'" +
                                    folder + "err'";
        EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 255);
        const std::string err = ReadFile(dir.File("err"));
        EXPECT_EQ(ControlCharactersIn(err), "") << err;
        EXPECT_NE(err.find(c.shown), std::string::npos) << err;
    }
}

TEST_F(CommandLineRun, WritesToPipesAndFifos)
{
    // /dev/stdout into a pipe, and a FIFO that a program reads.
    const std::string program = "'" + ProgramPath().utf8_string() + "'";
    const std::string in = "'" + dir.File("in.plist").utf8_string() + "'";
    const std::string folder = "'" + dir.Path().utf8_string() + "'";
    const std::string piped = "cd " + folder + " && (env -u DISPLAY " + program + " -x " + in +
                              " /dev/stdout; echo $? > status) | cat > piped.plist";
    ASSERT_EQ(std::system(piped.c_str()), 0);
    EXPECT_EQ(ReadFile(dir.File("status")), "0\n");
    EXPECT_NE(ReadFile(dir.File("piped.plist")).find("<key>b</key>"), std::string::npos);

    ASSERT_EQ(mkfifo(dir.File("fifo").fn_str(), 0600), 0);
    const std::string fifo = "cd " + folder + " && env -u DISPLAY " + program + " -b " + in +
                             " fifo & cd " + folder + " && timeout 20 cat fifo > read.plist; wait $!";
    EXPECT_EQ(WEXITSTATUS(std::system(fifo.c_str())), 0);
    EXPECT_EQ(ReadFile(dir.File("read.plist")).substr(0, 8), "bplist00");
}

TEST_F(CommandLineRun, DocumentsNestedTooDeepFailInsteadOfCrashing)
{
    const int limit = static_cast<int>(PlistDepth::kMaxDepth);
    const struct
    {
        int depth;
        bool binary;
        const char* option;
        int status;
        unsigned offsetSize; // of the binary form; 0: as the library writes it
    } cases[] = {
        {limit, true, "-x", 0, 0},
        {limit + 1, true, "-x", 255, 0},
        {limit + 1, false, "-b", 255, 0},
        {100000, true, "-x", 255, 0}, // crashed the library's XML writer
        // Unchecked, the library's reader took 43 seconds to crash.
        {100000, true, "-x", 255, 9},
        {100000, true, "-b", 255, 16},
        {limit, true, "-b", 0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.depth) + " " + c.option + " " + std::to_string(c.offsetSize));
        const std::string xml = NestedArraysXml(c.depth);
        const std::string written = BinaryPlistOf(xml);
        const std::string binary = c.offsetSize ? ResizedPlist(written, c.offsetSize, 4) : written;
        WriteFile(dir.File("deep.plist"), c.binary ? binary : xml);
        WriteFile(dir.File("out.plist"), "previous contents");
        std::string err;
        EXPECT_EQ(RunHeadless(std::string(c.option) + " " + Quote(dir.File("deep.plist")) + " " +
                                  Quote(dir.File("out.plist")),
                              &err),
                  c.status);
        if (c.status == 0) {
            const std::string out = ReadFile(dir.File("out.plist"));
            EXPECT_NE(out.find(c.option[1] == 'x' ? "<string>core</string>" : "\x54" "core"), std::string::npos);
        } else {
            const std::string first =
                c.binary ? "Invalid plist." : "Can't save file, invalid plist:" + dir.File("out.plist").utf8_string();
            EXPECT_EQ(err, first + "\nIts arrays and dictionaries nest more than 2000 deep.\n");
            EXPECT_EQ(ReadFile(dir.File("out.plist")), "previous contents");
        }
    }
}

TEST_F(CommandLineRun, OutputKeepsItsLinksAndOwner)
{
    // Another name of the output sees the new bytes; a user's output converted
    // by root stays the user's.
    const wxString out = dir.File("out.plist");
    WriteFile(out, "previous contents");
    ASSERT_EQ(link(out.fn_str(), dir.File("twin.plist").fn_str()), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(out.fn_str(), kOrdinaryUser, kOrdinaryUser), 0);
    }
    ASSERT_EQ(RunHeadless("-b " + Quote(dir.File("in.plist")) + " " + Quote(out)), 0);
    EXPECT_EQ(ReadFile(dir.File("twin.plist")).substr(0, 8), "bplist00");
    struct stat st;
    ASSERT_EQ(stat(out.fn_str(), &st), 0);
    if (root) {
        EXPECT_EQ(st.st_uid, kOrdinaryUser);
    }
}

namespace
{
// Starts the converter without a display: "-x `input` `output`".
pid_t StartConverter(const wxString& input, const wxString& output)
{
    const std::string program(ProgramPath().fn_str());
    const std::string in(input.fn_str());
    const std::string out(output.fn_str());
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            std::signal(signal, SIG_DFL);
        execl(program.c_str(), program.c_str(), "-x", in.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}
}

// An output with a second name is written where it lies. A logout, a closed
// terminal or Ctrl+C while it is written waits until it holds the whole new
// document, then ends the converter as the signal says; nothing is left
// beside it.
TEST_F(CommandLineRun, EndingSignalsWaitForAnOutputWrittenInPlace)
{
    const wxString in = dir.File("big.plist");
    const wxString out = dir.File("out.plist");
    const wxString expected = dir.File("expected.plist");
    WriteFile(out, kXml);
    ASSERT_EQ(link(out.fn_str(), dir.File("out.link").fn_str()), 0);
    const std::string names = "big.plist expected.plist in.plist out.link out.plist ";
    std::size_t prepared = 0;
    std::string after;

    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // The write must be caught while it runs: a machine under load may
        // need a larger document for that.
        bool caught = false;
        int status = 0;
        for (std::size_t megabytes = 24; !caught && megabytes <= 96; megabytes *= 2) {
            if (megabytes != prepared) {
                WriteFile(in, LargeDataPlist(megabytes, true));
                ASSERT_EQ(RunHeadless("-x " + Quote(in) + " " + Quote(expected)), 0);
                after = ReadFile(expected);
                prepared = megabytes;
            }
            WriteFile(out, kXml);

            const pid_t pid = StartConverter(in, out);
            ASSERT_GT(pid, 0);
            while (waitpid(pid, &status, WNOHANG) == 0) {
                if (HoldsOpen(pid, out)) {
                    caught = kill(pid, signal) == 0;
                    waitpid(pid, &status, 0);
                    break;
                }
                usleep(100);
            }
        }
        ASSERT_TRUE(caught) << "the output was never seen open";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        const std::string now = ReadFile(out);
        EXPECT_TRUE(now == kXml || now == after)
            << "a mix of " << now.size() << " bytes (old " << kXml.size() << ", new " << after.size() << ")";
        EXPECT_EQ(ReadFile(dir.File("out.link")), now);
        EXPECT_EQ(PlistlibCompare({{now == kXml ? dir.File("in.plist") : expected, out}}),
                  std::vector<std::string>{"SAME"});
        std::string left;
        wxArrayString all;
        wxDir::GetAllFiles(dir.Path(), &all, wxString(), wxDIR_FILES);
        all.Sort();
        for (const wxString& name : all)
            left += wxFileName(name).GetFullName().utf8_string() + " ";
        EXPECT_EQ(left, names);
    }
}

TEST_F(CommandLineRun, UnknownUsesSayUnknownParameter)
{
    for (const char* args : {"-X in out", "a b", "-x a b c"}) {
        std::string err;
        EXPECT_EQ(RunHeadless(args, &err), 255) << args;
        EXPECT_EQ(err, "Unknown parameter.\n") << args;
    }
}

TEST_F(CommandLineRun, RelativePathsAreTheStartFoldersWithADisplay)
{
    // Started by full path from another folder: the program moves to its own
    // folder, yet the relative arguments still name files in the start folder.
    const wxString cmd = "cd " + Quote(dir.Path()) + " && " + Quote(ProgramPath()) +
                         " -b in.plist out.plist";
    ASSERT_EQ(TestSupport::Run(cmd), 0);
    EXPECT_EQ(ReadFile(dir.File("out.plist")).substr(0, 8), "bplist00");
    EXPECT_FALSE(Exists(BuildDir() + "/out.plist"));
}

TEST_F(CommandLineRun, NoWindowLibraryIsLoaded)
{
    // The converter starts in milliseconds only while it maps nothing of the
    // window toolkit; the loader's own report shows what it mapped.
    const char* const uses[] = {"-b in.plist out.plist", "-x out.plist back.plist", "-X a b"};
    for (const char* use : uses) {
        SCOPED_TRACE(use);
        TempDir trace;
        const wxString cmd = "cd " + Quote(dir.Path()) + " && env -u DISPLAY -u WAYLAND_DISPLAY " +
                             "LD_DEBUG=libs LD_DEBUG_OUTPUT=" + Quote(trace.File("ld")) + " " +
                             Quote(ProgramPath()) + " " + use;
        TestSupport::Run(cmd);
        wxArrayString reports;
        wxDir::GetAllFiles(trace.Path(), &reports);
        ASSERT_FALSE(reports.empty());
        std::string loaded;
        for (const wxString& report : reports)
            loaded += ReadFile(report);
        EXPECT_NE(loaded.find("libplist"), std::string::npos);
        for (const char* window : {"libgtk", "libgdk", "libwx_gtk", "libX11"})
            EXPECT_EQ(loaded.find(window), std::string::npos) << window;
    }
    EXPECT_NE(ReadFile(dir.File("back.plist")).find("<key>b</key>"), std::string::npos);
}

TEST(CommandLineWindowProgram, IsTheOneBesideTheCommandNeverOneOnThePath)
{
    // A copy of the command alone in a folder finds no window program there,
    // although the build folder is both the current folder and on the PATH.
    TempDir dir;
    ASSERT_TRUE(wxCopyFile(ProgramPath(), dir.File("tavrel")));
    ASSERT_EQ(chmod(dir.File("tavrel").fn_str(), 0755), 0);
    const wxString headless =
        "env -u DISPLAY -u WAYLAND_DISPLAY PATH=" + Quote(BuildDir()) + ":\"$PATH\" ";
    std::string err;
    EXPECT_EQ(TestSupport::Run("cd " + Quote(BuildDir()) + " && " + headless + Quote(dir.File("tavrel")), &err),
              127);
    EXPECT_NE(err.find("Can't start " + dir.File("tavrel-gui").utf8_string()), std::string::npos)
        << err;

    // A link to the command finds the window program beside the file it
    // links to; without a display that program then fails as the toolkit does.
    ASSERT_EQ(symlink(ProgramPath().fn_str(), dir.File("linked").fn_str()), 0);
    EXPECT_EQ(TestSupport::Run("cd " + Quote(dir.Path()) + " && " + headless + Quote(dir.File("linked")) +
                      " doc.plist",
                  &err),
              255);
    EXPECT_EQ(err.find("Can't start"), std::string::npos) << err;
    EXPECT_NE(err.find("GTK"), std::string::npos) << err;
}
