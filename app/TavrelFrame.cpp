/*
 * The main window: joins the editor and the List View through m_sync, keeps the recent-file
 * history in g_config, and runs opening, saving, printing and the editing commands. Before
 * anything reads or saves the text, m_sync.UpdateText brings the List View's edits into the
 * editor. After new text is loaded, m_sync is told through TextReplaced. Opening offers any kept
 * copy of a save that was cut short. Editing commands are passed on to the editor, with a flag
 * that stops an unhandled event from coming round again.
 */
#include "TavrelFrame.h"

#include "CMyEditor.h"
#include "CMyTreeList.h"
#include "EditPrint.h"
#include "FileDialogs.h"
#include "FileNames.h"
#include "FileWriter.h"
#include "PrintSettings.h"
#include "SettingsStore.h"
#include "TavrelIds.h"
#include "UserMessage.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>

#include <algorithm>

namespace
{
const char* const kTitle = "Tavrel for Windows";
// The group of g_config the history lives in; both loading and saving set it as the current path
// first, because the window-position store leaves the path at "/Settings".
const char* const kRecentGroup = "/Recent File List";
}

// clang-format off
wxBEGIN_EVENT_TABLE(TavrelFrame, FrmTavrel)
    EVT_MENU_RANGE(ID_RECENT_FIRST, ID_RECENT_LAST, TavrelFrame::OnRecentFile)
wxEND_EVENT_TABLE()
// clang-format on

TavrelFrame::TavrelFrame(wxWindow* parent)
    : FrmTavrel(parent, wxID_ANY, kTitle, wxDefaultPosition, wxSize(640, 480),
                wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      m_fileHistory(RECENT_FILE_COUNT, ID_RECENT_FIRST),
      m_sync(*m_notebook, *m_editor, *m_treeList)
{
    SetStatusText(wxString(), 0);
    SetStatusText(_("Tavrel V 2.1"), 1);
    m_editor->InitializeStyles();
}

TavrelFrame::~TavrelFrame()
{
    // Whichever way the window goes, the history is written and flushed as it is destroyed.
    SaveHistory();
}

wxString TavrelFrame::GetVersionText(bool withPlatform) const
{
    wxString text = _("Tavrel V 2.1");
    if (withPlatform)
        text += " for Windows";
    return text;
}

// ---- recent files ------------------------------------------------------------

void TavrelFrame::LoadRecentFiles()
{
    // The menu is attached before the check on g_config, so the history still has its menu when
    // there is no settings store.
    m_fileHistory.UseMenu(m_menuRecentFiles);
    if (!g_config)
        return;
    // Load reads the entries of the current group, so the path must be set first.
    g_config->SetPath(kRecentGroup);
    m_fileHistory.Load(*g_config);
}

void TavrelFrame::SaveHistory()
{
    if (!g_config)
        return;
    g_config->SetPath(kRecentGroup);
    m_fileHistory.Save(*g_config);
    // Flushes at once instead of leaving the write to SettingsStore::Destroy.
    SettingsStore::Flush();
}

void TavrelFrame::OnRecentFile(wxCommandEvent& event)
{
    // Menu ids run on from ID_RECENT_FIRST, so ID_RECENT_FIRST + 2 is the third entry; an id
    // beyond the entries the history holds is ignored.
    const size_t index = static_cast<size_t>(event.GetId() - ID_RECENT_FIRST);
    if (index >= m_fileHistory.GetCount())
        return;
    const wxString path = m_fileHistory.GetHistoryFile(index);
    if (!path.empty())
        OpenFile(path);
}

void TavrelFrame::OnClearHistory(wxCommandEvent&)
{
    // Removing entry 0 until none is left empties the list; each removal goes through RecentFiles,
    // which redraws the labels.
    while (m_fileHistory.GetCount() > 0)
        m_fileHistory.RemoveFileFromHistory(0);
    SaveHistory();
}

// ---- the two views -----------------------------------------------------------

void TavrelFrame::OnPageChanged(wxNotebookEvent& event)
{
    // Skip lets the notebook's own handling of the page change run too.
    m_sync.PageChanged(event.GetSelection());
    event.Skip();
}

void TavrelFrame::OnTreeDoubleClick(wxMouseEvent& event)
{
    m_sync.DoubleClicked(event);
    event.Skip();
}

// ---- document commands -------------------------------------------------------

bool TavrelFrame::ConfirmDiscard()
{
    // Unsaved changes count in read-only mode too: that mode only stops
    // further editing.
    return UserMessage::ConfirmSaveChanges(m_editor->GetModify(), "Tavrel",
                                           [this] { return SaveDocument(); });
}

wxString TavrelFrame::AskSavePath()
{
    // Only .plist files are offered, and the dialog asks before an existing file is chosen.
    wxFileDialog dialog(this, "Save file", wxString(), wxString(), "plist File (*.plist)|*.plist",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    // A cancel gives an empty path, which every caller takes as "do nothing".
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    return FileDialogs::ChosenPath(dialog);
}

bool TavrelFrame::SaveDocument()
{
    // The List View's edits go into the text first, so the save holds them.
    m_sync.UpdateText();
    // A document with a file, or with nothing changed, goes through the editor's own Save; only a
    // changed document without a file needs a name.
    if (!m_editor->GetFileName().empty() || !m_editor->GetModify())
        return m_editor->Save();

    // A document without a file needs a name before anything is written.
    const wxString path = AskSavePath();
    // A cancelled dialog or a failed write returns false, so a caller such as ConfirmDiscard does
    // not go on to drop the document.
    if (path.empty() || !m_editor->SaveAsNewFile(path))
        return false;
    SetTitle(FileNames::Shown(path));
    m_fileHistory.AddFileToHistory(path);
    return true;
}

bool TavrelFrame::OpenFile(const wxString& path)
{
    // A missing file is reported by the editor and replaces nothing, so
    // there is nothing to ask about.
    if (wxFileExists(path)) {
        // The List View's edits are taken in before the question, so they count as unsaved
        // changes.
        m_sync.UpdateText();
        if (!ConfirmDiscard())
            return false;
    }
    // An empty source means the user cancelled the choice between a kept copy and the file.
    const wxString source = ChooseSource(path);
    // The text comes from `source`, a kept copy or the file itself, while the document keeps
    // `path`, so Save then writes into the file.
    if (source.empty() || !m_editor->LoadFile(path, source))
        return false;
    SetTitle(FileNames::Shown(path));
    m_sync.TextReplaced();
    m_fileHistory.AddFileToHistory(path);
    return true;
}

wxString TavrelFrame::ChooseSource(const wxString& path)
{
    // The copies come newest first, and only the first one is offered.
    const std::vector<wxString> copies = FileWriter::LeftoverCopies(path);
    if (copies.empty())
        return path;
    wxString listed;
    for (const wxString& copy : copies)
        listed += "\n" + FileNames::Shown(copy);
    const wxString text = wxString::Format(
        copies.size() == 1
            ? _("A save of\n%s\nwas cut short: the file may hold its old content, or be damaged. A whole copy "
                "of what that save was writing was kept:%s\n\nOpen the copy (Save then writes it into the "
                "file), or the file as it is? Neither is deleted.")
            : _("Saves of\n%s\nwere cut short: the file may hold its old content, or be damaged. Whole copies "
                "of what those saves were writing were kept, the newest first:%s\n\nOpen the newest copy "
                "(Save then writes it into the file), or the file as it is? None is deleted."),
        FileNames::Shown(path), listed);
    // Yes opens the newest copy and No the file; closing the box or any other answer cancels the
    // open.
    switch (UserMessage::Ask(text, "Tavrel", _("Open the Copy"), _("Open the File"))) {
    case wxYES:
        return copies.front();
    case wxNO:
        return path;
    default:
        return wxString();
    }
}

void TavrelFrame::OnOpen(wxCommandEvent&)
{
    wxFileDialog dialog(this, _("Choose a plist file"), wxString(), wxString(),
                        _("plist files (*.plist)|*.plist"), wxFD_OPEN, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    if (dialog.ShowModal() == wxID_OK)
        OpenFile(FileDialogs::ChosenPath(dialog));
}

void TavrelFrame::OnNew(wxCommandEvent&)
{
    m_sync.UpdateText();
    // NewFile is given SaveDocument as its way to save; on false the old document stays and
    // nothing else changes.
    if (!m_editor->NewFile([this] { return SaveDocument(); }))
        return;
    // The old tree belongs to the old document: it must never be written
    // into the new one.
    m_sync.TextReplaced();
    // A new document has no file, so the title goes back to the program's name.
    SetTitle(kTitle);
}

void TavrelFrame::OnSave(wxCommandEvent&)
{
    SaveDocument();
}

void TavrelFrame::OnSaveAs(wxCommandEvent&)
{
    // The path is asked for before the List View's edits are taken in, so a cancel leaves
    // everything as it was.
    const wxString path = AskSavePath();
    if (path.empty())
        return;
    m_sync.UpdateText();
    // Only a successful write enters the history.
    if (m_editor->SaveFile(path))
        m_fileHistory.AddFileToHistory(path);
}

bool TavrelFrame::CloseWindow()
{
    m_sync.UpdateText();
    if (!ConfirmDiscard())
        return false;
    // The position is saved only when the window really closes, under the name CreateMainWindow
    // restores it from.
    if (g_windowPosition)
        g_windowPosition->Save("MainFrame", this);
    Destroy();
    return true;
}

void TavrelFrame::OnClose(wxCloseEvent& event)
{
    if (CloseWindow())
        return;
    // When the close cannot be vetoed, the window goes even though the user declined to discard
    // the document.
    if (event.CanVeto())
        event.Veto();
    else
        Destroy();
}

void TavrelFrame::OnQuit(wxCommandEvent&)
{
    // Quit goes through the same question as the close box.
    CloseWindow();
}

void TavrelFrame::OnAbout(wxCommandEvent&)
{
    wxMessageBox(GetVersionText(true), _("Welcome to..."), wxOK | wxCENTRE, this);
}

// ---- printing ------------------------------------------------------------------

bool TavrelFrame::HasPrintableText() const
{
    // An empty printout has no pages, which the print system cannot take.
    if (m_editor->GetLength() > 0)
        return true;
    wxMessageBox(_("The document is empty: there is nothing to print."), "Message",
                 wxOK | wxCENTRE);
    return false;
}

void TavrelFrame::OnPrint(wxCommandEvent&)
{
    // The printout shows the text, which must hold the List View's changes.
    m_sync.UpdateText();
    if (!g_printData || !HasPrintableText())
        return;
    // The dialog works on a copy of g_printData, so the stored settings change only through
    // PrintSettings::Keep.
    wxPrintDialogData data(*g_printData);
    wxPrinter printer(&data);
    EditPrint printout(m_editor);
    // true shows GTK's print dialog before printing.
    const bool printed = printer.Print(this, &printout, true);
    // GTK closes its dialog and prints nothing, as if cancelled, for pages
    // that all lie past the end.
    if (printout.PagesChosen() == 0) {
        const int pages = printout.PageCount();
        wxMessageBox(wxString::Format(wxPLURAL("There is nothing to print in the pages chosen: "
                                               "the document has %d page.",
                                               "There is nothing to print in the pages chosen: "
                                               "the document has %d pages.",
                                               pages),
                                      pages),
                     "Message", wxOK | wxCENTRE);
    }
    // A cancel also returns false but leaves another last error, so only a printer error is
    // reported and skips keeping the settings.
    if (!printed && wxPrinter::GetLastError() == wxPRINTER_ERROR) {
        wxMessageBox(_("There was a problem with printing.\n"
                       "                         Perhaps your current printer is not correctly?"),
                     _("Previewing"), wxOK);
        return;
    }
    // Reached after printing and after a cancel, so choices made in a cancelled dialog are kept
    // too.
    PrintSettings::Keep(printer.GetPrintDialogData().GetPrintData());
}

wxRect TavrelFrame::GetPreviewRect() const
{
    wxRect rect = GetRect();
    // The preview sits 16 pixels right of and below the main window.
    rect.x += 16;
    rect.y += 16;
    const wxSize display = wxGetDisplaySize();
    // The preview is clipped to end at the display's edge; a window at x = 1500, 640 wide, on a
    // 1920-pixel display gives x = 1516 and width 404.
    rect.width = std::min(rect.width, display.x - rect.x);
    rect.height = std::min(rect.height, display.y - rect.y);
    return rect;
}

void TavrelFrame::OnPrintPreview(wxCommandEvent&)
{
    m_sync.UpdateText();
    if (!g_printData || !HasPrintableText())
        return;
    wxPrintDialogData data(*g_printData);
    // There are two printouts: the preview draws the first, and its Print button prints with the
    // second.
    auto* shown = new EditPrint(m_editor);
    auto* preview = new wxPrintPreview(shown, new EditPrint(m_editor), &data);
    if (!preview->IsOk()) {
        // Deleting the preview also deletes both printouts it was given.
        delete preview;
        wxMessageBox(_("There was a problem with previewing.\n"
                       "                         Perhaps your current printer is not correctly?"),
                     _("Previewing"), wxOK);
        return;
    }
    // The sheet is shaped after the preview exists and before any frame first shows it.
    shown->ShapePreviewSheet();
    auto* frame = new wxPreviewFrame(preview, this, _("Print Preview"), wxDefaultPosition,
                                     wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT,
                                     "frame");
    // Initialize sizes the window to its page on GTK, so the placement
    // comes after it.
    frame->Initialize();
    frame->SetSize(GetPreviewRect(), wxSIZE_AUTO);
    frame->Centre(wxBOTH);
    frame->Show(true);
}

void TavrelFrame::OnPrintSetup(wxCommandEvent&)
{
    if (!g_printData || !g_pageSetupData)
        return;
    *g_pageSetupData = *g_printData;
    wxPageSetupDialog dialog(this, g_pageSetupData.get());
    dialog.ShowModal();
    // The result of the dialog is kept whether it was confirmed or cancelled.
    PrintSettings::KeepPageSetup(dialog.GetPageSetupDialogData());
}

// ---- commands passed on to the editor ----------------------------------------

void TavrelFrame::ForwardToEditor(wxEvent& event)
{
    // An event the editor leaves unhandled climbs back up to this window;
    // it must not come round again.
    if (!m_editor || m_forwarding || !m_sync.MayForward(event.GetId()))
        return;
    // The flag is set around the call, so an event coming back up to this window stops at the
    // check above.
    m_forwarding = true;
    m_editor->GetEventHandler()->ProcessEvent(event);
    m_forwarding = false;
}

void TavrelFrame::OnUndo(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnRedo(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnCut(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnCopy(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnPaste(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnDelete(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnSelectAll(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnFind(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnFindNext(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnReplace(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnToggleBookmark(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnNextBookmark(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnPrevBookmark(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnToggleLineNumbers(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnToggleFolding(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnToggleBookmarkMargin(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnToggleOvertype(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnToggleWrap(wxCommandEvent& event) { ForwardToEditor(event); }
void TavrelFrame::OnToggleReadOnly(wxCommandEvent& event) { ForwardToEditor(event); }

void TavrelFrame::OnUpdateUndo(wxUpdateUIEvent& event)
{
    // Undo is offered only when m_sync lets the command through, the editor is writable and it has
    // something to undo.
    event.Enable(m_sync.MayForward(wxID_UNDO) && !m_editor->GetReadOnly() && m_editor->CanUndo());
}

void TavrelFrame::OnUpdateRedo(wxUpdateUIEvent& event)
{
    event.Enable(m_sync.MayForward(wxID_REDO) && !m_editor->GetReadOnly() && m_editor->CanRedo());
}

void TavrelFrame::OnUpdateLineNumbers(wxUpdateUIEvent& event)
{
    event.Check(m_editor->LineNumbersShown());
}

void TavrelFrame::OnUpdateFolding(wxUpdateUIEvent& event)
{
    event.Check(m_editor->FoldMarginShown());
}

void TavrelFrame::OnUpdateBookmarkMargin(wxUpdateUIEvent& event)
{
    event.Check(m_editor->BookmarkMarginShown());
}

void TavrelFrame::OnUpdateOvertype(wxUpdateUIEvent& event)
{
    event.Check(m_editor->GetOvertype());
}

void TavrelFrame::OnUpdateWrap(wxUpdateUIEvent& event)
{
    // Any wrap mode other than 0 counts as wrapping.
    event.Check(m_editor->GetWrapMode() != 0);
}

void TavrelFrame::OnUpdateReadOnly(wxUpdateUIEvent& event)
{
    event.Check(m_editor->GetReadOnly());
}
