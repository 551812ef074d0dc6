// Keyboard shortcuts pressed as a user presses them, while the window's text
// editor has the focus: the keys the window's menus or accelerators own reach
// their commands, and every other key keeps the editor's own binding. Each
// window of the program that holds a text editor gets its test here.
#include "CMyEditor.h"
#include "CMyTextEditor.h"
#include "CMyTreeList.h"
#include "KeyInput.h"
#include "SettingsStore.h"
#include "TavrelFrame.h"
#include "TavrelDialog.h"
#include "TestSupport.h"
#include "TextEditorDialog.h"

#include <wx/fdrepdlg.h>
#include <wx/frame.h>
#include <wx/weakref.h>

using namespace TestSupport;

namespace
{
// The open find dialog's title, or "" when none is open.
wxString FindDialogTitle(const StyledTextCommands& editor)
{
    // FindDialog() is null when no search dialog is open, and the empty title then matches neither
    // "Find" nor "Find and Replace".
    return editor.FindDialog() ? editor.FindDialog()->GetTitle() : wxString();
}

// Sends the close event with the searched window's id through that window's own handler, then
// pumps, so the next key's check sees only a dialog that key opens.
void CloseFindDialog(wxWindow& searched)
{
    wxFindDialogEvent close(wxEVT_FIND_CLOSE, searched.GetId());
    searched.GetEventHandler()->ProcessEvent(close);
    Pump();
}

// Reads the whole file on every call, so PressKey can poll it as a wait condition until the save
// has reached the disk.
bool Contains(const wxString& path, const std::string& text)
{
    return ReadFile(path).find(text) != std::string::npos;
}

class ShortcutKeysTest : public GuiTest
{
protected:
    TempDir dir;
};
}

// SettingsStore exists before the frame is built and is destroyed only after the frame has gone
// and events are pumped.
TEST_F(ShortcutKeysTest, MainWindowMenuKeysReachTheirCommandsFromTheXmlView)
{
    SettingsStore::Create();
    // The weak reference turns null once wx destroys the frame.
    wxWeakRef<TavrelFrame> frame(new TavrelFrame(nullptr));
    frame->Show();
    Pump();
    const wxString path = dir.File("keys.plist");
    WriteFile(path, SamplePlistXml());
    ASSERT_TRUE(frame->OpenFile(path));
    CMyEditor* editor = frame->GetEditor();

    // Typed into a value, then Ctrl+S: the file is written.
    editor->GotoPos(editor->GetText().Find("Tavrel"));
    TypeText(editor, "Key");
    ASSERT_NE(editor->GetText().Find("KeyTavrel"), wxNOT_FOUND) << "typing did not reach the text";
    // PressKey keeps pumping until the predicate holds and returns whether it did; here it waits
    // for the typed "KeyTavrel" to appear in the file.
    EXPECT_TRUE(PressKey(editor, 'S', wxMOD_CONTROL, [&] { return Contains(path, "KeyTavrel"); }))
        << "Ctrl+S did not save";
    EXPECT_FALSE(editor->IsModified());

    EXPECT_TRUE(PressKey(editor, 'F', wxMOD_CONTROL,
                         [&] { return FindDialogTitle(*editor) == "Find"; }))
        << "Ctrl+F opened no Find dialog";
    CloseFindDialog(*editor);
    EXPECT_TRUE(PressKey(editor, 'H', wxMOD_CONTROL,
                         [&] { return FindDialogTitle(*editor) == "Find and Replace"; }))
        << "Ctrl+H opened no Find and Replace dialog";
    CloseFindDialog(*editor);

    // The other keys the editor leaves to its owners type nothing either.
    const wxString text = editor->GetText();
    // Their results are ignored: the only check is that the text and its saved state are unchanged
    // afterwards.
    for (int key : {'E', 'Q', 'G'})
        PressKey(editor, key, wxMOD_CONTROL);
    EXPECT_EQ(editor->GetText(), text);
    EXPECT_FALSE(editor->IsModified());

    // A key no menu owns keeps the editor's binding: Ctrl+D duplicates the
    // caret's line.
    const int lines = editor->GetLineCount();
    // Duplicating adds exactly one line, so a 12-line document must reach 13.
    EXPECT_TRUE(PressKey(editor, 'D', wxMOD_CONTROL,
                         [&] { return editor->GetLineCount() == lines + 1; }))
        << "Ctrl+D lost the editor's own binding";

    // Clears the change Ctrl+D made, so the editor holds no unsaved edit when the frame is
    // destroyed.
    editor->SetSavePoint();
    frame->Destroy();
    Pump();
    SettingsStore::Destroy();
}

TEST_F(ShortcutKeysTest, TextEditorWindowKeysReachItsAccelerators)
{
    // The shown parent stands in for a launcher window; the dialog itself lives on the stack and
    // is not destroyed here.
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    parent->Show();
    const wxString path = dir.File("keys.txt");
    WriteFile(path, "first line\n");
    TextEditorDialog window(parent);
    window.LoadFile(path, "keys.txt");
    CMyTextEditor* editor = window.GetEditor();
    // RunModal runs the body while the window is modal, which is why Ctrl+Q is checked by IsModal
    // turning false.
    RunModal(window, [&] {
        Pump();
        // Moving to the end puts "typed" after "first line\n", so it cannot be confused with the
        // existing text.
        editor->DocumentEnd();
        TypeText(editor, "typed");
        EXPECT_TRUE(PressKey(editor, 'S', wxMOD_CONTROL, [&] { return Contains(path, "typed"); }))
            << "Ctrl+S did not save";
        EXPECT_TRUE(PressKey(editor, 'F', wxMOD_CONTROL,
                             [&] { return FindDialogTitle(*editor) == "Find"; }))
            << "Ctrl+F opened no Find dialog";
        CloseFindDialog(*editor);
        // Ctrl+Q comes last because it ends the modal loop.
        EXPECT_TRUE(PressKey(editor, 'Q', wxMOD_CONTROL, [&] { return !window.IsModal(); }))
            << "Ctrl+Q did not close the window";
    });
    parent->Destroy();
}

TEST_F(ShortcutKeysTest, NestedEditorKeysWorkFromTheEditorAndFromTheTree)
{
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    parent->Show();
    const wxString path = dir.File("keys.plist");
    WriteFile(path, SamplePlistXml());
    TavrelDialog window(parent);
    ASSERT_TRUE(window.LoadFile(path, ""));
    CMyEditor* editor = window.GetEditor();
    CMyTreeList* tree = window.GetTreeList();
    // Arms an empty file answer to cancel the export dialog, reports whether any dialog appeared,
    // then resets the expectations so the second call starts clean.
    const auto exportAsked = [&](wxWindow* target) {
        Dialogs().ExpectFile("");
        const bool asked = PressKey(target, 'E', wxMOD_CONTROL,
                                    [&] { return !Dialogs().Shown().empty(); });
        Dialogs().VerifyAndReset();
        return asked;
    };
    RunModal(window, [&] {
        Pump();
        editor->GotoPos(editor->GetText().Find("Tavrel"));
        TypeText(editor, "Key");
        ASSERT_NE(editor->GetText().Find("KeyTavrel"), wxNOT_FOUND) << "typing did not reach the text";
        EXPECT_TRUE(PressKey(editor, 'S', wxMOD_CONTROL, [&] { return Contains(path, "KeyTavrel"); }))
            << "Ctrl+S did not save from the editor";
        EXPECT_TRUE(PressKey(editor, 'F', wxMOD_CONTROL,
                             [&] { return FindDialogTitle(*editor) == "Find"; }))
            << "Ctrl+F opened no Find dialog from the editor";
        CloseFindDialog(*editor);
        EXPECT_TRUE(PressKey(editor, 'H', wxMOD_CONTROL,
                             [&] { return FindDialogTitle(*editor) == "Find and Replace"; }))
            << "Ctrl+H opened no Find and Replace dialog from the editor";
        CloseFindDialog(*editor);
        EXPECT_TRUE(exportAsked(editor)) << "Ctrl+E asked for no export target from the editor";

        // An unsaved change, then the List View: its keys act there.
        TypeText(editor, "Z");
        // Page 1 is the List View.
        window.GetNotebook()->SetSelection(1);
        Pump();
        // Keys go to the tree's main window, the child that takes the focus for the rows.
        wxWindow* rows = tree->GetMainWindow();
        EXPECT_TRUE(PressKey(rows, 'F', wxMOD_CONTROL, [&] { return tree->FindDialog(); }))
            << "Ctrl+F opened no row search from the tree";
        CloseFindDialog(*tree);
        // F3 must open a search even when no search has been made yet.
        EXPECT_TRUE(PressKey(rows, WXK_F3, wxMOD_NONE, [&] { return tree->FindDialog(); }))
            << "F3 before any search opened no row search from the tree";
        CloseFindDialog(*tree);
        // The result is ignored; what matters is that no dialog opens over the editor, which is
        // hidden on this page.
        PressKey(rows, 'H', wxMOD_CONTROL);
        EXPECT_EQ(editor->FindDialog(), nullptr) << "Ctrl+H opened a Replace over the hidden text";
        EXPECT_TRUE(exportAsked(rows)) << "Ctrl+E asked for no export target from the tree";
        EXPECT_TRUE(PressKey(rows, 'S', wxMOD_CONTROL, [&] { return Contains(path, "KeyZTavrel"); }))
            << "Ctrl+S did not save from the tree";
        // Ctrl+Q is pressed last because it ends the modal loop.
        EXPECT_TRUE(PressKey(rows, 'Q', wxMOD_CONTROL, [&] { return !window.IsModal(); }))
            << "Ctrl+Q did not close the window from the tree";
    });
    parent->Destroy();
}
