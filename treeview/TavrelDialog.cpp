#include "TavrelDialog.h"

#include "CMyEditor.h"
#include "CMyTreeList.h"
#include "FileDialogs.h"
#include "SideWindow.h"
#include "TavrelIds.h"
#include "UserMessage.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/intl.h>

TavrelDialog::TavrelDialog(wxWindow* parent)
    : DlgTavrel(parent, wxID_ANY, "Tavrel for Windows", wxDefaultPosition, wxSize(645, 526),
                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "Tavrel"),
      m_sync(*m_notebook, *m_editor, *m_treeList)
{
    SideWindow::SetUp(*this, "Tavrel",
                      {{wxACCEL_CTRL, 'E', wxID_SAVEAS},
                       {wxACCEL_CTRL, 'Q', wxID_CANCEL},
                       {wxACCEL_CTRL, 'S', wxID_SAVE},
                       {wxACCEL_CTRL, 'F', wxID_FIND},
                       {wxACCEL_CTRL, 'H', wxID_REPLACE},
                       {wxACCEL_NORMAL, WXK_F3, ID_FIND_NEXT}});
    Bind(wxEVT_MENU, &TavrelDialog::OnSelectAll, this, wxID_SELECTALL);
    m_editor->InitializeStyles();
}

TavrelDialog::~TavrelDialog()
{
    Unbind(wxEVT_MENU, &TavrelDialog::OnSelectAll, this, wxID_SELECTALL);
    // The position is saved on the destroy event, which must come while this
    // is still a whole top-level window, not from a base destructor.
    SendDestroyEvent();
}

bool TavrelDialog::LoadFile(const wxString& path, const wxString& title)
{
    if (!wxFileExists(path)) {
        UserMessage::Show(_("File doesn't exists."), "Message");
        return false;
    }
    m_path = path;
    m_title = title;
    const bool loaded = m_editor->LoadFile(path);
    SetTitle(title);
    return loaded;
}

void TavrelDialog::ForwardToEditor(wxCommandEvent& event)
{
    // Locally only: a command the editor leaves alone must not come back up
    // to this window and be forwarded again.
    if (m_editor && m_sync.MayForward(event.GetId()))
        m_editor->GetEventHandler()->ProcessEventLocally(event);
}

void TavrelDialog::EnableOnXmlPage(wxUpdateUIEvent& event)
{
    event.Enable(!m_sync.ListShown());
}

void TavrelDialog::OnUpdateUndo(wxUpdateUIEvent& event)
{
    event.Enable(!m_sync.ListShown() && !m_editor->GetReadOnly() && m_editor->CanUndo());
}

void TavrelDialog::OnUpdateRedo(wxUpdateUIEvent& event)
{
    event.Enable(!m_sync.ListShown() && !m_editor->GetReadOnly() && m_editor->CanRedo());
}

void TavrelDialog::OnUpdateSave(wxUpdateUIEvent& event)
{
    event.Enable(m_editor->IsModified() || m_treeList->m_modified);
}

void TavrelDialog::OnFind(wxCommandEvent& event)
{
    if (m_sync.ListShown())
        m_treeList->Find();
    else
        ForwardToEditor(event);
}

void TavrelDialog::OnFindNext(wxCommandEvent& event)
{
    if (m_sync.ListShown())
        m_treeList->FindNext();
    else
        ForwardToEditor(event);
}

void TavrelDialog::OnPageChanged(wxNotebookEvent& event)
{
    m_sync.PageChanged(event.GetSelection());
    event.Skip();
}

void TavrelDialog::OnTreeDoubleClick(wxMouseEvent& event)
{
    m_sync.DoubleClicked(event);
    event.Skip();
}

bool TavrelDialog::SaveDocument()
{
    m_sync.UpdateText();
    if (!m_editor->GetModify())
        return true;
    // Without the file it was loaded from, the editor would "save" into a
    // buffer nobody reads: the changes would look saved and be lost.
    if (m_editor->GetFileName().empty()) {
        UserMessage::Show(_("This window has no file to save to. Use Export to keep the "
                            "changes."),
                          "Message");
        return false;
    }
    return m_editor->Save();
}

void TavrelDialog::OnSave(wxCommandEvent&)
{
    SaveDocument();
}

void TavrelDialog::OnExport(wxCommandEvent&)
{
    m_sync.UpdateText();
    wxString name;
    wxString filter = "All Files (*.*)|*.*";
    if (m_title.empty())
        filter = _("Property List File(*.plist)|*.plist");
    else
        name = SideWindow::DefaultExportName(m_title);
    wxFileDialog dialog(this, _("Export to"), wxEmptyString, name, filter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return;
    // A failed write tells the user itself; the document stays this
    // window's file either way.
    m_editor->SaveFile(FileDialogs::ChosenPath(dialog));
}

void TavrelDialog::CloseAfterAsking(wxCloseEvent* event)
{
    m_sync.UpdateText();
    // A failed save keeps the window open, with the edits.
    SideWindow::CloseAfterAsking(*this, m_editor->IsModified(), _("Tavrel"),
                                 [this] { return SaveDocument(); }, event);
}

void TavrelDialog::OnClose(wxCloseEvent& event)
{
    CloseAfterAsking(&event);
}

void TavrelDialog::OnCancel(wxCommandEvent&)
{
    CloseAfterAsking(nullptr);
}
