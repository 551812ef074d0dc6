// The text editor side window: faithful load and save, read-only protection
// of bytes that are no plain text, the close prompt, export, find.
#include "CMyTextEditor.h"
#include "KeyInput.h"
#include "TavrelIds.h"
#include "SideWindowTest.h"
#include "TextBytesCheck.h"
#include "TextEditorDialog.h"

#include <wx/fdrepdlg.h>
#include <wx/filename.h>
#include <wx/filedlg.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <sys/stat.h>

using namespace TestSupport;

namespace
{
// The fixture used by every editor test below: the helpers write fixture files into the test's
// folder `dir`, deliver commands the way menus and keys would, and drive real input through
// wxUIActionSimulator, waiting for it to arrive.
class TextEditorTest : public SideWindowTest
{
protected:
    // Cases in a loop reuse one name, so each call overwrites the previous case's file and the
    // path stays the same.
    wxString Fixture(const wxString& name, const std::string& bytes)
    {
        const wxString path = dir.File(name);
        WriteFile(path, bytes);
        return path;
    }

    // ProcessWindowEvent runs the handlers synchronously, so the command's effect (a save, a
    // close, an opened dialog) is visible when Send returns; the event object is set so handlers
    // that check the source see the window.
    static void Send(wxWindow& window, int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(&window);
        window.ProcessWindowEvent(command);
    }

    // Types `text` at the end of the text, as the user would.
    static void AppendLine(CMyTextEditor& editor, const wxString& text)
    {
        // DocumentEnd comes first because the caret sits at the start after a load; NewLine writes
        // the document's own line end, which is why the CR LF case below expects "added\r\n" and
        // the CR case "added\r".
        editor.DocumentEnd();
        editor.AddText(text);
        editor.NewLine();
    }

    // Processes events until `done` holds, for at most half a second: the
    // simulated input travels through the X server.
    static void WaitFor(const std::function<bool()>& done)
    {
        // The condition is checked before each round, so one that already holds costs no sleep; on
        // timeout the loop just ends and the caller's EXPECT reports the failure.
        for (int i = 0; i < 50 && !done(); ++i) {
            wxMilliSleep(10);
            Pump(1);
        }
    }

    // ASSERT_NE in a void helper returns from the helper only, so a missing button skips the click
    // while the test goes on and fails on its later checks.
    static void Click(wxUIActionSimulator& sim, wxWindow* button)
    {
        ASSERT_NE(button, nullptr);
        // The pointer goes to the button's centre in screen coordinates, and the pump lets the
        // move be handled before the press.
        sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
        Pump();
        sim.MouseClick();
    }
};
}

TEST_F(TextEditorTest, FindDialogWorksInsideTheModalWindow)
{
    const wxString path = Fixture("find.txt", "alpha beta gamma\nbeta again\n");
    TextEditorDialog window(frame);
    window.LoadFile(path, "find.txt");
    CMyTextEditor& editor = *window.GetEditor();
    // The lambda runs inside the modal loop; the document stays unmodified, so the final cancel
    // command ends the loop without a close prompt.
    RunModal(window, [&] {
        Pump();
        Send(window, wxID_FIND);
        wxFindReplaceDialog* find = editor.FindDialog();
        ASSERT_NE(find, nullptr);
        Pump();
        wxTextCtrl* field = SearchField(find);
        ASSERT_NE(field, nullptr);
        field->SetFocus();
        Pump();

        // The keys reach the dialog, not the document behind it.
        wxUIActionSimulator sim;
        sim.Text("gamma");
        WaitFor([&] { return field->GetValue() == "gamma"; });
        EXPECT_EQ(field->GetValue(), "gamma");
        // The text must be unchanged: the typed keys went to the search field, not to the editor.
        EXPECT_EQ(editor.GetText(), "alpha beta gamma\nbeta again\n");

        // Its Find button searches this editor, and Cancel closes it.
        Click(sim, find->FindWindow(wxID_FIND));
        WaitFor([&] { return !editor.GetSelectedText().empty(); });
        EXPECT_EQ(editor.GetSelectedText(), "gamma");
        Click(sim, find->FindWindow(wxID_CANCEL));
        WaitFor([&] { return editor.FindDialog() == nullptr; });
        EXPECT_EQ(editor.FindDialog(), nullptr);

        Send(window, wxID_CANCEL);
    });
}

TEST_F(TextEditorTest, EditAndSaveKeepLineEndsAndByteOrderMark)
{
    // The three UTF-8 byte-order mark bytes; the loader keeps them out of the text, yet the save
    // writes them back, as the expected output shows.
    const std::string bom = "\xEF\xBB\xBF";
    const struct
    {
        const char* what;
        std::string bytes;
        int eolMode;
        std::string saved;
    } cases[] = {
        {"CR LF with a byte-order mark", bom + "line one\r\nline two\r\n", wxSTC_EOL_CRLF,
         bom + "line one\r\nline two\r\nadded\r\n"},
        {"LF, UTF-8 beyond ASCII", "gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC\n", wxSTC_EOL_LF,
         "gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC\nadded\n"},
        {"CR only", "a\rb\r", wxSTC_EOL_CR, "a\rb\radded\r"},
    };
    // Each case gets its own dialog, so the line-end mode and modified state of one case cannot
    // carry over to the next.
    for (const auto& c : cases) {
        const wxString path = Fixture("text.txt", c.bytes);
        TextEditorDialog window(frame);
        window.LoadFile(path, "text.txt");
        CMyTextEditor& editor = *window.GetEditor();
        EXPECT_FALSE(editor.IsProtected()) << c.what;
        EXPECT_EQ(editor.GetEOLMode(), c.eolMode) << c.what;
        EXPECT_FALSE(editor.GetText().StartsWith(wxString::FromUTF8(bom.c_str()))) << c.what;
        EXPECT_FALSE(editor.IsModified()) << c.what;
        // The load itself is not an undoable step, and the document starts at its save point.
        EXPECT_FALSE(editor.CanUndo()) << c.what;

        AppendLine(editor, "added");
        EXPECT_TRUE(editor.IsModified()) << c.what;
        Send(window, wxID_SAVE);
        EXPECT_FALSE(editor.IsModified()) << c.what;
        EXPECT_EQ(ReadFile(path), c.saved) << c.what;
    }
}

TEST_F(TextEditorTest, SaveToolFollowsTheModifiedState)
{
    const wxString path = Fixture("notes.txt", "notes\n");
    TextEditorDialog window(frame);
    window.LoadFile(path, "notes.txt");
    window.Show();
    wxToolBar* tools = window.GetToolBar();
    // UpdateWindowUI runs the update-UI handlers at once, so the tool's state reflects the
    // modified flag now rather than at the next idle time.
    const auto saveEnabled = [&] {
        tools->UpdateWindowUI();
        return tools->GetToolEnabled(wxID_SAVE);
    };
    EXPECT_FALSE(saveEnabled());
    AppendLine(*window.GetEditor(), "more");
    EXPECT_TRUE(saveEnabled());
    Send(window, wxID_SAVE);
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(ReadFile(path), "notes\nmore\n");
}

// SaveAs writes a copy without taking over its name or clearing the modified flag; a later Save
// still goes to the loaded file.
TEST_F(TextEditorTest, SaveAsLeavesTheDocumentModifiedAndSaveWritesTheLoadedFile)
{
    const wxString path = Fixture("a.txt", "first\n");
    CMyTextEditor editor(frame);
    editor.InitializeStyles();
    ASSERT_TRUE(editor.LoadFile(path));
    AppendLine(editor, "second");

    ASSERT_TRUE(editor.SaveAs(dir.File("b.txt")));
    EXPECT_EQ(ReadFile(dir.File("b.txt")), "first\nsecond\n");
    EXPECT_TRUE(editor.IsModified());
    EXPECT_EQ(ReadFile(path), "first\n");

    ASSERT_TRUE(editor.Save());
    EXPECT_EQ(ReadFile(path), "first\nsecond\n");
    EXPECT_EQ(editor.GetFileName(), path);
}

TEST_F(TextEditorTest, AFileTheUserMadeReadOnlyIsNotReplaced)
{
    const wxString path = Fixture("a.txt", "first\n");
    CMyTextEditor editor(frame);
    editor.InitializeStyles();
    ASSERT_TRUE(editor.LoadFile(path));
    AppendLine(editor, "second");
    // The folder is opened to everyone so the ordinary user could create and rename files in it;
    // the refusal then comes from the file's own 0444 mode alone.
    chmod(dir.Path().fn_str(), 0777);
    chmod(path.fn_str(), 0444);

    // Run as an ordinary user because root ignores permission bits; the lambda must see SaveAs
    // fail and report the read-only error.
    EXPECT_TRUE(RunAsOrdinaryUser(
        [&] { return !editor.SaveAs(path) && editor.LastWrite().error == FileWriter::Error::ReadOnly; }));
    EXPECT_EQ(ReadFile(path), "first\n");
    // Back to 0700, the folder's mode before this test.
    chmod(dir.Path().fn_str(), 0700);
}

TEST_F(TextEditorTest, SaveKeepsLinksAndSaysWhyItFails)
{
    const wxString real = Fixture("real.txt", "first\n");
    const wxString link = dir.File("link.txt");
    // The symlink must stay a link after the save, and the hard link `twin.txt` shares the file's
    // contents, so seeing the new text through the twin shows the save wrote into the existing
    // file rather than replacing it with a new one.
    ASSERT_EQ(symlink(real.fn_str(), link.fn_str()), 0);
    ASSERT_EQ(::link(real.fn_str(), dir.File("twin.txt").fn_str()), 0);
    TextEditorDialog window(frame);
    window.LoadFile(link, "link.txt");
    AppendLine(*window.GetEditor(), "second");
    Send(window, wxID_SAVE);
    struct stat st;
    // lstat does not follow the link, so this checks the link itself survived.
    ASSERT_EQ(lstat(link.fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(dir.File("twin.txt")), "first\nsecond\n");

    // Another program put a folder where the file was.
    AppendLine(*window.GetEditor(), "third");
    ASSERT_TRUE(wxRemoveFile(real));
    ASSERT_EQ(mkdir(real.fn_str(), 0755), 0);
    // Queues OK as the answer to the error box the failing save shows; LastMessage then gives that
    // box's text.
    Dialogs().ExpectMessage(wxID_OK);
    Send(window, wxID_SAVE);
    EXPECT_EQ(Dialogs().LastMessage(),
              "The file could not be saved.\nThe path names a folder or a device, not a file.");
    EXPECT_TRUE(window.GetEditor()->IsModified());
}

TEST_F(TextEditorTest, SaveWithoutAFileReportsFailure)
{
    CMyTextEditor editor(frame);
    editor.InitializeStyles();
    // An unmodified editor with no file counts as saved; once text is typed, having no file to
    // write to is a failure, and the text stays modified.
    EXPECT_TRUE(editor.Save()) << "nothing to save";
    editor.AddText("typed into an empty editor");
    EXPECT_FALSE(editor.Save());
    EXPECT_TRUE(editor.IsModified());

    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_FALSE(editor.LoadFile(dir.File("missing.txt")));
    EXPECT_EQ(Dialogs().LastMessage(), "File doesn't exists.");
    EXPECT_FALSE(editor.LoadFile(""));
}

TEST_F(TextEditorTest, BytesThatAreNoPlainTextAreShownReadOnlyAndNeverChanged)
{
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"NUL byte", std::string("abc\0def\n", 8)},
        {"Latin-1 byte", "caf\xE9\n"},
        {"overlong encoding", "a\xC0\xAF"},
        {"surrogate", "a\xED\xA0\x80"},
        {"cut-off sequence at the end", "euro \xE2\x82"},
        {"UTF-16 with byte-order mark", std::string("\xFF\xFEh\0i\0", 6)},
    };
    for (const auto& c : cases) {
        const wxString path = Fixture("value", c.bytes);
        const FileStamp before = StampOf(path);
        {
            TextEditorDialog window(frame);
            window.LoadFile(path, "value");
            CMyTextEditor& editor = *window.GetEditor();
            EXPECT_TRUE(editor.IsProtected()) << c.what;
            EXPECT_TRUE(editor.GetReadOnly()) << c.what;
            EXPECT_TRUE(window.GetTitle().Contains("read-only")) << c.what;

            // Typing, cutting the whole selection and saving are all refused on protected bytes,
            // which is why the document is still unmodified afterwards.
            AppendLine(editor, "typing changes nothing");
            editor.SetSelection(0, editor.GetLength());
            Send(window, wxID_CUT);
            Send(window, wxID_SAVE);
            EXPECT_FALSE(editor.IsModified()) << c.what;

            // The control holds the very bytes: an export is an exact copy.
            ASSERT_TRUE(editor.SaveAs(dir.File("copy"))) << c.what;
            EXPECT_EQ(ReadFile(dir.File("copy")), c.bytes) << c.what;

            // Closing asks nothing.
            EXPECT_EQ(RunModal(window, [&] { Send(window, wxID_CANCEL); }), wxID_CANCEL);
        }
        EXPECT_EQ(StampOf(path), before) << c.what;
    }
}

TEST_F(TextEditorTest, ClosePromptYesNoCancel)
{
    const wxString path = Fixture("doc.txt", "original\n");
    const FileStamp before = StampOf(path);

    // Unchanged: Ctrl+Q's command closes at once, without a question.
    {
        TextEditorDialog window(frame);
        window.LoadFile(path, "doc.txt");
        EXPECT_EQ(RunModal(window, [&] { Send(window, wxID_CANCEL); }), wxID_CANCEL);
    }
    // Cancel keeps the window and the text; No closes without writing.
    {
        TextEditorDialog window(frame);
        window.LoadFile(path, "doc.txt");
        AppendLine(*window.GetEditor(), "unsaved");
        RunModal(window, [&] {
            // The queued Cancel answers the close prompt, so the window must stay modal with the
            // unsaved line still in place.
            Dialogs().ExpectMessage(wxID_CANCEL);
            Send(window, wxID_CANCEL);
            EXPECT_TRUE(window.IsModal());
            EXPECT_EQ(Dialogs().Shown().back().title, "Text Editor");
            EXPECT_EQ(window.GetEditor()->GetText(), "original\nunsaved\n");

            Dialogs().ExpectMessage(wxID_NO);
            window.Close(); // the close box asks the same
        });
    }
    EXPECT_EQ(StampOf(path), before);

    // Yes saves, then closes.
    {
        TextEditorDialog window(frame);
        window.LoadFile(path, "doc.txt");
        AppendLine(*window.GetEditor(), "saved");
        RunModal(window, [&] {
            Dialogs().ExpectMessage(wxID_YES);
            Send(window, wxID_CANCEL);
        });
    }
    EXPECT_EQ(ReadFile(path), "original\nsaved\n");
}

TEST_F(TextEditorTest, YesWithAFailingSaveKeepsTheWindowOpen)
{
    // A folder of its own, separate from `dir`, so removing it whole leaves the other fixtures
    // alone.
    TempDir folder;
    const wxString path = folder.File("doc.txt");
    WriteFile(path, "text\n");
    TextEditorDialog window(frame);
    window.LoadFile(path, "doc.txt");
    AppendLine(*window.GetEditor(), "precious");
    wxFileName::Rmdir(folder.Path(), wxPATH_RMDIR_RECURSIVE); // nowhere to save to now

    RunModal(window, [&] {
        // Two answers in order: Yes to the close prompt, then OK to the error box the failed save
        // raises.
        Dialogs().ExpectMessage(wxID_YES);
        Dialogs().ExpectMessage(wxID_OK);
        Send(window, wxID_CANCEL);
        EXPECT_EQ(Dialogs().LastMessage(), "The file could not be saved.\nThe folder does not exist.");
        EXPECT_TRUE(window.IsModal());
        EXPECT_EQ(window.GetEditor()->GetText(), "text\nprecious\n");

        // No is the way out: the window closes with the text unsaved.
        Dialogs().ExpectMessage(wxID_NO);
        Send(window, wxID_CANCEL);
    });
}

TEST_F(TextEditorTest, ExportOffersTheExtensionAndWritesACopy)
{
    const struct
    {
        const char* what;
        wxString path;
        const char* wildcard;
    } cases[] = {
        {"text file", dir.File("notes.txt"), "(*.txt)|*.txt"},
        {"no dot at all", "/tmp/tavrel-nodot-" + wxString::Format("%d", int(getpid())),
         "(*)|*"},
    };
    for (const auto& c : cases) {
        // The file uses CR LF, so the appended line is exported as "edit\r\n".
        WriteFile(c.path, "body\r\n");
        TextEditorDialog window(frame);
        window.LoadFile(c.path, "");
        AppendLine(*window.GetEditor(), "edit");
        // The handler stands in for the user: it checks the offered filter and title, picks the
        // target path and confirms.
        Dialogs().ExpectDialog("export", [&](wxDialog* d) {
            auto* files = static_cast<wxFileDialog*>(d);
            EXPECT_EQ(files->GetWildcard(), c.wildcard) << c.what;
            EXPECT_EQ(files->GetMessage(), "Export to");
            files->SetPath(dir.File("exported"));
            return wxID_OK;
        });
        Send(window, wxID_SAVEAS);
        EXPECT_EQ(ReadFile(dir.File("exported")), "body\r\nedit\r\n") << c.what;
        EXPECT_EQ(ReadFile(c.path), "body\r\n") << c.what;
        // Export, like SaveAs, leaves the document modified, and the loaded file keeps its old
        // bytes.
        EXPECT_TRUE(window.GetEditor()->IsModified());
        wxRemoveFile(c.path);
    }
}

TEST_F(TextEditorTest, MissingFileKeepsTheEmptyEditorAndTheDefaultTitle)
{
    TextEditorDialog window(frame);
    EXPECT_EQ(window.GetTitle(), "Text Editor for Windows");
    EXPECT_EQ(window.GetName(), "textEditor");
    EXPECT_EQ(window.GetSize(), wxSize(645, 526));
    Dialogs().ExpectMessage(wxID_OK);
    // A missing file shows the message and leaves the title and the empty text as they were.
    window.LoadFile(dir.File("missing.txt"), "missing.txt");
    EXPECT_EQ(Dialogs().LastMessage(), "File doesn't exists.");
    EXPECT_EQ(window.GetTitle(), "Text Editor for Windows");
    EXPECT_TRUE(window.GetEditor()->GetText().empty());
}

TEST_F(TextEditorTest, PlainTextWithoutColouringAndWithTheWideNumberMargin)
{
    const wxString path = Fixture("doc.xml", "<?xml version=\"1.0\"?>\n<a>\n  <b/>\n</a>\n");
    TextEditorDialog window(frame);
    window.LoadFile(path, "doc.xml");
    CMyTextEditor& editor = *window.GetEditor();
    window.Show();
    Pump();
    EXPECT_NE(editor.GetLexer(), wxSTC_LEX_XML);
    EXPECT_EQ(editor.GetStyleAt(3), 0);
    EXPECT_EQ(editor.GetFoldLevel(1) & wxSTC_FOLDLEVELHEADERFLAG, 0);
    // Five lines, yet the margin is as wide as "_99999", the narrowest it gets.
    EXPECT_EQ(editor.GetMarginWidth(0), editor.TextWidth(wxSTC_STYLE_LINENUMBER, "_99999"));

    // The clear command deletes the selection; the delete id is not ours.
    editor.SetSelection(0, 5);
    // The editor leaves wxID_DELETE alone: text and selection are unchanged, and only wxID_CLEAR
    // deletes the selection.
    Send(editor, wxID_DELETE);
    EXPECT_TRUE(editor.GetText().StartsWith("<?xml"));
    EXPECT_EQ(editor.GetSelectedText(), "<?xml");
    Send(editor, wxID_CLEAR);
    EXPECT_TRUE(editor.GetText().StartsWith(" version")) << editor.GetText();
    // Undo and redo are sent to the dialog, which passes them to the editor.
    Send(window, wxID_UNDO);
    EXPECT_TRUE(editor.GetText().StartsWith("<?xml"));
    Send(window, wxID_REDO);
    EXPECT_TRUE(editor.GetText().StartsWith(" version"));
}

TEST_F(TextEditorTest, PositionAndSizePersistUnderItsName)
{
    {
        TextEditorDialog window(frame);
        // The window is destroyed at the end of the scope; the next dialog takes the size stored
        // under the same name.
        window.SetSize(30, 40, 520, 410);
    }
    TextEditorDialog again(frame);
    EXPECT_EQ(again.GetSize(), wxSize(520, 410));
}

TEST_F(TextEditorTest, FilesLargerThanOneReadLoadWhole)
{
    // Each file straddles the loader's piece boundary with what it checks,
    // after lines of 'a' the editor can take (`bytes` of them, the last
    // ending in LF).
    const size_t chunk = CMyTextEditor::kLoadChunk;
    const std::string bom = "\xEF\xBB\xBF";
    // Builds exactly `bytes` bytes from 100-byte lines (99 'a' plus LF) and a shorter last line;
    // for 250 it makes two full lines, then 49 'a' and LF. `bytes` must be at least 1.
    const auto lines = [](size_t bytes) {
        std::string text;
        while (text.size() + 100 < bytes)
            text += std::string(99, 'a') + "\n";
        return text + std::string(bytes - text.size() - 1, 'a') + "\n";
    };
    const struct
    {
        const char* what;
        std::string bytes;
        bool loads;
        bool plain;
        int eolMode;
    } cases[] = {
        {"a euro sign and a CR LF across the boundary",
         bom + "first\r\n" + lines(chunk - 11) + "\xE2\x82\xAC\r\nnext\r\n", true, true,
         wxSTC_EOL_CRLF},
        {"an invalid byte after the first piece", lines(chunk + 10) + "\xFF\n", true, false,
         wxSTC_EOL_LF},
        // Short in the first piece, too long with the second.
        {"a line too long across the boundary",
         lines(chunk - 10) + std::string(CMyTextEditor::kMaxLineBytes + 1, 'b') + "\n", false, true,
         wxSTC_EOL_LF},
    };
    for (const auto& c : cases) {
        const wxString path = Fixture("big.txt", c.bytes);
        CMyTextEditor editor(frame);
        editor.InitializeStyles();
        ASSERT_EQ(editor.LoadFile(path), c.loads) << c.what;
        EXPECT_EQ(editor.LineTooLong(), !c.loads) << c.what;
        // GetTextRaw gives the control's bytes, compared unconverted with the file.
        const std::string shown(editor.GetTextRaw().data(), editor.GetTextRaw().length());
        if (c.loads) {
            // The shown text may lack the leading byte-order mark, which the loader keeps out of
            // the text.
            EXPECT_TRUE(shown == c.bytes || bom + shown == c.bytes) << c.what;
            EXPECT_EQ(editor.IsProtected(), !c.plain) << c.what;
            EXPECT_EQ(editor.GetEOLMode(), c.eolMode) << c.what;
        } else {
            // A refused file leaves the editor empty, with nothing to undo.
            EXPECT_EQ(shown, "") << c.what;
        }
        EXPECT_FALSE(editor.CanUndo()) << c.what;
        EXPECT_FALSE(editor.IsModified()) << c.what;
    }
}

TEST_F(TextEditorTest, ALongFileWidensTheLineNumberMargin)
{
    // 123456 line feeds make 123457 lines, six digits, hence "_999999".
    const wxString path = Fixture("lines.txt", std::string(123456, '\n'));
    TextEditorDialog window(frame);
    window.LoadFile(path, "lines.txt");
    CMyTextEditor& editor = *window.GetEditor();
    EXPECT_EQ(editor.GetMarginWidth(0), editor.TextWidth(wxSTC_STYLE_LINENUMBER, "_999999"));
    EXPECT_EQ(editor.LineNumberMarginWidth(), editor.GetMarginWidth(0));
}

// The longest line the editor takes is edited with real keys; a longer one
// is refused with a word, for the launcher to show it in the hex editor.
TEST_F(TextEditorTest, ALineTooLongToEditIsRefusedWithAWord)
{
    const size_t limit = CMyTextEditor::kMaxLineBytes;
    {
        TextEditorDialog window(frame);
        const std::string line(limit, 'a');
        // "short\n" is 6 bytes, so the long line starts at position 6 and `middle` lies half way
        // along it.
        ASSERT_TRUE(window.LoadFile(Fixture("limit.txt", "short\n" + line + "\r\n"), "limit.txt"));
        window.Show();
        CMyTextEditor& editor = *window.GetEditor();
        const int middle = int(6 + limit / 2);
        editor.GotoPos(middle);
        const int length = editor.GetLength();
        // A real key press of unshifted X types 'x'; the wait ends once the length grows.
        EXPECT_TRUE(PressKey(&editor, 'X', wxMOD_NONE, [&] { return editor.GetLength() > length; }));
        EXPECT_EQ(editor.GetCharAt(middle), 'x');
        EXPECT_EQ(editor.GetCurrentPos(), middle + 1);
        // SetSavePoint clears the modified flag, so the window is destroyed at the end of the
        // scope with no unsaved text.
        editor.SetSavePoint();
    }
    Dialogs().ExpectMessage(wxID_OK, "the word about the long line");
    TextEditorDialog window(frame);
    // One byte over the limit, with no final line end, is refused.
    EXPECT_FALSE(window.LoadFile(Fixture("long.txt", "short\r\n" + std::string(limit + 1, 'a')), "long.txt"));
    EXPECT_EQ(Dialogs().LastMessage(),
              "The text has a line of more than 64 KB, too long for the text editor: the hex editor "
              "shows it.");
    // After the refusal neither text nor file name is kept.
    EXPECT_EQ(window.GetEditor()->GetLength(), 0);
    EXPECT_EQ(window.GetEditor()->GetFileName(), "");
}

TEST(TextBytesCheckTest, SameVerdictWhereverTheBytesAreCut)
{
    // FirstLineEnd reports -1 when the bytes hold no line end; LongestLine counts bytes without
    // the line end, so "a\r\nbc\n" gives 2 and the two-, three- and four-byte case gives 2 + 2 + 3
    // + 4 = 11.
    const int none = -1;
    const struct
    {
        const char* what;
        std::string bytes;
        bool plain;
        int lineEnd;
        size_t longestLine;
    } cases[] = {
        {"empty", "", true, none, 0},
        {"one line", "abc", true, none, 3},
        {"CR LF", "a\r\nbc\n", true, wxSTC_EOL_CRLF, 2},
        {"CR", "abc\rb\n", true, wxSTC_EOL_CR, 3},
        {"LF before CR LF", "a\nb\r\n", true, wxSTC_EOL_LF, 1},
        {"CR at the very end", "ends\r", true, wxSTC_EOL_CR, 4},
        {"two, three and four bytes", "gr\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\n", true,
         wxSTC_EOL_LF, 11},
        {"NUL byte", std::string("a\0b\r\n", 5), false, wxSTC_EOL_CRLF, 3},
        {"overlong two bytes", "\xC0\xAF", false, none, 2},
        {"overlong three bytes", "\xE0\x80\xAF", false, none, 3},
        {"surrogate", "\xED\xA0\x80", false, none, 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, none, 4},
        {"cut off at the end", "euro \xE2\x82", false, none, 7},
        {"stray continuation byte", "a\x80", false, none, 2},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false, none, 5},
        {"Latin-1", "caf\xE9\n", false, wxSTC_EOL_LF, 4},
    };
    for (const auto& c : cases) {
        // `cuts` must rise: each piece runs from the previous cut to this one, and the rest after
        // the last cut is fed as a final piece.
        const auto check = [&](const std::vector<size_t>& cuts, const std::string& how) {
            // Each piece in a buffer of its own, as the reader hands them over.
            TextBytesCheck bytes;
            size_t from = 0;
            for (size_t cut : cuts) {
                const std::string piece = c.bytes.substr(from, cut - from);
                bytes.Feed(piece.data(), piece.size());
                from = cut;
            }
            const std::string rest = c.bytes.substr(from);
            bytes.Feed(rest.data(), rest.size());
            // Finish settles what a piece's end left open, such as a CR that a LF in the next
            // piece might have followed, or a cut-off sequence.
            bytes.Finish();
            EXPECT_EQ(bytes.IsPlainText(), c.plain) << c.what << how;
            EXPECT_EQ(bytes.FirstLineEnd(), c.lineEnd) << c.what << how;
            EXPECT_EQ(bytes.LongestLine(), c.longestLine) << c.what << how;
        };
        check({}, " whole");
        std::vector<size_t> everyByte;
        // Cuts run from 0 to the full size inclusive, so empty first and last pieces are fed too.
        for (size_t at = 0; at <= c.bytes.size(); ++at) {
            check({at}, " cut at " + std::to_string(at));
            everyByte.push_back(at);
        }
        // Every offset as a cut feeds one byte per piece, framed by an empty piece at each end.
        check(everyByte, " byte by byte");
    }
}
