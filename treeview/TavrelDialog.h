#pragma once
// The nested property-list editor: a side window that edits one property-list
// file (the launcher's temporary file of an embedded property list) with the
// same two views as the main window, and saves it back in the form it came
// in. A binary value of its List View opens the launcher again, so these
// windows nest.
#include "DlgTavrel.h"
#include "ListViewSync.h"

class TavrelDialog : public DlgTavrel
{
public:
    explicit TavrelDialog(wxWindow* parent);
    ~TavrelDialog() override;

    // Opens the file at `path` in the XML View; `title` becomes the caption.
    // False when there was no document to show (a missing or unreadable file,
    // or one that is no property list); the user was told why.
    virtual bool LoadFile(const wxString& path, const wxString& title);

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnSave(wxCommandEvent& event) override;
    void OnUpdateSave(wxUpdateUIEvent& event) override;
    void OnExport(wxCommandEvent& event) override;
    void OnCut(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnUpdateCut(wxUpdateUIEvent& event) override { EnableOnXmlPage(event); }
    void OnCopy(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnUpdateCopy(wxUpdateUIEvent& event) override { EnableOnXmlPage(event); }
    void OnPaste(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnUpdatePaste(wxUpdateUIEvent& event) override { EnableOnXmlPage(event); }
    void OnUndo(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnUpdateUndo(wxUpdateUIEvent& event) override;
    void OnRedo(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnUpdateRedo(wxUpdateUIEvent& event) override;
    void OnFind(wxCommandEvent& event) override;
    void OnUpdateFind(wxUpdateUIEvent& event) override { event.Skip(); }
    void OnFindNext(wxCommandEvent& event) override;
    void OnUpdateFindNext(wxUpdateUIEvent& event) override { event.Skip(); }
    void OnReplace(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnUpdateReplace(wxUpdateUIEvent& event) override { EnableOnXmlPage(event); }
    void OnCancel(wxCommandEvent& event) override;
    void OnPageChanged(wxNotebookEvent& event) override;
    void OnTreeDoubleClick(wxMouseEvent& event) override;
    virtual void OnSelectAll(wxCommandEvent& event) { ForwardToEditor(event); }
    // Passes a command on to the XML View's command table; on the List View
    // page only the commands that leave the hidden text alone.
    virtual void ForwardToEditor(wxCommandEvent& event);

private:
    void EnableOnXmlPage(wxUpdateUIEvent& event);
    // Brings the List View's changes into the text and saves it to the file
    // the window was loaded from. False (the user was told) when nothing
    // was written.
    bool SaveDocument();
    // Close and Cancel: asks about unsaved changes; a window kept open
    // vetoes `event` when given.
    void CloseAfterAsking(wxCloseEvent* event);

    wxString m_title;
    wxString m_path;
    ListViewSync m_sync;
};
