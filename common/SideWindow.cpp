/*
 * Shared steps for side windows. SetUpViewer's Ctrl+E and Ctrl+Q send wxID_SAVEAS and wxID_CANCEL,
 * the same ids as the Export and Quit tools of CreateExportQuitToolBar, so one handler for each id
 * serves both key and button. ExportCopy writes a copy through FileWriter and reports a failure
 * itself; CloseAfterAsking asks about unsaved edits and, when allowed, ends the window through
 * Close, which only ends the modal run or hides and never destroys it.
 */
#include "SideWindow.h"

#include "FileDialogs.h"
#include "FileWriter.h"
#include "Resources.h"
#include "UserMessage.h"

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/persist/toplevel.h>
#include <wx/toolbar.h>

#include <vector>

namespace SideWindow
{
void Close(wxDialog& window)
{
    if (window.IsModal())
        window.EndModal(wxID_CANCEL);
    else
        window.Hide();
}

wxString DefaultExportName(const wxString& title)
{
    // Backslash is tried first: "a/b\c.plist" gives "c.plist"; a title with neither separator
    // comes back whole.
    if (title.Find('\\', true) != wxNOT_FOUND)
        return title.AfterLast('\\');
    return title.AfterLast('/');
}

bool ExportCopy(wxWindow* parent, const wxString& source, const wxString& title)
{
    wxFileDialog dialog(parent, _("Export to"), wxEmptyString, DefaultExportName(title),
                        "All Files (*.*)|*.*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return false;

    const wxString target = FileDialogs::ChosenPath(dialog);
    // Copying onto the file itself would change nothing but its time.
    if (SameFile(source, target))
        return true;
    const FileWriter::Result result = FileWriter::ReplaceWithCopy(target, source);
    if (!result.Ok())
        UserMessage::Show(FileWriter::Explain(_("Error while exporting file."), result), "Message");
    return result.Ok();
}

wxToolBar* CreateExportQuitToolBar(wxWindow* parent, const wxString& exportHelp,
                                   const wxString& quitHelp)
{
    auto* toolBar = new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTB_HORIZONTAL, "toolbar");
    toolBar->AddTool(wxID_SAVEAS, "Export", Resources::LoadImage("document-export.png"),
                     wxNullBitmap, wxITEM_NORMAL, exportHelp, wxEmptyString);
    toolBar->AddSeparator();
    toolBar->AddTool(wxID_CANCEL, "Quit", Resources::LoadImage("door_out.png"), wxNullBitmap,
                     wxITEM_NORMAL, quitHelp, wxEmptyString);
    toolBar->Realize();
    return toolBar;
}

void SetUp(wxDialog& window, const wxString& name, std::initializer_list<wxAcceleratorEntry> keys)
{
    window.SetName(name);
    wxPersistentRegisterAndRestore(&window, name);
    // wxAcceleratorTable takes a count and a pointer to an array, which the initializer list is
    // copied into.
    const std::vector<wxAcceleratorEntry> entries(keys);
    window.SetAcceleratorTable(wxAcceleratorTable(int(entries.size()), entries.data()));
}

void SetUpViewer(wxDialog& window, const wxString& name)
{
    SetUp(window, name, {{wxACCEL_CTRL, 'E', wxID_SAVEAS}, {wxACCEL_CTRL, 'Q', wxID_CANCEL}});
}

bool CloseAfterAsking(wxDialog& window, bool modified, const wxString& caption,
                      const std::function<bool()>& save, wxCloseEvent* event)
{
    // A false answer (Cancel or a failed save) keeps the window open; only a close event that can
    // be vetoed is vetoed, since a forced close cannot be refused.
    if (!UserMessage::ConfirmSaveChanges(modified, caption, save)) {
        if (event && event->CanVeto())
            event->Veto();
        return false;
    }
    Close(window);
    return true;
}
}
