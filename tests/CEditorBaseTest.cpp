// The side-editor launcher: what a file's bytes are taken for, which window
// opens on them, how a change is seen, and the temporary files of binary
// values (names, modes, nesting, clean-up).
#include "CDbEditorDlg.h"
#include "CEditorBase.h"
#include "CMyTextEditor.h"
#include "CPlistXml.h"
#include "CraftedImages.h"
#include "HandOverFile.h"
#include "HexEditorDialog.h"
#include "TavrelDialog.h"
#include "TextEditorDialog.h"
#include "imageViewerDialog.h"
#include "SideWindowTest.h"
#include "StandInEditor.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/wxsqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace
{
// The XML declaration and plist DOCTYPE that the plist cases are built from.
const std::string kPlistXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
// The PNG signature, with its length given explicitly.
const std::string kPng("\x89PNG\r\n\x1A\n", 8);

std::string Bytes(const std::string& head, size_t length, char fill)
{
    // The head, then `fill` up to `length` bytes in all; Bytes("bplist00", 40, '\0') gives 8
    // letters and 32 zero bytes. A head longer than `length` is cut short.
    std::string bytes = head;
    bytes.resize(length, fill);
    return bytes;
}

ContentType Detect(const std::string& bytes)
{
    // Detection works on raw bytes and their count, not on a file.
    return CEditorBase::DetectContent(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      bytes.size());
}

mode_t ModeOf(const wxString& path)
{
    struct stat st;
    // lstat reports a link itself, not its target; only the permission bits are kept, and 0 stands
    // for a path that cannot be read.
    return lstat(path.fn_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Collects what the toolkit logs while it is the active target.
class LogCollector : public wxLog
{
public:
    // The collector becomes the active log target while it exists and puts the earlier target back
    // when destroyed, so it must be a local object that outlives every call it watches.
    LogCollector() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCollector() override { wxLog::SetActiveTarget(m_previous); }
    wxString text;

protected:
    // Each message goes on its own line; empty text means that nothing was logged.
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { text += msg + "\n"; }

private:
    wxLog* m_previous;
};

class CEditorBaseTest : public SideWindowTest
{
protected:
    void SetUp() override
    {
        SideWindowTest::SetUp();
        // Image handlers are registered once for the whole run, the first time PNG is missing.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        // Hand-over files go into a private folder under this test's directory.
        HandOverFile::SetBaseFolder(dir.Path());
    }
    void TearDown() override
    {
        // The private folder is removed while the base folder still points at the test directory;
        // clearing the base afterwards leaves no setting for the next test.
        HandOverFile::RemovePrivateFolder();
        HandOverFile::SetBaseFolder(wxString());
        SideWindowTest::TearDown();
    }
};
}

TEST(CEditorBaseDetect, ContentByFirstBytes)
{
    const std::string plistDoc = kPlistXmlHead + "<plist version=\"1.0\"><dict/></plist>\n";
    // The document must be longer than 100 bytes, since the case below shows that a short XML
    // plist counts as text.
    ASSERT_GT(plistDoc.size(), 100u);
    struct Case
    {
        const char* what;
        std::string bytes;
        ContentType expected;
    } cases[] = {
        {"binary plist", Bytes("bplist00", 40, '\0'), CONTENT_PLIST},
        {"\"bplist\" alone is 6 printable bytes", "bplist", CONTENT_TEXT},
        {"XML plist over 100 bytes", plistDoc, CONTENT_PLIST},
        {"DOCTYPE after a zero byte", kPlistXmlHead.substr(0, 20) + std::string(1, '\0') +
                                          kPlistXmlHead.substr(20),
         CONTENT_TEXT},
        {"XML plist of at most 100 bytes", Bytes("<?xml version=\"1.0\"?><!DOCTYPE plist>", 100, ' '),
         CONTENT_TEXT},
        {"SQLite header", Bytes(std::string("SQLite format 3\0", 16), 100, '\x01'), CONTENT_SQLITE},
        {"SQLite text of 15 bytes", "SQLite format 3", CONTENT_TEXT},
        {"PNG of 17 bytes", Bytes(kPng, 17, '\x01'), CONTENT_IMAGE},
        {"PNG prefix of 16 bytes", Bytes(kPng, 16, '\x01'), CONTENT_OTHER},
        {"JPEG", Bytes("\xFF\xD8\xFF\xE0", 40, '\x02'), CONTENT_IMAGE},
        {"printable with tabs and line breaks", "name:\tvalue\r\nnext line\n", CONTENT_TEXT},
        {"one byte of 0x80", "plain text\x80 more", CONTENT_OTHER},
        {"empty", "", CONTENT_OTHER},
        {"13 bytes of \"<?xml version\"", "<?xml version", CONTENT_TEXT},
        {"13 bytes of \"<?xml versio\" and a control byte", "<?xml versio\x01", CONTENT_OTHER},
        {"\"<html>\" and binary bytes", Bytes("<html>", 20, '\x03'), CONTENT_TEXT},
        {"\"<html>\" and binary bytes, 12 in all", Bytes("<html>", 12, '\x03'), CONTENT_OTHER},
    };
    // Each case's description names it in a failure.
    for (const Case& c : cases)
        EXPECT_EQ(Detect(c.bytes), c.expected) << c.what;
}

TEST_F(CEditorBaseTest, ContentOfFilesAndByExtension)
{
    // Only the first 256 bytes count.
    WriteFile(dir.File("late-binary"), Bytes("text", 256, 'x') + "\x01\x02\xFF");
    // Bytes after the first 256 never count, so binary bytes placed after them still leave text.
    EXPECT_EQ(CEditorBase::DetectContentType(dir.File("late-binary"), ""), CONTENT_TEXT);
    WriteFile(dir.File("late-doctype"), Bytes("<?xml version=\"1.0\"?>", 256, ' ') +
                                            "<!DOCTYPE plist>");
    EXPECT_EQ(CEditorBase::DetectContentType(dir.File("late-doctype"), ""), CONTENT_TEXT);

    // A missing file or a folder with no extension gives "other"; with an extension, the extension
    // alone decides.
    EXPECT_EQ(CEditorBase::DetectContentType(dir.File("missing"), ""), CONTENT_OTHER);
    EXPECT_EQ(CEditorBase::DetectContentType(dir.Path(), ""), CONTENT_OTHER);
    const struct
    {
        const char* extension;
        ContentType expected;
    } extensions[] = {{"plist", CONTENT_PLIST}, {"bplist", CONTENT_PLIST}, {"gif", CONTENT_IMAGE},
                      {"sqlitedb", CONTENT_SQLITE}, {"html", CONTENT_TEXT}, {"PNG", CONTENT_OTHER}};
    for (const auto& e : extensions)
        EXPECT_EQ(CEditorBase::DetectContentType(dir.File("missing"), e.extension), e.expected)
            << e.extension;
}

TEST(CEditorBaseNames, SanitizeFileName)
{
    const struct
    {
        wxString key;
        wxString expected;
    } cases[] = {
        {"a/b:c", "a_b_c"},
        {"../x", ".._x"},
        {"\\*?\"<>|", "_______"},
        {wxString::FromUTF8("tab\there\nnul") + wxUniChar(0) + wxUniChar(0x7F) + wxUniChar(0x85),
         "tab_here_nul___"},
        {wxString::FromUTF8("caf\xC3\xA9 \xE2\x82\xAC"), wxString::FromUTF8("caf\xC3\xA9 \xE2\x82\xAC")},
        {"", ""},
        {wxString('k', 300), wxString('k', CEditorBase::kMaxNameBytes)},
        // Two bytes each: cut at a character, never inside one.
        {wxString(wxUniChar(0xE9), 300), wxString(wxUniChar(0xE9), CEditorBase::kMaxNameBytes / 2)},
        {wxString('k', 199) + wxUniChar(0x20AC), wxString('k', 199)},
    };
    // Path separators, reserved signs and control characters, including 0x7F and U+0085, become
    // '_'; other non-ASCII letters stay. The name is cut to kMaxNameBytes of UTF-8, so 199
    // one-byte letters plus a three-byte euro sign drop the whole euro sign.
    for (const auto& c : cases)
        EXPECT_EQ(CEditorBase::SanitizeFileName(c.key), c.expected) << c.key.utf8_string();
}

TEST_F(CEditorBaseTest, HandOverFilesArePrivateAndNeverShared)
{
    const std::string secret = "bytes of the value";
    wxString outerPath;
    {
        // The key is sanitized first, so the file is named "plistdata_a_b_c".
        HandOverFile outer(CEditorBase::SanitizeFileName("a/b:c"), secret.data(), secret.size());
        ASSERT_TRUE(outer.IsOk());
        outerPath = outer.Path();
        const wxString folder = HandOverFile::PrivateFolder();
        EXPECT_TRUE(folder.StartsWith(dir.Path() + "/"));
        EXPECT_EQ(outerPath, folder + "/plistdata_a_b_c");
        // The folder is for the owner only and the file is the owner's read-write only.
        EXPECT_EQ(ModeOf(folder), 0700u);
        EXPECT_EQ(ModeOf(outerPath), 0600u);
        EXPECT_EQ(ReadFile(outerPath), secret);

        // A nested hand-over of the same key gets a file of its own.
        HandOverFile inner("a_b_c", "x", 1);
        ASSERT_TRUE(inner.IsOk());
        EXPECT_NE(inner.Path(), outerPath);
        EXPECT_EQ(ReadFile(outerPath), secret);
        EXPECT_EQ(ReadFile(inner.Path()), "x");
    }
    // The file an earlier hand-over left is replaced, and a link planted
    // under that name is replaced as a link, never written through.
    WriteFile(dir.File("outside"), "keep");
    // The outer file is still on disk after its owner has gone, which this unlink needs.
    ASSERT_EQ(unlink(outerPath.fn_str()), 0);
    ASSERT_EQ(symlink(dir.File("outside").fn_str(), outerPath.fn_str()), 0);
    // The old name is reused, yet the planted link's target keeps "keep": the link is replaced,
    // not written through.
    HandOverFile again("a_b_c", "new", 3);
    ASSERT_TRUE(again.IsOk());
    EXPECT_EQ(again.Path(), outerPath);
    EXPECT_EQ(ReadFile(outerPath), "new");
    EXPECT_EQ(ReadFile(dir.File("outside")), "keep");

    wxMemoryBuffer back;
    // An emptied file reads back as zero bytes and still succeeds; after Remove, reading back
    // fails.
    WriteFile(again.Path(), "");
    EXPECT_TRUE(again.ReadBack(&back));
    EXPECT_EQ(back.GetDataLen(), 0u);
    again.Remove();
    EXPECT_FALSE(again.ReadBack(&back));

    // What is left goes with the private folder.
    const wxString folder = HandOverFile::PrivateFolder();
    // This file is never removed by itself; removing the folder takes it along, and the link's
    // outside target survives.
    HandOverFile left("left", "y", 1);
    HandOverFile::RemovePrivateFolder();
    EXPECT_FALSE(Exists(folder));
    EXPECT_TRUE(Exists(dir.File("outside")));
}

TEST_F(CEditorBaseTest, HandOverFailsWithoutTheTemporaryFolder)
{
    HandOverFile::SetBaseFolder(dir.File("no-such-folder"));
    // With no base folder the hand-over fails, yet it still reports the path it would have used.
    HandOverFile file("key", "x", 1);
    EXPECT_FALSE(file.IsOk());
    EXPECT_EQ(file.Path(), dir.File("no-such-folder/plistdata_key"));
}

TEST_F(CEditorBaseTest, EditFileSeesEveryChangeWithinTheSameSecond)
{
    const wxString path = dir.File("value");
    const struct
    {
        const char* what;
        std::function<void(const wxString&)> edit;
        bool changed;
    } cases[] = {
        {"closed without a change", nullptr, false},
        {"same size, same second, another nanosecond",
         [](const wxString& p) {
             const struct timespec t = MtimeOf(p);
             WriteFile(p, "ABCD");
             SameSecond(p, t);
         },
         true},
        {"another size, the very same time",
         [](const wxString& p) {
             const struct timespec t = MtimeOf(p);
             WriteFile(p, "abcde");
             SetMtime(p, t);
         },
         true},
        {"replaced by another file, same bytes and time",
         [](const wxString& p) {
             const struct timespec t = MtimeOf(p);
             WriteFile(p + ".new", "abcd");
             // A rename puts a new file under the old name, with the same bytes and time, and that
             // still counts as a change.
             ASSERT_EQ(rename((p + ".new").fn_str(), p.fn_str()), 0);
             SetMtime(p, t);
         },
         true},
        {"removed", [](const wxString& p) { wxRemoveFile(p); }, true},
    };
    for (const auto& c : cases) {
        WriteFile(path, "abcd");
        StandInEditor editor;
        editor.edit = c.edit;
        wxString name = "value.png";
        // EditFile returns whether the file changed and empties the name it is given.
        EXPECT_EQ(editor.EditFile(path, name, frame), c.changed) << c.what;
        EXPECT_EQ(name, "");
        EXPECT_EQ(editor.seenName, "") << "the side window gets an empty title";
    }

    StandInEditor editor;
    wxString name = "x";
    // An empty path opens no window and reports no change.
    EXPECT_FALSE(editor.EditFile("", name, frame));
    EXPECT_EQ(editor.seenName, "not opened");
}

namespace
{
template <class Window>
void ExpectWindow(const char* what, bool* loggingOn = nullptr)
{
    // Handles the next dialog: it checks the window's class and empty title, notes whether logging
    // was on while it showed, and cancels it.
    DialogAnswerer::Get().ExpectDialog(what, [what, loggingOn](wxDialog* dialog) -> int {
        EXPECT_NE(dynamic_cast<Window*>(dialog), nullptr)
            << what << ": another window, titled " << dialog->GetTitle().utf8_string();
        EXPECT_EQ(dialog->GetTitle(), "") << what;
        if (loggingOn)
            *loggingOn = wxLog::IsEnabled();
        return wxID_CANCEL;
    });
}
}

TEST_F(CEditorBaseTest, EachContentOpensItsWindowAndFailedProbesStayQuiet)
{
    wxImage picture(20, 10);
    ASSERT_TRUE(picture.SaveFile(dir.File("picture"), wxBITMAP_TYPE_PNG));
    {
        wxSQLite3Database db;
        db.Open(dir.File("database"));
        db.ExecuteUpdate("CREATE TABLE t (x)");
        db.Close();
    }
    WriteFile(dir.File("text"), "plain words\n");
    WriteFile(dir.File("binary"), std::string("\x01\x02\x03\xFF", 4));
    WriteFile(dir.File("empty"), "");
    WriteFile(dir.File("bplist"), Bytes("bplist00", 40, '\0'));
    {
        CPlistXml converter;
        ASSERT_TRUE(converter.SaveFile(dir.File("plist"), SamplePlistXml().data(),
                                       SamplePlistXml().size(), PLIST_FILE_BINARY));
    }
    // A PNG signature followed by bytes that describe no image.
    WriteFile(dir.File("broken-picture"), Bytes(kPng, 64, '\x07'));
    // 162 bytes that would take the decoder 900 MB.
    WriteFile(dir.File("huge-picture"),
              CraftedImages::ZeroJpeg(10000, 10000, true, {{1, 1}, {1, 1}, {1, 1}}));
    WriteFile(dir.File("broken-database"), Bytes(std::string("SQLite format 3\0", 16), 600, '\x07'));

    // Each file gets a fresh launcher, and the name "value.png" shows that the content, not the
    // extension, picks the window.
    const auto open = [&](const wxString& file) {
        CEditorBase launcher;
        // A name with an extension: the content decides, not the name.
        wxString name = "value.png";
        return launcher.EditFile(dir.File(file), name, frame);
    };
    // Collects toolkit messages for the whole test; they are checked to be empty after the failed
    // probes.
    LogCollector log;
    bool loggingOn = false;

    // Each expectation is queued before the open it answers, so they must stay in the same order
    // as the opens.
    ExpectWindow<TextEditorDialog>("text editor", &loggingOn);
    EXPECT_FALSE(open("text"));
    EXPECT_TRUE(loggingOn) << "save failures must reach the user";
    // One byte over the text editor's line limit: its message comes first, then the hex editor.
    WriteFile(dir.File("long-line"), std::string(CMyTextEditor::kMaxLineBytes + 1, 'j'));
    Dialogs().ExpectMessage(wxID_OK, "the text editor's word about the long line");
    ExpectWindow<HexEditorDialog>("hex editor for a text with a line too long to edit");
    open("long-line");
    ExpectWindow<imageViewerDialog>("image viewer");
    open("picture");
    ExpectWindow<CDbEditorDlg>("database viewer");
    open("database");
    ExpectWindow<HexEditorDialog>("hex editor on bytes", &loggingOn);
    open("binary");
    EXPECT_TRUE(loggingOn);
    ExpectWindow<HexEditorDialog>("hex editor on an empty file");
    open("empty");
    ExpectWindow<TavrelDialog>("nested editor on a binary property list");
    open("plist");
    // Bytes that only begin like one: the converter says so, the hex editor
    // shows them.
    Dialogs().ExpectMessage(wxID_OK, "the converter's \"Invalid plist.\"");
    ExpectWindow<HexEditorDialog>("hex editor on a damaged binary property list");
    open("bplist");
    EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.\nIts trailer gives the offsets of its objects a size of 0 bytes.");

    Dialogs().ExpectMessage(wxID_OK, "the image viewer's own word");
    ExpectWindow<HexEditorDialog>("hex editor for an image whose size cannot be read");
    open("broken-picture");
    EXPECT_EQ(Dialogs().LastMessage(), "The image cannot be shown: its size cannot be read.");
    Dialogs().ExpectMessage(wxID_OK, "the image viewer's own word");
    ExpectWindow<HexEditorDialog>("hex editor for an image too large to decode");
    open("huge-picture");
    EXPECT_EQ(Dialogs().LastMessage(), "The image is too large to show: 10000 x 10000 pixels.");
    EXPECT_EQ(log.text.utf8_string(), "") << "a failed probe shows no toolkit error";
    Dialogs().ExpectMessage(wxID_OK, "the database viewer's own error");
    ExpectWindow<HexEditorDialog>("hex editor for a database that does not open");
    open("broken-database");
    // The database error is the second-last dialog shown; the hex editor follows it.
    EXPECT_EQ(Dialogs().Shown().at(Dialogs().Shown().size() - 2).title, "Database Error");
    EXPECT_EQ(log.text.utf8_string(), "");
}
