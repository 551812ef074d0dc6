/*
 * Gives the hex editor window its behaviour. Each toolbar command or accelerator is passed on to
 * the HexEditPanel, and update-UI events enable save, undo and redo from the panel's state.
 * Closing by the window's close box and closing by Quit take the same path, which asks about
 * unsaved edits first. SideWindow::SetUp receives the window, a name and the keyboard shortcuts.
 */
#include "HexEditorDialog.h"

#include "HexEditPanel.h"
#include "SideWindow.h"
#include "TavrelIds.h"

#include <wx/intl.h>

HexEditorDialog::HexEditorDialog(wxWindow* parent, const wxString& filePath, const wxString& title)
    : HexEditor(parent, filePath, wxID_ANY, title, wxDefaultPosition, wxSize(680, 480),
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Each shortcut carries the same ID as a toolbar tool, so it reaches the handler bound in
    // HexEditor: Ctrl+E export, Ctrl+Q quit, Ctrl+S save, Ctrl+G goto, Ctrl+F find, Ctrl+Z undo,
    // Ctrl+Y redo, F3 find next.
    SideWindow::SetUp(*this, "hexEditor",
                      {{wxACCEL_CTRL, 'E', wxID_SAVEAS},    {wxACCEL_CTRL, 'Q', wxID_CANCEL},
                       {wxACCEL_CTRL, 'S', wxID_SAVE},      {wxACCEL_CTRL, 'G', ID_GOTO_OFFSET},
                       {wxACCEL_CTRL, 'F', wxID_FIND},      {wxACCEL_CTRL, 'Z', wxID_UNDO},
                       {wxACCEL_CTRL, 'Y', wxID_REDO},      {wxACCEL_NORMAL, WXK_F3, ID_FIND_NEXT}});
}

HexEditorDialog::~HexEditorDialog()
{
    // The position is saved on the destroy event, which must come while this
    // is still a whole top-level window, not from a base destructor.
    SendDestroyEvent();
}

void HexEditorDialog::CloseAfterAsking(wxCloseEvent* event)
{
    // A failed save has told the user why; the edits stay open for another try.
    SideWindow::CloseAfterAsking(*this, m_Panel->IsModified(), _("Hex Editor"),
                                 [this] { return m_Panel->Save(); }, event);
}

void HexEditorDialog::OnClose(wxCloseEvent& event)
{
    // The close event is passed on so the shared helper deals with the close that was requested;
    // Quit passes null because it has no such event.
    CloseAfterAsking(&event);
}

void HexEditorDialog::OnQuit(wxCommandEvent&)
{
    CloseAfterAsking(nullptr);
}

void HexEditorDialog::OnSave(wxCommandEvent&)
{
    // The result is not checked here; the panel keeps its modified state, so the Save tool stays
    // enabled after a failure.
    m_Panel->Save();
}

void HexEditorDialog::OnSaveUpdateUI(wxUpdateUIEvent& event)
{
    // Save is enabled only while the panel holds unsaved changes.
    event.Enable(m_Panel->IsModified());
}

void HexEditorDialog::OnExport(wxCommandEvent&)
{
    m_Panel->Export();
}

void HexEditorDialog::OnUndo(wxCommandEvent&)
{
    m_Panel->Undo();
}

void HexEditorDialog::OnUndoUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(m_Panel->CanUndo());
}

void HexEditorDialog::OnRedo(wxCommandEvent&)
{
    m_Panel->Redo();
}

void HexEditorDialog::OnRedoUpdateUI(wxUpdateUIEvent& event)
{
    event.Enable(m_Panel->CanRedo());
}

void HexEditorDialog::OnGotoOffset(wxCommandEvent&)
{
    m_Panel->GotoOffset();
}

void HexEditorDialog::OnFind(wxCommandEvent&)
{
    m_Panel->Find();
}

void HexEditorDialog::OnFindNext(wxCommandEvent&)
{
    m_Panel->FindNext();
}
