// The main window: form, documents, recent files, the two views and closing.
#include "CMyEditor.h"
#include "CMyTreeList.h"
#include "CPlistXml.h"
#include "KeyInput.h"
#include "PlistDepth.h"
#include "PlistFixtures.h"
#include "Plistlib.h"
#include "SettingsStore.h"
#include "TavrelFrame.h"
#include "TavrelIds.h"
#include "TestSupport.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/weakref.h>

#include <sys/stat.h>

using namespace TestSupport;

namespace
{
const std::string& kXml = SamplePlistXml();

class TavrelFrameTest : public GuiTest
{
protected:
    void SetUp() override
    {
        SettingsStore::Create();
        // Every test starts without the history of the one before.
        g_config->DeleteGroup("/Recent File List");
        Open();
    }
    void TearDown() override
    {
        if (frame) {
            frame->GetEditor()->SetSavePoint();
            frame->Destroy();
        }
        Pump();
        SettingsStore::Destroy();
        GuiTest::TearDown();
    }

    void Open()
    {
        frame = new TavrelFrame(nullptr);
        frame->LoadRecentFiles();
        frame->Show();
        Pump();
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame.get());
        frame->GetEventHandler()->ProcessEvent(event);
        Pump();
    }

    // Closes the window as its close box does; true when it went.
    bool Close()
    {
        frame->Close();
        Pump();
        return !frame;
    }

    void ShowPage(int page)
    {
        frame->GetNotebook()->SetSelection(page);
        Pump();
    }

    // The whole text, zero bytes included.
    std::string Text()
    {
        const wxCharBuffer text = frame->GetEditor()->GetTextRaw();
        return std::string(text.data(), text.length());
    }

    // Types a blank at the end of the text and presses Ctrl+S, as a user
    // saves a change; true once `done` holds.
    bool EditAtEndAndPressSave(const std::function<bool()>& done)
    {
        CMyEditor* editor = frame->GetEditor();
        editor->DocumentEnd();
        TypeText(editor, " ");
        EXPECT_TRUE(editor->IsModified()) << "typing did not reach the text";
        return PressKey(editor, 'S', wxMOD_CONTROL, done);
    }

    // Presses Ctrl+S after an edit and expects a message; true when one came.
    bool EditAndSaveShowsAMessage()
    {
        Dialogs().ExpectMessage(wxID_OK);
        return EditAtEndAndPressSave([this] { return !Dialogs().Shown().empty(); });
    }

    wxString WriteXml(const wxString& name, const std::string& bytes = kXml)
    {
        WriteFile(dir.File(name), bytes);
        return dir.File(name);
    }

    // Opens a file and changes it.
    wxString OpenModified(const wxString& name = "a.plist")
    {
        const wxString path = WriteXml(name);
        EXPECT_TRUE(frame->OpenFile(path));
        frame->GetEditor()->AppendText(" ");
        return path;
    }

    TempDir dir;
    wxWeakRef<TavrelFrame> frame;
};

const char* kPrompt = "The file has changed.\nDo you want to save the changes?";
}

TEST_F(TavrelFrameTest, FormLayout)
{
    EXPECT_EQ(frame->GetTitle(), "Tavrel for Windows");
    EXPECT_EQ(frame->GetName(), "frame");
    frame->SetSize(300, 200);
    Pump();
    EXPECT_GE(frame->GetSize().x, 640);
    EXPECT_GE(frame->GetSize().y, 480);

    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_EQ(bar->GetMenuLabel(3), "&Help");

    const struct
    {
        int id;
        const char* label;
        const char* help;
        wxItemKind kind;
    } items[] = {
        {wxID_NEW, "&New\tCTRL+N", "Create a new plist document.", wxITEM_NORMAL},
        {wxID_SAVEAS, "Save &As", "Save the active document with a new name.", wxITEM_NORMAL},
        {ID_QUIT, "&Quit\tAlt+F4", "Quit the application", wxITEM_NORMAL},
        {wxID_REDO, "&Redo\tCTRL+SHIFT+Z", "Redo the priviously undone action.", wxITEM_NORMAL},
        {wxID_DELETE, "&Delete\tDEL", "Delete the selection.", wxITEM_NORMAL},
        {ID_BOOKMARK_PREV, "Previous Bookmark\tSHIFT+F2", "Find previous bookmarker.",
         wxITEM_NORMAL},
        {ID_TOGGLE_OVERTYPE, "&Overwrite mode\tINS", "Toggle overwrite mode.", wxITEM_CHECK},
        {ID_TOGGLE_READONLY, "Read only mode", "Toggle read only mode.", wxITEM_CHECK},
        {ID_CLEAR_HISTORY, "Clear History", "Clear the recent files list.", wxITEM_NORMAL},
        {wxID_ABOUT, "&About\tF1", "Show info about this application", wxITEM_NORMAL},
    };
    for (const auto& i : items) {
        wxMenuItem* item = bar->FindItem(i.id);
        ASSERT_NE(item, nullptr) << i.label;
        EXPECT_EQ(item->GetItemLabel(), i.label);
        EXPECT_EQ(item->GetHelp(), i.help);
        EXPECT_EQ(item->GetKind(), i.kind) << i.label;
    }
    EXPECT_TRUE(bar->FindItem(wxID_CUT)->GetBitmap().IsOk());

    wxToolBar* tools = frame->GetToolBar();
    ASSERT_EQ(tools->GetToolsCount(), 11u);
    EXPECT_EQ(tools->GetToolShortHelp(wxID_COPY),
              "Copy the seleciton and put it on the clipboard.");
    EXPECT_TRUE(tools->FindById(wxID_ABOUT)->GetNormalBitmap().IsOk());

    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 2);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "Tavrel V 2.1");
    wxNotebook* book = frame->GetNotebook();
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageText(0), "XML View");
    EXPECT_EQ(book->GetPageText(1), "List View");
    EXPECT_EQ(book->GetSelection(), 0);
}

TEST_F(TavrelFrameTest, CommandsReachTheEditorOnEitherPage)
{
    frame->OpenFile(WriteXml("a.plist"));
    ShowPage(1);
    Command(wxID_SELECTALL);
    EXPECT_EQ(frame->GetEditor()->GetSelectionEnd(), frame->GetEditor()->GetLength());

    Command(ID_TOGGLE_LINE_NUMBERS);
    EXPECT_FALSE(frame->GetEditor()->LineNumbersShown());
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(frame->GetMenuBar()->IsChecked(ID_TOGGLE_LINE_NUMBERS));
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_TOGGLE_FOLD_MARGIN));
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));

    Command(ID_TOGGLE_READONLY);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(ID_TOGGLE_READONLY));
}

TEST_F(TavrelFrameTest, ClosingUnmodifiedSavesPositionWithoutAsking)
{
    frame->SetSize(100, 50, 700, 500);
    Pump();
    ASSERT_TRUE(Close());
    EXPECT_TRUE(Dialogs().Shown().empty());
    g_config->SetPath("/Settings");
    EXPECT_TRUE(g_config->HasEntry("MainFrame"));
    EXPECT_EQ(g_config->Read("MainFrameMaxmized", ""), "no");
}

TEST_F(TavrelFrameTest, ClosePromptAnswers)
{
    const wxString path = OpenModified();

    Dialogs().ExpectMessage(wxID_CANCEL);
    EXPECT_FALSE(Close());
    EXPECT_EQ(Dialogs().LastMessage(), kPrompt);
    EXPECT_EQ(Dialogs().Shown().back().title, "Tavrel");

    Dialogs().ExpectMessage(wxID_YES);
    EXPECT_TRUE(Close());
    EXPECT_EQ(ReadFile(path).back(), '\n');
    EXPECT_NE(ReadFile(path), kXml + " "); // rewritten through the converter

    Open();
    OpenModified("b.plist");
    Dialogs().ExpectMessage(wxID_NO);
    EXPECT_TRUE(Close());
    EXPECT_EQ(ReadFile(dir.File("b.plist")), kXml);
}

TEST_F(TavrelFrameTest, FailedSaveAtClosePromptKeepsWindowOpen)
{
    const wxString path = OpenModified();
    wxRemoveFile(path);
    wxFileName::Rmdir(dir.Path());
    Dialogs().ExpectMessage(wxID_YES);
    Dialogs().ExpectMessage(wxID_OK); // the converter's write error
    EXPECT_FALSE(Close());
    EXPECT_TRUE(frame->GetEditor()->IsModified());
}

TEST_F(TavrelFrameTest, EditsMadeBeforeReadOnlyModeAreNeitherDroppedNorIgnored)
{
    // Read-only mode locks the text against editing; the changes already
    // made are still the user's and still unsaved.
    const wxString path = WriteXml("a.plist");
    ASSERT_TRUE(frame->OpenFile(path));
    std::string edited = kXml;
    edited.replace(edited.find("Tavrel"), 6, "Halvory");
    frame->GetEditor()->SetTextRaw(edited.c_str());
    Command(ID_TOGGLE_READONLY);
    ASSERT_TRUE(frame->GetEditor()->GetReadOnly());

    Dialogs().ExpectMessage(wxID_CANCEL);
    Command(wxID_NEW);
    EXPECT_EQ(Text(), edited);
    Dialogs().ExpectMessage(wxID_CANCEL);
    EXPECT_FALSE(frame->OpenFile(WriteXml("b.plist")));
    EXPECT_EQ(Dialogs().LastMessage(), kPrompt);

    Dialogs().ExpectMessage(wxID_CANCEL);
    EXPECT_FALSE(Close());
    Command(wxID_SAVE);
    EXPECT_EQ(ReadFile(path), edited);
    EXPECT_FALSE(frame->GetEditor()->GetModify());
    EXPECT_TRUE(Close());
}

TEST_F(TavrelFrameTest, UnnamedDocumentIsSavedThroughSaveAs)
{
    frame->GetEditor()->SetTextRaw(kXml.c_str());

    // Save: cancelled, then given a name that the document keeps.
    Dialogs().ExpectFile("");
    Command(wxID_SAVE);
    EXPECT_TRUE(frame->GetEditor()->IsModified());
    const wxString path = dir.File("new.plist");
    Dialogs().ExpectFile(path);
    Command(wxID_SAVE);
    EXPECT_EQ(ReadFile(path).substr(0, 5), "<?xml");
    EXPECT_FALSE(frame->GetEditor()->IsModified());
    EXPECT_EQ(frame->GetTitle(), path);
    EXPECT_EQ(frame->GetFileHistory().GetHistoryFile(0), path);

    // The close prompt's Yes takes the same road; Cancel there keeps it open.
    Command(wxID_NEW);
    frame->GetEditor()->SetTextRaw(kXml.c_str());
    Dialogs().ExpectMessage(wxID_YES);
    Dialogs().ExpectFile("");
    EXPECT_FALSE(Close());
    Dialogs().ExpectMessage(wxID_YES);
    Dialogs().ExpectFile(dir.File("closed.plist"));
    EXPECT_TRUE(Close());
    EXPECT_EQ(ReadFile(dir.File("closed.plist")).substr(0, 5), "<?xml");
}

TEST_F(TavrelFrameTest, NewDocumentHasNoFileName)
{
    const wxString path = OpenModified();
    Dialogs().ExpectMessage(wxID_NO);
    Command(wxID_NEW);
    EXPECT_TRUE(frame->GetEditor()->GetFileName().empty());
    EXPECT_EQ(frame->GetTitle(), "Tavrel for Windows");
    frame->GetEditor()->SetTextRaw(kXml.c_str());
    Dialogs().ExpectFile("");
    Command(wxID_SAVE);
    EXPECT_EQ(ReadFile(path), kXml);
}

TEST_F(TavrelFrameTest, OpenOverModifiedDocumentAsks)
{
    const wxString first = OpenModified();
    const wxString second = WriteXml("b.plist", kXml + "<!-- b -->\n");

    Dialogs().ExpectMessage(wxID_CANCEL);
    EXPECT_FALSE(frame->OpenFile(second));
    EXPECT_EQ(Text(), kXml + " ");
    EXPECT_EQ(frame->GetTitle(), first);

    Dialogs().ExpectMessage(wxID_NO);
    EXPECT_TRUE(frame->OpenFile(second));
    EXPECT_EQ(Text(), kXml + "<!-- b -->\n");
    EXPECT_EQ(frame->GetTitle(), second);

    // A missing file says so and keeps everything.
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_FALSE(frame->OpenFile(dir.File("gone.plist")));
    EXPECT_EQ(Dialogs().LastMessage(), "File doesn't exists.");
    EXPECT_EQ(frame->GetTitle(), second);
}

TEST_F(TavrelFrameTest, RecentFilesPersistAndClear)
{
    const wxString a = WriteXml("a.plist");
    const wxString b = WriteXml("b.plist");
    frame->OpenFile(a);
    frame->OpenFile(b);
    frame->OpenFile(a);
    ASSERT_TRUE(Close());

    Open();
    wxFileHistory& history = frame->GetFileHistory();
    ASSERT_EQ(history.GetCount(), 2u);
    EXPECT_EQ(history.GetHistoryFile(0), a);
    EXPECT_EQ(history.GetHistoryFile(1), b);

    Command(ID_RECENT_FIRST + 1);
    EXPECT_EQ(frame->GetTitle(), b);

    Command(ID_CLEAR_HISTORY);
    EXPECT_EQ(history.GetCount(), 0u);
    g_config->SetPath("/Recent File List");
    EXPECT_EQ(g_config->Read("file1", "x"), "");
}

TEST_F(TavrelFrameTest, ListViewFollowsTheText)
{
    const wxString path = WriteXml("a.plist");
    frame->OpenFile(path);
    ShowPage(1);
    CMyTreeList* tree = frame->GetTreeList();
    ASSERT_NE(tree->m_doc.GetRoot(), nullptr);
    EXPECT_GT(tree->GetCount(), 0u);

    // A value changed in the tree reaches the text when the page changes.
    wxXmlNode* value = tree->m_doc.GetRoot()->GetChildren()->GetChildren()->GetNext();
    value->GetChildren()->SetContent("Changed");
    tree->m_modified = true;
    ShowPage(0);
    EXPECT_NE(Text().find("<string>Changed</string>"), std::string::npos);
    EXPECT_TRUE(frame->GetEditor()->IsModified());
    frame->GetEditor()->Undo();
    EXPECT_EQ(Text(), kXml);
}

TEST_F(TavrelFrameTest, SaveAndNewOnListViewHandleTheTree)
{
    const wxString path = WriteXml("a.plist");
    frame->OpenFile(path);
    ShowPage(1);
    CMyTreeList* tree = frame->GetTreeList();
    wxXmlNode* value = tree->m_doc.GetRoot()->GetChildren()->GetChildren()->GetNext();
    value->GetChildren()->SetContent("Saved");
    tree->m_modified = true;
    Command(wxID_SAVE);
    EXPECT_NE(ReadFile(path).find("<string>Saved</string>"), std::string::npos);
    EXPECT_FALSE(frame->GetEditor()->IsModified());

    // New: the old tree never reaches the new document.
    tree->m_modified = true;
    Dialogs().ExpectMessage(wxID_NO);
    Command(wxID_NEW);
    EXPECT_FALSE(tree->m_modified);
    ShowPage(0);
    EXPECT_EQ(Text(), "");
}

TEST_F(TavrelFrameTest, DocumentsNestedTooDeepAreRefusedAndTheTextKept)
{
    const int limit = static_cast<int>(PlistDepth::kMaxDepth);
    const wxString open = WriteXml("a.plist");
    ASSERT_TRUE(frame->OpenFile(open));

    // A binary file past the limit is refused; the open document stays.
    // With offsets of 9 bytes, 100,000 levels reached the library unchecked
    // and crashed it after 43 seconds.
    const std::string deepest = BinaryPlistOf(NestedArraysXml(100000));
    for (const std::string& bytes : {BinaryPlistOf(NestedArraysXml(limit + 1)), ResizedPlist(deepest, 9, 4)}) {
        const wxString deep = WriteXml("deep.bplist", bytes);
        Dialogs().ExpectMessage(wxID_OK);
        EXPECT_FALSE(frame->OpenFile(deep));
        EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.\nIts arrays and dictionaries nest more than 2000 deep.");
        EXPECT_EQ(frame->GetTitle(), open);
        EXPECT_EQ(Text(), kXml);
    }

    // At the limit it opens and saves back as binary.
    const wxString atLimit = WriteXml("limit.bplist", BinaryPlistOf(NestedArraysXml(limit)));
    ASSERT_TRUE(frame->OpenFile(atLimit));
    frame->GetEditor()->AppendText("\n");
    Command(wxID_SAVE);
    EXPECT_FALSE(frame->GetEditor()->IsModified());
    EXPECT_EQ(ReadFile(atLimit).substr(0, 8), "bplist00");

    // One level more typed into it cannot be saved; the edits stay.
    const std::string deeper = NestedArraysXml(limit + 1);
    frame->GetEditor()->SetTextRaw(deeper.c_str());
    const std::string saved = ReadFile(atLimit);
    Dialogs().ExpectMessage(wxID_OK);
    Command(wxID_SAVE);
    EXPECT_EQ(Dialogs().LastMessage(),
              "Can't save file, invalid plist:" + atLimit + "\nIts arrays and dictionaries nest more than 2000 deep.");
    EXPECT_TRUE(frame->GetEditor()->IsModified());
    EXPECT_EQ(Text(), deeper);
    EXPECT_EQ(ReadFile(atLimit), saved);
}

TEST_F(TavrelFrameTest, ZeroBytesTheReadersWouldLoseAreRefusedAndTheFileKept)
{
    // A UTF-16 string of a binary file keeps its zero byte in the XML View,
    // where the XML reader would lose what follows it: Ctrl+S refuses.
    const std::string bytes = Utf16Plist(std::u16string(u"\u00E9\0x", 3), false);
    const wxString path = WriteXml("zero.bplist", bytes);
    ASSERT_TRUE(frame->OpenFile(path));
    CMyEditor* editor = frame->GetEditor();
    EXPECT_NE(Text().find(Bytes("\xC3\xA9\0x")), std::string::npos);
    EXPECT_TRUE(EditAndSaveShowsAMessage()) << "Ctrl+S showed no message";
    EXPECT_EQ(Dialogs().LastMessage().BeforeFirst('\n'), "Can't save file, invalid plist:" + path);
    EXPECT_NE(Dialogs().LastMessage().Find("a zero byte, which XML cannot hold"), wxNOT_FOUND);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(ReadFile(path), bytes);
    Dialogs().VerifyAndReset();

    // Text of plain ASCII the binary reader would end at its zero byte: the
    // file is not opened.
    const wxString ascii = WriteXml("ascii.bplist", AsciiPlist(Bytes("a\0b"), false));
    editor->SetSavePoint();
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_FALSE(frame->OpenFile(ascii));
    EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.\nAt item 1: the string \"a\\x00b\" holds a zero byte, "
                                       "where the property-list library would end it.");
    EXPECT_EQ(frame->GetTitle(), path);
}

TEST_F(TavrelFrameTest, ValuesTheLibraryWouldReadAsSomethingElseAreNotSaved)
{
    // A typo in the XML View: Ctrl+S says where and why, and neither the
    // file nor the document changes.
    const wxString path = WriteXml("typo.plist");
    ASSERT_TRUE(frame->OpenFile(path));
    CMyEditor* editor = frame->GetEditor();
    const int at = editor->FindText(0, editor->GetLength(), "<integer>3") + 10;
    ASSERT_GT(at, 10);
    editor->SetFocus();
    editor->GotoPos(at);
    TypeText(editor, "abc");
    ASSERT_NE(Text().find("<integer>3abc</integer>"), std::string::npos) << "typing did not reach the text";
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_TRUE(PressKey(editor, 'S', wxMOD_CONTROL, [this] { return !Dialogs().Shown().empty(); }))
        << "Ctrl+S showed no message";
    EXPECT_EQ(Dialogs().LastMessage(), "Can't save file, invalid plist:" + path +
                                           "\nLine 8: \"3abc\", not an integer: decimal digits, or 0x and "
                                           "hexadecimal digits, with a sign or none.");
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(ReadFile(path), kXml);
    Dialogs().VerifyAndReset();

    // Such a file opens, so that it can be put right.
    const std::string typo = Text();
    WriteFile(path, typo);
    editor->SetSavePoint();
    ASSERT_TRUE(frame->OpenFile(path));
    EXPECT_EQ(Text(), typo);
}

TEST_F(TavrelFrameTest, ValidXmlTheLibraryGaveUpOnIsSavedAndWhiteSpaceSaysWhy)
{
    // Zero-padded references and a document type whose comment holds "]"
    // and ">": Ctrl+S saves them as plistlib reads them.
    const std::string valid = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!-- > ] --> ]>\n<plist><dict>"
                              "<key>&#x0000041;</key><string>&#x0001F600;&#00000065;</string></dict></plist>\n";
    const wxString path = WriteXml("valid.plist", valid);
    const wxString original = WriteXml("original.plist", valid);
    ASSERT_TRUE(frame->OpenFile(path));
    CMyEditor* editor = frame->GetEditor();
    EXPECT_TRUE(EditAtEndAndPressSave([editor] { return !editor->IsModified(); }))
        << (Dialogs().Shown().empty() ? wxString("not saved") : Dialogs().LastMessage());
    const std::vector<std::string> verdicts = PlistlibCompare({{original, path, Survives::AsXmlFile}});
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(verdicts[0], "SAME");

    // A file of white space alone says what is wrong with it.
    const wxString blank = WriteXml("blank.plist", "  \n");
    ASSERT_TRUE(frame->OpenFile(blank));
    EXPECT_TRUE(EditAndSaveShowsAMessage()) << "Ctrl+S showed no message";
    EXPECT_EQ(Dialogs().LastMessage(), "Can't save file, invalid plist:" + blank + "\nLine 2: the document holds no value.");
    EXPECT_EQ(ReadFile(blank), "  \n");
}

TEST_F(TavrelFrameTest, CarriageReturnsOfABinaryFileSurviveTheXmlView)
{
    // The XML View shows a CR as a reference, which every reader reads back
    // as a CR, so saving changes no string.
    const std::string binary = BinaryPlistOf(
        "<plist><dict><key>a</key><string>a&#13;b</string><key>b</key><string>x&#13;\ny</string></dict></plist>");
    const wxString path = WriteXml("cr.bplist", binary);
    ASSERT_TRUE(frame->OpenFile(path));
    EXPECT_EQ(Text().find('\r'), std::string::npos);
    EXPECT_NE(Text().find("<string>a&#13;b</string>"), std::string::npos) << Text();
    frame->GetEditor()->AppendText(" ");
    Command(wxID_SAVE);
    EXPECT_FALSE(frame->GetEditor()->IsModified());
    EXPECT_EQ(ReadFile(path), binary);
}

TEST_F(TavrelFrameTest, FileNamesThatAreNoUtf8AreOpenedSavedAndRemembered)
{
    // A Latin-1 name, decoded as every name from the system is, and shown
    // with its byte as an escape.
    const wxString path = dir.File(wxString("caf\xE9.plist", *wxConvFileName));
    const wxString shown = dir.File("caf\\351.plist");
    ASSERT_FALSE(path.empty());
    const std::string compact = "<plist><dict><key>name</key><string>Tavrel</string></dict></plist>";
    WriteFile(path, compact);
    ASSERT_TRUE(frame->OpenFile(path));
    EXPECT_EQ(frame->GetTitle(), shown);
    frame->GetEditor()->AppendText(" ");
    Command(wxID_SAVE);
    EXPECT_FALSE(frame->GetEditor()->IsModified());
    EXPECT_NE(ReadFile(path).find("<!DOCTYPE plist"), std::string::npos) << "saved in the library's layout";
    wxArrayString files;
    wxDir::GetAllFiles(dir.Path(), &files);
    EXPECT_EQ(files.size(), 1u) << "another name was written";

    ASSERT_TRUE(Close());
    Open();
    ASSERT_EQ(frame->GetFileHistory().GetCount(), 1u);
    EXPECT_EQ(frame->GetFileHistory().GetHistoryFile(0), path);
    const wxMenuItem* recent = frame->GetMenuBar()->FindItem(ID_RECENT_FIRST);
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->GetItemLabelText().EndsWith("caf\\351.plist")) << recent->GetItemLabelText();
    Command(ID_RECENT_FIRST);
    EXPECT_EQ(frame->GetTitle(), shown);
}

TEST_F(TavrelFrameTest, NamesAndValuesReachNoBoxWithTheirControlCharacters)
{
    // A file named with a terminal escape, whose declaration names an
    // "encoding" of escapes; and a Latin-1 value holding the one-character
    // CSI (U+009B). Each shows in the title, the recent files and the box
    // that refuses to save it as escapes.
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* shownName;
        const char* shownValue;
    } cases[] = {
        {"e\x1B[2J\xE9.plist",
         "<?xml version=\"1.0\" encoding=\"\x1B]0;PWNED\x07\x1B[2J\"?>\n"
         "<plist version=\"1.0\"><string>x</string></plist>\n",
         "e\\x1B[2J\\351.plist", "\"\\x1B]0;PWNED\\x07\\x1B[2J\""},
        {"latin1.plist",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
         "<plist version=\"1.0\"><dict><key>k</key><integer>1\x9B</integer></dict></plist>\n",
         "latin1.plist", "\"1\\u009B\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownName);
        const wxString path = dir.File(wxString(c.name, *wxConvFileName));
        WriteFile(path, c.bytes);
        ASSERT_TRUE(frame->OpenFile(path));
        EXPECT_EQ(frame->GetTitle(), dir.File(c.shownName));
        const wxMenuItem* recent = frame->GetMenuBar()->FindItem(ID_RECENT_FIRST);
        ASSERT_NE(recent, nullptr);
        EXPECT_TRUE(recent->GetItemLabelText().EndsWith(c.shownName)) << recent->GetItemLabelText();

        frame->GetEditor()->AppendText(" ");
        Dialogs().ExpectMessage(wxID_OK);
        Command(wxID_SAVE);
        const std::string box = Dialogs().LastMessage().utf8_string();
        EXPECT_EQ(ControlCharactersIn(box), "") << box;
        EXPECT_NE(box.find(dir.File(c.shownName).utf8_string()), std::string::npos) << box;
        EXPECT_NE(box.find(c.shownValue), std::string::npos) << box;
        Dialogs().VerifyAndReset();
        frame->GetEditor()->SetSavePoint();
    }
}

// A save cut short while it wrote a file in place left a whole copy of what
// it was writing beside the file. Opening the file says so and offers the
// copy, the file as it is, or nothing; neither is ever deleted until the
// file holds all of the copy, which then goes without a word.
TEST_F(TavrelFrameTest, OpeningAFileThatASaveCutShortOffersItsWholeCopy)
{
    const wxString path = WriteXml("doc.plist");
    std::string edited = kXml;
    edited.replace(edited.find("Tavrel"), 6, "Tavrel 2");
    // What the cut save was writing, as the program writes it.
    CPlistXml converter;
    ASSERT_TRUE(converter.SaveFile(dir.File("scratch"), edited.data(), edited.size(), PLIST_FILE_BINARY));
    struct stat st;
    ASSERT_EQ(stat(path.fn_str(), &st), 0);
    const wxString copy = wxString::Format("%s.tavrel-saved-%llu-Ab3xYz", path, static_cast<unsigned long long>(st.st_ino));
    ASSERT_TRUE(wxRenameFile(dir.File("scratch"), copy));
    const std::string copyBytes = ReadFile(copy);

    Dialogs().ExpectMessage(wxID_CANCEL, "cut short: Cancel");
    EXPECT_FALSE(frame->OpenFile(path));
    const wxString said = Dialogs().LastMessage();
    EXPECT_TRUE(said.StartsWith("A save of\n" + path + "\nwas cut short")) << said;
    EXPECT_NE(said.Find("\n" + copy + "\n"), wxNOT_FOUND) << said;
    EXPECT_EQ(frame->GetTitle(), "Tavrel for Windows");

    Dialogs().ExpectMessage(wxID_NO, "cut short: the file");
    EXPECT_TRUE(frame->OpenFile(path));
    EXPECT_EQ(Text(), kXml);
    EXPECT_FALSE(frame->GetEditor()->GetModify());

    Dialogs().ExpectMessage(wxID_YES, "cut short: the copy");
    EXPECT_TRUE(frame->OpenFile(path));
    EXPECT_NE(Text().find("<string>Tavrel 2</string>"), std::string::npos) << Text();
    EXPECT_TRUE(frame->GetEditor()->GetModify()) << "the file does not hold it yet";
    EXPECT_EQ(frame->GetEditor()->GetFileName(), path);
    EXPECT_EQ(frame->GetEditor()->GetFormat(), PLIST_FILE_BINARY);
    EXPECT_EQ(frame->GetTitle(), path);
    EXPECT_EQ(ReadFile(path), kXml);

    // Ctrl+S writes the copy's document into the file.
    EXPECT_TRUE(PressKey(frame->GetEditor(), 'S', wxMOD_CONTROL, [this] { return !frame->GetEditor()->GetModify(); }));
    EXPECT_EQ(ReadFile(path), copyBytes);
    EXPECT_EQ(ReadFile(copy), copyBytes);

    EXPECT_TRUE(frame->OpenFile(path));
    EXPECT_FALSE(Exists(copy)) << "the file holds all of it";
}
