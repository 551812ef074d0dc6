/*
 * The editor dialog binds its shortcuts, loads one file and sets its caption, and forwards edit
 * and search commands to the editor. It routes both the close button and the Quit command through
 * one question about unsaved changes. Saving and exporting go through the editor, and their
 * failures are explained from the editor's last write.
 */
#include "TextEditorDialog.h"

#include "CMyTextEditor.h"
#include "FileDialogs.h"
#include "SideWindow.h"
#include "TavrelIds.h"
#include "UserMessage.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

TextEditorDialog::TextEditorDialog(wxWindow* parent)
    : DlgTextEditor(parent, wxID_ANY, _("Text Editor for Windows"), wxDefaultPosition,
                    wxSize(645, 526), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "TextEditor")
{
    SideWindow::SetUp(*this, "textEditor",
                      {{wxACCEL_CTRL, 'E', wxID_SAVEAS},
                       {wxACCEL_CTRL, 'Q', wxID_CANCEL},
                       {wxACCEL_CTRL, 'S', wxID_SAVE},
                       {wxACCEL_CTRL, 'F', wxID_FIND},
                       {wxACCEL_CTRL, 'H', wxID_REPLACE},
                       {wxACCEL_NORMAL, WXK_F3, ID_FIND_NEXT}});

    m_editor->InitializeStyles();
}

TextEditorDialog::~TextEditorDialog()
{
    // The position is saved on the destroy event, which must come while this
    // is still a whole top-level window, not from a base destructor.
    SendDestroyEvent();
}

bool TextEditorDialog::LoadFile(const wxString& path, const wxString& title)
{
    // A missing file is reported and still returns true; false would make the caller show the file
    // elsewhere.
    if (!wxFileExists(path)) {
        wxMessageBox(_("File doesn't exists."), "Message", wxOK | wxCENTRE);
        return true;
    }
    // Only a failed load for which the editor reports a too-long line returns false; the limit is
    // quoted in KB, e.g. a limit of 1048576 bytes reads as 1024.
    if (!m_editor->LoadFile(path) && m_editor->LineTooLong()) {
        UserMessage::Show(wxString::Format(_("The text has a line of more than %zu KB, too long "
                                             "for the text editor: the hex editor shows it."),
                                           CMyTextEditor::kMaxLineBytes / 1024));
        return false;
    }
    wxString caption = title;
    if (m_editor->IsProtected()) {
        // Say why typing does nothing: the bytes are kept exactly as they are.
        if (!caption.empty())
            caption += " ";
        caption += _("[read-only: not plain UTF-8 text]");
    }
    SetTitle(caption);
    return true;
}

void TextEditorDialog::ForwardToEditor(wxCommandEvent& event)
{
    // Locally only: a command the editor leaves alone must not come back up
    // to this window and be forwarded again.
    if (m_editor)
        m_editor->GetEventHandler()->ProcessEventLocally(event);
}

bool TextEditorDialog::SaveOrReport()
{
    if (m_editor->Save())
        return true;
    wxMessageBox(FileWriter::Explain(_("The file could not be saved."), m_editor->LastWrite()), _("Text Editor"),
                 wxOK | wxCENTRE);
    return false;
}

void TextEditorDialog::CloseAfterAsking(wxCloseEvent* event)
{
    // A failed save keeps the window open, with the text.
    SideWindow::CloseAfterAsking(*this, m_editor->IsModified(), _("Text Editor"),
                                 [this] { return SaveOrReport(); }, event);
}

void TextEditorDialog::OnClose(wxCloseEvent& event)
{
    CloseAfterAsking(&event);
}

void TextEditorDialog::OnCancel(wxCommandEvent&)
{
    // The Quit command brings no close event to veto, so null is passed.
    CloseAfterAsking(nullptr);
}

void TextEditorDialog::OnSave(wxCommandEvent&)
{
    SaveOrReport();
}

void TextEditorDialog::OnUpdateSave(wxUpdateUIEvent& event)
{
    // Save is enabled only while the editor holds unsaved changes.
    event.Enable(m_editor->GetModify());
}

void TextEditorDialog::OnExport(wxCommandEvent&)
{
    const wxString& path = m_editor->GetFileName();
    // The filter offers the current file's extension: for x.txt the wildcard becomes
    // (*.txt)|*.txt, for a name without a dot (*)|*, and with no file name it stays All Files.
    wxString wildcard = "All Files (*.*)|*.*";
    if (!path.empty()) {
        // The search runs from the end, so the last dot counts: a.b.txt gives .txt.
        const int dot = path.Find('.', true);
        const wxString ext = dot == wxNOT_FOUND ? wxString() : path.Mid(dot);
        wildcard = "(*" + ext + ")|*" + ext;
    }
    wxFileDialog dialog(this, _("Export to"), wxEmptyString, wxEmptyString, wildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The editor saves to the chosen path; a failure is explained from the editor's last write.
    if (!m_editor->SaveAs(FileDialogs::ChosenPath(dialog)))
        wxMessageBox(FileWriter::Explain(_("Error while exporting file."), m_editor->LastWrite()), "Message",
                     wxOK | wxCENTRE);
}
