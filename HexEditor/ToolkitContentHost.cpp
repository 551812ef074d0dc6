/*
 * Implements the content host with toolkit message boxes, the toolkit's disk space query and an
 * application-modal progress dialog; Default hands out one shared instance.
 */
#include "ToolkitContentHost.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/longlong.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

namespace
{
class DialogProgress : public FileContentHost::Progress
{
public:
    // An abortable dialog gets a Cancel button, while one that cannot be stopped shows elapsed,
    // estimated and remaining time instead; with no application the dialog has no parent.
    DialogProgress(const wxString& title, const wxString& message, int maximum, bool canAbort)
        : m_Dialog(title, message, maximum, wxTheApp ? wxTheApp->GetTopWindow() : nullptr,
                   wxPD_APP_MODAL | wxPD_AUTO_HIDE |
                       (canAbort ? wxPD_CAN_ABORT
                                 : wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME))
    {
        // Shows the dialog at zero before the first real update.
        m_Dialog.Update(0);
    }

    bool Update(int value) override { return m_Dialog.Update(value); }

private:
    wxProgressDialog m_Dialog;
};
}

FileContentHost& FileContentHost::Default()
{
    // A function-local static: built on the first call and the same object afterwards.
    static ToolkitContentHost host;
    return host;
}

void ToolkitContentHost::ShowMessage(const wxString& text, const wxString& caption, long style)
{
    wxMessageBox(text, caption, style);
}

bool ToolkitContentHost::AskYesNo(const wxString& text, const wxString& caption, long style)
{
    // True only for wxYES, so any other answer counts as no.
    return wxMessageBox(text, caption, style) == wxYES;
}

bool ToolkitContentHost::FreeSpace(const wxString& folder, std::uint64_t& freeBytes)
{
    wxLongLong total;
    wxLongLong free;
    // A failed query or a negative free size returns false and leaves freeBytes untouched.
    if (!wxGetDiskSpace(folder, &total, &free) || free < 0)
        return false;
    freeBytes = static_cast<std::uint64_t>(free.GetValue());
    return true;
}

std::unique_ptr<FileContentHost::Progress> ToolkitContentHost::StartProgress(
    const wxString& title, const wxString& message, int maximum, bool canAbort)
{
    return std::make_unique<DialogProgress>(title, message, maximum, canAbort);
}
