#include "HexEditorDialog.h"

#include "HexEditPanel.h"
#include "TavrelIds.h"

#include <wx/msgdlg.h>
#include <wx/persist/toplevel.h>

HexEditorDialog::HexEditorDialog(wxWindow* parent, const wxString& filePath, const wxString& title)
    : HexEditor(parent, filePath, wxID_ANY, title, wxDefaultPosition, wxSize(680, 480),
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    SetName("hexEditor");
    wxPersistentRegisterAndRestore(this, "hexEditor");

    wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL, 'E', wxID_SAVEAS},    {wxACCEL_CTRL, 'Q', wxID_CANCEL},
        {wxACCEL_CTRL, 'S', wxID_SAVE},      {wxACCEL_CTRL, 'G', ID_GOTO_OFFSET},
        {wxACCEL_CTRL, 'F', wxID_FIND},      {wxACCEL_CTRL, 'Z', wxID_UNDO},
        {wxACCEL_CTRL, 'Y', wxID_REDO},      {wxACCEL_NORMAL, WXK_F3, ID_FIND_NEXT},
    };
    SetAcceleratorTable(wxAcceleratorTable(WXSIZEOF(entries), entries));
}

HexEditorDialog::~HexEditorDialog()
{
    // The position is saved on the destroy event, which must come while this
    // is still a whole top-level window, not from a base destructor.
    SendDestroyEvent();
}

bool HexEditorDialog::ConfirmClose()
{
    if (!m_Panel->IsModified())
        return true;
    switch (wxMessageBox(_("The file has changed.\nDo you want to save the changes?"), _("Hex Editor"),
                         wxYES_NO | wxCANCEL | wxCENTRE)) {
    case wxYES:
        // A failed save has told the user why; the edits stay open for another try.
        return m_Panel->Save();
    case wxNO:
        return true;
    default:
        return false;
    }
}

void HexEditorDialog::Finish()
{
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Destroy();
}

void HexEditorDialog::OnClose(wxCloseEvent& event)
{
    if (!ConfirmClose() && event.CanVeto()) {
        event.Veto();
        return;
    }
    Finish();
}

void HexEditorDialog::OnQuit(wxCommandEvent&)
{
    if (ConfirmClose())
        Finish();
}

void HexEditorDialog::OnSave(wxCommandEvent&)
{
    m_Panel->Save();
}

void HexEditorDialog::OnSaveUpdateUI(wxUpdateUIEvent& event)
{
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
