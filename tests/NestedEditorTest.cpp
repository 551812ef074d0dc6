// The nested property-list editor, driven as a user drives it: real
// double-clicks on rows, real key presses, dialogs answered through their
// buttons. Embedded property lists two levels deep, the close prompt, the
// tools of each page, Export and the row search inside the modal window.
#include "KeyInput.h"
#include "ListViewFixture.h"
#include "PlistValues.h"
#include "TavrelDialog.h"

#include <wx/fdrepdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

using namespace TestSupport;

namespace
{
// `xml` in the binary form.
std::string Binary(const std::string& xml)
{
    // Converts through a file on disk: SaveFile writes the XML in binary form into the scratch
    // folder and ReadFile hands back those bytes. A failed save is recorded as a test failure, but
    // the caller still gets whatever the file holds.
    TempDir scratch;
    CPlistXml converter;
    EXPECT_TRUE(converter.SaveFile(scratch.File("b"), xml.data(), xml.size(), PLIST_FILE_BINARY));
    return ReadFile(scratch.File("b"));
}

// Shared document: "name" holds the string Tavrel and "Items" is an array with one string, needle.
// The tests rely on these two rows and both values, for row jumps, the search and the closing
// checks.
const std::string kSmall = Plist("<dict>\n"
                                 "  <key>name</key>\n  <string>Tavrel</string>\n"
                                 "  <key>Items</key>\n  <array><string>needle</string></array>\n"
                                 "</dict>");

// Every nested window has a tree of its own, so the fixture's `tree` must point at the tree being
// driven. It is set again after an inner window closes and at the end of each case.
class NestedEditorTest : public HandOverFixture
{
protected:

    // Shows the List View page of a nested editor; the fixture's row helpers
    // then work on its tree.
    void ShowList(TavrelDialog& window)
    {
        // Page 1 is the List View. Pump lets the page change be handled before the tree is
        // fetched.
        window.GetNotebook()->SetSelection(1);
        Pump();
        // From here on, Row and DoubleClick act on this window's rows, not the main frame's.
        tree = window.GetTreeList();
    }

    // Double-clicks the row `key` of the shown tree and types `text` into
    // the value dialog.
    void ChangeValue(const wxString& key, const wxString& text)
    {
        // The answer is queued before the click because the double-click is what opens the value
        // dialog, which then waits for it.
        AnswerText(text);
        DoubleClick(Row(key));
    }

    // A nested editor on a file of its own, parented by the main window.
    wxString WriteDocument(const std::string& xml, bool binary)
    {
        // The file name depends only on `binary`, so a second call with the same flag overwrites
        // the first file.
        const wxString path = dir.File(binary ? "value.bin" : "value.xml");
        WriteFile(path, binary ? Binary(xml) : xml);
        return path;
    }

    bool ToolEnabled(TavrelDialog& window, int id)
    {
        // Runs the update-UI handlers over the whole window first. Without this, the toolbar would
        // report the state left from before the last page switch or edit.
        window.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        return window.GetToolBar()->GetToolEnabled(id);
    }
};
}

TEST_F(NestedEditorTest, ValueChangedTwoLevelsDownComesBackInEachLevelsOwnForm)
{
    // Three levels: the outer document embeds `middle` as data. `middle` embeds `deepest` and also
    // carries an "other" value that no level touches.
    const std::string deepest = Binary(Plist("<dict><key>leaf</key><string>old</string></dict>"));
    const std::string middle = Binary(Plist("<dict><key>deep</key><data>" + Base64(deepest) +
                                            "</data><key>other</key><string>kept</string></dict>"));
    const wxString path = OpenOnList(Plist("<dict><key>inner</key><data>" + Base64(middle) +
                                           "</data></dict>"),
                                     true);
    bool middleDone = false, deepDone = false;
    // Registered before the double-click at the bottom that opens the window. The callback runs
    // inside that modal loop, and the deepest editor's expectation is nested inside it in the same
    // way.
    Dialogs().ExpectRunning("middle editor", [&](wxDialog* outerDialog) {
        auto* outer = dynamic_cast<TavrelDialog*>(outerDialog);
        ASSERT_NE(outer, nullptr) << "another window: " << outerDialog->GetTitle().utf8_string();
        EXPECT_EQ(outer->GetSize(), wxSize(645, 526));
        ShowList(*outer);
        Dialogs().ExpectRunning("deepest editor", [&](wxDialog* innerDialog) {
            auto* inner = dynamic_cast<TavrelDialog*>(innerDialog);
            ASSERT_NE(inner, nullptr);
            ShowList(*inner);
            ChangeValue("leaf", "new");
            EXPECT_TRUE(tree->m_modified);
            EXPECT_TRUE(ToolEnabled(*inner, wxID_SAVE));
            // Saved from the List View page: the tree's change is in the
            // file, and nothing is left to save.
            EXPECT_TRUE(PressKey(tree->GetMainWindow(), 'S', wxMOD_CONTROL,
                                 [&] { return !tree->m_modified && !inner->GetEditor()->GetModify(); }))
                << "Ctrl+S did not save the deepest level";
            // After a successful save the Save tool turns off, because neither the tree nor the
            // text is modified any longer.
            EXPECT_FALSE(ToolEnabled(*inner, wxID_SAVE));
            EXPECT_TRUE(PressKey(tree->GetMainWindow(), 'Q', wxMOD_CONTROL,
                                 [&] { return !inner->IsModal(); }));
            deepDone = true;
        });
        // The predicate keeps the click waiting until the deepest editor's callback has finished
        // and its window has closed.
        DoubleClickAt(RowPoint(Row("deep")), [&] { return deepDone; });
        ASSERT_TRUE(deepDone);
        // Whatever the inner window did, this one's rows are looked up anew.
        tree = outer->GetTreeList();
        // Saving the deepest level rewrote the "deep" data in this window, so the middle tree
        // counts as changed without any direct edit.
        EXPECT_TRUE(tree->m_modified);
        EXPECT_TRUE(PressKey(tree->GetMainWindow(), 'S', wxMOD_CONTROL,
                             [&] { return !tree->m_modified && !outer->GetEditor()->GetModify(); }))
            << "Ctrl+S did not save the middle level";
        EXPECT_TRUE(PressKey(tree->GetMainWindow(), 'Q', wxMOD_CONTROL,
                             [&] { return !outer->IsModal(); }));
        middleDone = true;
    });
    DoubleClickAt(RowPoint(Row("inner")), [&] { return middleDone; });
    ASSERT_TRUE(middleDone);
    tree = frame->GetTreeList();
    // The change has climbed to the main frame's tree, but it is not on disk until the save below.
    EXPECT_TRUE(tree->m_modified);

    // The levels are unwrapped one by one. Each embedded document must still be binary, the
    // untouched "kept" value must survive, and only the leaf changes.
    const std::string saved = SaveWithKeysAndRead(path);
    const std::string middleBytes = DataOf(saved, "inner");
    EXPECT_TRUE(IsBinary(middleBytes)) << middleBytes;
    const std::string middleXml = XmlOf(middleBytes);
    EXPECT_TRUE(Contains(middleXml, "<string>kept</string>")) << middleXml;
    const std::string deepBytes = DataOf(middleXml, "deep");
    EXPECT_TRUE(IsBinary(deepBytes)) << deepBytes;
    // Checks the exact text from the conversion, key and value on consecutive lines with a tab
    // indent.
    EXPECT_TRUE(Contains(XmlOf(deepBytes), "<key>leaf</key>\n\t<string>new</string>"))
        << XmlOf(deepBytes);
    // Nested editing must leave no temporary files behind. The first one's name is printed only
    // when the list is not empty.
    EXPECT_TRUE(TemporaryFiles().empty()) << TemporaryFiles()[0].utf8_string();
}

TEST_F(NestedEditorTest, AnEmbeddedXmlPropertyListStaysXml)
{
    const std::string inner = Plist("<dict><key>leaf</key><string>old</string></dict>");
    // The embedded document here is XML, not binary, and the save must keep it in that form.
    OpenOnList(Plist("<dict><key>inner</key><data>" + Base64(inner) + "</data></dict>"), true);
    bool done = false;
    Dialogs().ExpectRunning("nested editor", [&](wxDialog* dialog) {
        auto* window = dynamic_cast<TavrelDialog*>(dialog);
        ASSERT_NE(window, nullptr);
        ShowList(*window);
        ChangeValue("leaf", "new");
        // Closing asks; Yes saves.
        Dialogs().ExpectMessage(wxID_YES);
        PressKey(tree->GetMainWindow(), 'Q', wxMOD_CONTROL, [&] { return !window->IsModal(); });
        done = true;
    });
    DoubleClickAt(RowPoint(Row("inner")), [&] { return done; });
    ASSERT_TRUE(done);
    tree = frame->GetTreeList();
    // Page 0 shows the XML text, so Text() reads the saved data as text. The "<?xml" header shows
    // the inner bytes were not turned into binary.
    ShowPage(0);
    const std::string bytes = DataOf(Text(), "inner");
    EXPECT_TRUE(Contains(bytes, "<?xml")) << bytes;
    EXPECT_TRUE(Contains(XmlOf(bytes), "<string>new</string>")) << bytes;
}

TEST_F(NestedEditorTest, ClosingAsksOnlyAboutChangesAndAFailedSaveKeepsTheWindow)
{
    // Each case drives one close path. `answers` covers every message box in order, and an empty
    // `inFile` skips the file check.
    const struct
    {
        const char* what;
        bool change;
        std::vector<int> answers; // to the prompts, in order
        bool breakFile;           // the save fails
        bool closeButton;         // the window's close event instead of Ctrl+Q
        bool closed;
        const char* inFile; // the leaf value in the file afterwards
    } cases[] = {
        {"unchanged", false, {}, false, false, true, "Tavrel"},
        {"unchanged, close button", false, {}, false, true, true, "Tavrel"},
        {"changed, Yes", true, {wxID_YES}, false, false, true, "changed"},
        {"changed, No", true, {wxID_NO}, false, true, true, "Tavrel"},
        {"changed, Cancel", true, {wxID_CANCEL}, false, false, false, "Tavrel"},
        {"changed, Yes, save fails", true, {wxID_YES, wxID_OK}, true, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of its own for each case, so that removing both the file and the folder leaves
        // the save nowhere to write.
        const wxString folder = dir.File("doc");
        wxMkdir(folder);
        const wxString path = folder + "/value.bin";
        WriteFile(path, Binary(kSmall));
        TavrelDialog window(frame);
        ASSERT_TRUE(window.LoadFile(path, ""));
        RunModal(window, [&] {
            ShowList(window);
            if (c.change)
                ChangeValue("name", "changed");
            if (c.breakFile) {
                // Removed after the edit and before the close, so the save that Yes starts fails
                // and its error message takes the second answer.
                wxRemoveFile(path);
                wxRmdir(folder);
            }
            for (int answer : c.answers)
                Dialogs().ExpectMessage(answer);
            if (c.closeButton) {
                window.Close();
                WaitFor([&] { return !window.IsModal(); }, 30);
            } else {
                PressKey(tree->GetMainWindow(), 'Q', wxMOD_CONTROL,
                         [&] { return !window.IsModal(); });
            }
            EXPECT_EQ(!window.IsModal(), c.closed);
            if (!c.answers.empty()) {
                // Picks the first message box of this case. For example, with two answers it takes
                // the second-to-last shown, which is the close prompt and not the error message.
                EXPECT_EQ(Dialogs().Shown().at(Dialogs().Shown().size() - c.answers.size()).title,
                          "Tavrel");
            }
            // Only the failed save and Cancel reach here. Setting the save point and clearing the
            // tree's flag lets Close finish without a further prompt, for which no answer is
            // queued.
            if (window.IsModal()) {
                // Kept open with the edits, still asking.
                EXPECT_TRUE(window.GetEditor()->IsModified());
                EXPECT_TRUE(Contains(window.GetEditor()->GetText().utf8_string(), "changed"));
                window.GetEditor()->SetSavePoint();
                window.GetTreeList()->m_modified = false;
                window.Close();
            }
        });
        // Checks that every queued answer was used, then clears them so the next case starts with
        // none.
        Dialogs().VerifyAndReset();
        if (*c.inFile) {
            EXPECT_TRUE(Contains(XmlOf(ReadFile(path)), std::string("<string>") + c.inFile))
                << XmlOf(ReadFile(path));
        }
        if (Exists(path))
            wxRemoveFile(path);
        if (Exists(folder))
            wxRmdir(folder);
        // The window was destroyed with its tree, so `tree` goes back to the main frame's.
        tree = frame->GetTreeList();
    }
}

TEST_F(NestedEditorTest, EditingToolsFollowThePageAndTheListViewLeavesTheTextAlone)
{
    const wxString path = WriteDocument(kSmall, false);
    TavrelDialog window(frame);
    ASSERT_TRUE(window.LoadFile(path, ""));
    CMyEditor* editor = window.GetEditor();
    RunModal(window, [&] {
        Pump();
        // Typing gives the undo list an entry and the selection enables Cut and Copy. Redo stays
        // off because nothing has been undone.
        editor->DocumentEnd();
        TypeText(editor, "x");
        editor->SetSelection(0, 5);
        for (int id : {wxID_CUT, wxID_COPY, wxID_PASTE, wxID_REPLACE, wxID_UNDO, wxID_SAVE})
            EXPECT_TRUE(ToolEnabled(window, id)) << "XML View, tool " << id;
        EXPECT_FALSE(ToolEnabled(window, wxID_REDO));
        // Undo and the save point leave the text unmodified before the page switch, so Undo and
        // Save are off on the List View for that reason too.
        editor->Undo();
        editor->SetSavePoint();

        ShowList(window);
        for (int id : {wxID_CUT, wxID_COPY, wxID_PASTE, wxID_REPLACE, wxID_UNDO, wxID_REDO,
                       wxID_SAVE})
            EXPECT_FALSE(ToolEnabled(window, id)) << "List View, tool " << id;
        for (int id : {int(wxID_FIND), int(ID_FIND_NEXT), int(wxID_SAVEAS), int(wxID_CANCEL)})
            EXPECT_TRUE(ToolEnabled(window, id)) << "List View, tool " << id;

        // Ctrl+H on the tree opens no Replace over the hidden text.
        PressKey(tree->GetMainWindow(), 'H', wxMOD_CONTROL);
        EXPECT_EQ(editor->FindDialog(), nullptr);
        const wxString text = editor->GetText();
        // Sent straight to the window's handler, bypassing the disabled tools. The handlers
        // themselves must leave the hidden text alone and open no dialog.
        for (int id : {wxID_CUT, wxID_PASTE, wxID_UNDO, wxID_REPLACE}) {
            wxCommandEvent command(wxEVT_MENU, id);
            window.GetEventHandler()->ProcessEvent(command);
        }
        Pump();
        EXPECT_EQ(editor->GetText(), text);
        EXPECT_EQ(editor->FindDialog(), nullptr);

        PressKey(tree->GetMainWindow(), 'Q', wxMOD_CONTROL, [&] { return !window.IsModal(); });
    });
}

TEST_F(NestedEditorTest, KeysReachTheRowsAfterTheTabClickAndByTab)
{
    const wxString path = WriteDocument(kSmall, true);
    TavrelDialog window(frame);
    ASSERT_TRUE(window.LoadFile(path, ""));
    RunModal(window, [&] {
        // Focus starts in the text. The tab click alone must hand the keys to the rows.
        FocusForKeys(window.GetEditor());
        ClickPageTab(window.GetNotebook(), 1);
        tree = window.GetTreeList();
        xxTreeListMainWindow* rows = tree->GetMainWindow();
        EXPECT_EQ(wxWindow::FindFocus(), rows);
        // End goes to the last row, Items. Typing N then jumps back to the row starting with that
        // letter, name.
        EXPECT_TRUE(KeyMovesTo(WXK_END, "Items"));
        EXPECT_TRUE(KeyMovesTo('N', "name"));

        // Tab must leave the rows, and Shift+Tab must bring the focus back, where Down still moves
        // between rows.
        sim.Char(WXK_TAB);
        WaitFor([&] { return wxWindow::FindFocus() != rows; });
        EXPECT_NE(wxWindow::FindFocus(), rows);
        sim.Char(WXK_TAB, wxMOD_SHIFT);
        WaitFor([&] { return wxWindow::FindFocus() == rows; });
        EXPECT_EQ(wxWindow::FindFocus(), rows);
        EXPECT_TRUE(KeyMovesTo(WXK_DOWN, "Items"));
        window.Close();
    });
}

TEST_F(NestedEditorTest, RowSearchTakesTypedTextInsideTheModalWindow)
{
    const wxString path = WriteDocument(kSmall, true);
    TavrelDialog window(frame);
    ASSERT_TRUE(window.LoadFile(path, ""));
    RunModal(window, [&] {
        ShowList(window);
        ASSERT_TRUE(PressKey(tree->GetMainWindow(), 'F', wxMOD_CONTROL,
                             [&] { return tree->FindDialog() != nullptr; }))
            << "Ctrl+F opened no find dialog on the List View";
        wxFindReplaceDialog* find = tree->FindDialog();
        // Ctrl+F on the List View must open the tree's find dialog, not the one belonging to the
        // text.
        EXPECT_EQ(window.GetEditor()->FindDialog(), nullptr) << "the text's find dialog opened instead";
        wxTextCtrl* field = SearchField(find);
        ASSERT_NE(field, nullptr);
        // Gives the new dialog time to take the focus before the keys are simulated.
        Pump(10);
        TypeText(field, "NEEDLE");
        EXPECT_EQ(field->GetValue(), "NEEDLE") << "the find dialog got no keys";
        wxWindow* findButton = find->FindWindow(wxID_FIND);
        ASSERT_NE(findButton, nullptr);
        // A real mouse click on the Find button, as a user would make it. The match is
        // case-insensitive: NEEDLE selects the needle row, and column 2 holds its value.
        sim.MouseMove(findButton->GetScreenRect().GetPosition() + findButton->GetSize() / 2);
        Pump();
        sim.MouseClick();
        WaitFor([&] { return tree->GetSelection().IsOk(); });
        ASSERT_TRUE(tree->GetSelection().IsOk());
        EXPECT_EQ(tree->GetItemText(tree->GetSelection(), 2), "needle");

        // F3 on the tree repeats the request: no other row matches.
        Dialogs().ExpectMessage(wxID_OK);
        PressKey(tree->GetMainWindow(), WXK_F3, wxMOD_NONE,
                 [&] { return !Dialogs().Shown().empty(); });
        EXPECT_EQ(Dialogs().LastMessage(), "Not found: NEEDLE");
        find->Close();
        Pump();
        window.Close();
    });
}

TEST_F(NestedEditorTest, ExportWritesACopyAndLeavesTheDocumentItsFile)
{
    const wxString path = WriteDocument(kSmall, true);
    TavrelDialog window(frame);
    ASSERT_TRUE(window.LoadFile(path, ""));
    RunModal(window, [&] {
        ShowList(window);
        ChangeValue("name", "exported");
        wxString filter, name;
        // Checks the dialog's title, filter and empty default name, then points it at copy.plist
        // in the test folder and accepts.
        Dialogs().ExpectDialog("export", [&](wxDialog* dialog) -> int {
            auto* files = dynamic_cast<wxFileDialog*>(dialog);
            EXPECT_NE(files, nullptr);
            if (!files)
                return wxID_CANCEL;
            EXPECT_EQ(files->GetMessage(), "Export to");
            filter = files->GetWildcard();
            name = files->GetFilename();
            files->SetDirectory(dir.Path());
            files->SetFilename("copy.plist");
            return wxID_OK;
        });
        PressKey(tree->GetMainWindow(), 'E', wxMOD_CONTROL, [&] { return Exists(dir.File("copy.plist")); });
        EXPECT_EQ(filter, "Property List File(*.plist)|*.plist");
        EXPECT_EQ(name, "");
        const std::string copy = ReadFile(dir.File("copy.plist"));
        // The copy keeps the binary form of the source file. The source itself stays untouched
        // until the Save below.
        EXPECT_TRUE(IsBinary(copy));
        EXPECT_TRUE(Contains(XmlOf(copy), "exported")) << XmlOf(copy);
        EXPECT_FALSE(Contains(XmlOf(ReadFile(path)), "exported"));
        // Still modified, and Save writes the file the window was loaded from.
        EXPECT_TRUE(ToolEnabled(window, wxID_SAVE));
        PressKey(tree->GetMainWindow(), 'S', wxMOD_CONTROL,
                 [&] { return Contains(XmlOf(ReadFile(path)), "exported"); });
        EXPECT_TRUE(Contains(XmlOf(ReadFile(path)), "exported"));
        PressKey(tree->GetMainWindow(), 'Q', wxMOD_CONTROL, [&] { return !window.IsModal(); });
    });
}

TEST_F(NestedEditorTest, MissingFileIsReportedAndOffersNothingToSave)
{
    TavrelDialog window(frame);
    // Queued before LoadFile because the missing-file message box opens during the call. The title
    // remains the default, since nothing was loaded.
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_FALSE(window.LoadFile(dir.File("gone.plist"), "gone"));
    EXPECT_EQ(Dialogs().LastMessage(), "File doesn't exists.");
    EXPECT_EQ(window.GetTitle(), "Tavrel for Windows");
}
