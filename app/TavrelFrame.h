#pragma once
// The main window: opens, creates and saves the document of the "XML View",
// keeps the "List View" in step with the text, the recent files, the close
// prompt, printing, and passes edit and view commands on to the editor.
#include "FrmTavrel.h"
#include "ListViewSync.h"
#include "RecentFiles.h"

class TavrelFrame : public FrmTavrel
{
public:
    explicit TavrelFrame(wxWindow* parent);
    ~TavrelFrame() override;

    // Opens `path` as the document, after asking whether to save a modified
    // one. False when the document was kept.
    bool OpenFile(const wxString& path);
    void LoadRecentFiles();
    wxString GetVersionText(bool withPlatform) const;

    CMyEditor* GetEditor() const { return m_editor; }
    CMyTreeList* GetTreeList() const { return m_treeList; }
    wxNotebook* GetNotebook() const { return m_notebook; }
    wxFileHistory& GetFileHistory() { return m_fileHistory; }
    // Where the print preview opens: this window's rectangle moved 16 pixels
    // right and down, cut to the display.
    wxRect GetPreviewRect() const;

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnNew(wxCommandEvent& event) override;
    void OnOpen(wxCommandEvent& event) override;
    void OnSave(wxCommandEvent& event) override;
    void OnSaveAs(wxCommandEvent& event) override;
    void OnPrint(wxCommandEvent& event) override;
    void OnPrintPreview(wxCommandEvent& event) override;
    void OnPrintSetup(wxCommandEvent& event) override;
    void OnQuit(wxCommandEvent& event) override;
    void OnUndo(wxCommandEvent& event) override;
    void OnUpdateUndo(wxUpdateUIEvent& event) override;
    void OnRedo(wxCommandEvent& event) override;
    void OnUpdateRedo(wxUpdateUIEvent& event) override;
    void OnCut(wxCommandEvent& event) override;
    void OnCopy(wxCommandEvent& event) override;
    void OnPaste(wxCommandEvent& event) override;
    void OnDelete(wxCommandEvent& event) override;
    void OnSelectAll(wxCommandEvent& event) override;
    void OnFind(wxCommandEvent& event) override;
    void OnFindNext(wxCommandEvent& event) override;
    void OnReplace(wxCommandEvent& event) override;
    void OnToggleBookmark(wxCommandEvent& event) override;
    void OnNextBookmark(wxCommandEvent& event) override;
    void OnPrevBookmark(wxCommandEvent& event) override;
    void OnToggleLineNumbers(wxCommandEvent& event) override;
    void OnUpdateLineNumbers(wxUpdateUIEvent& event) override;
    void OnToggleFolding(wxCommandEvent& event) override;
    void OnUpdateFolding(wxUpdateUIEvent& event) override;
    void OnToggleBookmarkMargin(wxCommandEvent& event) override;
    void OnUpdateBookmarkMargin(wxUpdateUIEvent& event) override;
    void OnToggleOvertype(wxCommandEvent& event) override;
    void OnUpdateOvertype(wxUpdateUIEvent& event) override;
    void OnToggleWrap(wxCommandEvent& event) override;
    void OnUpdateWrap(wxUpdateUIEvent& event) override;
    void OnToggleReadOnly(wxCommandEvent& event) override;
    void OnUpdateReadOnly(wxUpdateUIEvent& event) override;
    void OnAbout(wxCommandEvent& event) override;
    void OnTreeDoubleClick(wxMouseEvent& event) override;
    void OnPageChanged(wxNotebookEvent& event) override;
    void OnClearHistory(wxCommandEvent& event) override;
    void OnRecentFile(wxCommandEvent& event);

private:
    void ForwardToEditor(wxEvent& event);
    // Saves the document; an unnamed one goes through a save dialog and
    // takes the chosen name. False when nothing was saved.
    bool SaveDocument();
    // The path chosen in the "Save file" dialog; empty when cancelled.
    wxString AskSavePath();
    // Asks whether to save a modified document before it is replaced or
    // closed. False on Cancel or when the chosen save failed.
    bool ConfirmDiscard();
    // The file to read the document of `path` from: `path`, or the newest
    // whole copy that a save of it cut short left, as the user chooses;
    // empty when the user cancels.
    wxString ChooseSource(const wxString& path);
    // Close and Quit: false when the window stays open.
    bool CloseWindow();
    void SaveHistory();
    // False, after saying so, when there is nothing to print.
    bool HasPrintableText() const;

    RecentFiles m_fileHistory;
    ListViewSync m_sync;
    bool m_forwarding = false;

    wxDECLARE_EVENT_TABLE();
};
