// The hex editor window: tool states, the close prompt in a modal run, and
// saving back to the same path.
#include "HexEditPanel.h"
#include "HexEditorDialog.h"
#include "TavrelIds.h"
#include "TestSupport.h"

#include <wx/toolbar.h>
#include <wx/uiaction.h>

using namespace TestSupport;

namespace
{
// Drives the editor window with menu commands sent to its handler and with char events sent
// straight to the drawing area.
class HexEditorDialogTest : public GuiTest
{
protected:
    void Command(wxDialog& dialog, int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(event);
    }
    void TypeDigit(HexEditorDialog& dialog, char digit)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = digit;
        event.m_uniChar = digit;
        dialog.Panel()->DrawArea()->GetEventHandler()->ProcessEvent(event);
    }
    // Shows the window with the keyboard in its drawing area.
    void ShowTyping(HexEditorDialog& dialog)
    {
        // Shows and raises the window, then pumps so it is up before focus moves to the drawing
        // area. It pumps again so the simulated keys find the area focused.
        dialog.Show();
        dialog.Raise();
        Pump(10);
        dialog.Panel()->DrawArea()->SetFocus();
        Pump(10);
    }
    bool ToolEnabled(wxDialog& dialog, int id)
    {
        // Runs the update-UI handlers first, so the tool states match the content; returns false
        // when no window named toolbar exists.
        dialog.UpdateWindowUI(wxUPDATE_UI_RECURSE);
        auto* toolbar = dynamic_cast<wxToolBar*>(dialog.FindWindowByName("toolbar", &dialog));
        return toolbar && toolbar->GetToolEnabled(id);
    }

    TempDir dir;
};
}

TEST_F(HexEditorDialogTest, ToolsFollowTheContent)
{
    WriteFile(dir.File("f"), "hello");
    HexEditorDialog dialog(nullptr, dir.File("f"), "f");
    dialog.Show();
    Pump();
    EXPECT_FALSE(ToolEnabled(dialog, wxID_SAVE));
    EXPECT_FALSE(ToolEnabled(dialog, wxID_UNDO));
    // '4' over 'h' (0x68) makes 0x48, which is 'H'.
    TypeDigit(dialog, '4');
    EXPECT_TRUE(ToolEnabled(dialog, wxID_SAVE));
    EXPECT_TRUE(ToolEnabled(dialog, wxID_UNDO));
    Command(dialog, wxID_UNDO);
    // Undoing back to the file's own bytes disables save again.
    EXPECT_FALSE(ToolEnabled(dialog, wxID_SAVE));
    EXPECT_TRUE(ToolEnabled(dialog, wxID_REDO));
    Command(dialog, wxID_REDO);
    Command(dialog, wxID_SAVE);
    EXPECT_EQ(ReadFile(dir.File("f")), "Hello");
    EXPECT_FALSE(ToolEnabled(dialog, wxID_SAVE));
    EXPECT_TRUE(ToolEnabled(dialog, ID_GOTO_OFFSET));
}

TEST_F(HexEditorDialogTest, ClosePromptInAModalRun)
{
    WriteFile(dir.File("f"), "hello");
    HexEditorDialog dialog(nullptr, dir.File("f"), "f");
    bool stayedOpen = false;
    // The body runs inside the dialog's modal loop.
    TestSupport::RunModal(dialog, [&] {
        TypeDigit(dialog, '5');
        Dialogs().ExpectMessage(wxID_CANCEL);
        // With changes pending, Cancel asks first, and answering Cancel keeps the window open. Yes
        // on Close then saves the '5' typed over 'h', which gives 'X'.
        Command(dialog, wxID_CANCEL);
        stayedOpen = dialog.IsShown();
        Dialogs().ExpectMessage(wxID_YES);
        dialog.Close();
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(Dialogs().Shown().back().title, "Hex Editor");
    EXPECT_EQ(Dialogs().LastMessage(), "The file has changed.\nDo you want to save the changes?");
    EXPECT_EQ(ReadFile(dir.File("f")), "Xello");
}

TEST_F(HexEditorDialogTest, NoLeavesTheFileAndAFailedSaveKeepsTheWindow)
{
    WriteFile(dir.File("f"), "hello");
    // Every temporary name taken: the save cannot go through.
    WriteFile(dir.File("f.hexTemp"), "");
    for (int i = 0; i <= 999; ++i)
        WriteFile(dir.File(wxString::Format("f.hexTemp.%03d", i)), "");
    HexEditorDialog dialog(nullptr, dir.File("f"), "f");
    bool stayedOpen = false;
    TestSupport::RunModal(dialog, [&] {
        TypeDigit(dialog, '5');
        Dialogs().ExpectMessage(wxID_YES);
        // Yes tries to save, the failure is reported and the window stays modal. No then closes
        // it, leaving the file as it was.
        Dialogs().ExpectMessage(wxID_OK, "the save failure");
        Command(dialog, wxID_CANCEL);
        stayedOpen = dialog.IsShown() && dialog.IsModal();
        Dialogs().ExpectMessage(wxID_NO);
        Command(dialog, wxID_CANCEL);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ReadFile(dir.File("f")), "hello");
}

TEST_F(HexEditorDialogTest, ShortcutsReachTheWindowFromTheDrawingArea)
{
    WriteFile(dir.File("f"), "hello");
    HexEditorDialog dialog(nullptr, dir.File("f"), "f");
    ShowTyping(dialog);
    // Real input through the system, so keys go to the focused drawing area, and Ctrl+Z and Ctrl+Y
    // must travel up to the window's undo and redo.
    wxUIActionSimulator sim;
    sim.Char('7');
    Pump(10);
    ASSERT_TRUE(dialog.Panel()->IsModified()) << "the drawing area did not get the key";
    sim.Char('Z', wxMOD_CONTROL);
    Pump(10);
    EXPECT_FALSE(dialog.Panel()->IsModified());
    sim.Char('Y', wxMOD_CONTROL);
    Pump(10);
    EXPECT_TRUE(dialog.Panel()->IsModified());
    dialog.Panel()->SetModified(false);
}

// A file over 4 MiB saves with a progress dialog, which takes the keyboard
// while it runs: after Save and Export typed keys reach the bytes again.
TEST_F(HexEditorDialogTest, KeysReachTheBytesAfterASaveWithProgress)
{
    // 5 MiB of 'a'; typing '4' over 0x61 gives 0x41.
    WriteFile(dir.File("big"), std::string(5 << 20, 'a'));
    HexEditorDialog dialog(nullptr, dir.File("big"), "big");
    ShowTyping(dialog);
    wxUIActionSimulator sim;
    const auto firstByte = [&dialog] {
        char byte = 0;
        dialog.Panel()->GetContent()->Read(&byte, 0, 1);
        return byte;
    };
    sim.Char('4');
    Pump(10);
    ASSERT_EQ(firstByte(), 0x41) << "the drawing area did not get the key";

    sim.Char('S', wxMOD_CONTROL);
    Pump(10);
    EXPECT_EQ(ReadFile(dir.File("big")).substr(0, 2), "Aa");
    EXPECT_EQ(wxWindow::FindFocus(), dialog.Panel()->DrawArea());
    sim.Char('2');
    Pump(10);
    EXPECT_EQ(firstByte(), 0x42);

    Dialogs().ExpectFile(dir.File("copy"));
    sim.Char('E', wxMOD_CONTROL);
    Pump(10);
    EXPECT_EQ(ReadFile(dir.File("copy")).substr(0, 2), "Ba");
    EXPECT_EQ(wxWindow::FindFocus(), dialog.Panel()->DrawArea());
    // Typing '2' moved the cursor on to byte 1, so Left brings it back before '6' makes 0x46.
    sim.Char(WXK_LEFT);
    sim.Char('6');
    Pump(10);
    EXPECT_EQ(firstByte(), 0x46);
    dialog.Panel()->SetModified(false);
}

TEST_F(HexEditorDialogTest, PositionPersists)
{
    WriteFile(dir.File("f"), "x");
    {
        HexEditorDialog dialog(nullptr, dir.File("f"), "f");
        EXPECT_EQ(dialog.GetName(), "hexEditor");
        // The second window reads back this size after the first is destroyed at the end of its
        // block.
        dialog.SetSize(40, 30, 500, 350);
    }
    HexEditorDialog again(nullptr, dir.File("f"), "f");
    EXPECT_EQ(again.GetSize(), wxSize(500, 350));
}
