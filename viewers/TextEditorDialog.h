#pragma once
// The text editor side window: edits one text file in place (the launcher's
// temporary file of a binary value), saves back to it and exports copies.
#include "DlgTextEditor.h"

class TextEditorDialog : public DlgTextEditor
{
public:
    explicit TextEditorDialog(wxWindow* parent);
    ~TextEditorDialog() override;

    // Loads the file at `path` into the editor; `title` becomes the caption.
    // False, after saying so, when the text has a line too long to edit at
    // typing speed: the caller shows it elsewhere. A missing file gives an
    // empty editor, and true.
    bool LoadFile(const wxString& path, const wxString& title);

    // Passes a command on to the editor's command table.
    virtual void ForwardToEditor(wxCommandEvent& event);

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnSave(wxCommandEvent& event) override;
    void OnUpdateSave(wxUpdateUIEvent& event) override;
    void OnExport(wxCommandEvent& event) override;
    void OnCut(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnCopy(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnPaste(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnUndo(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnRedo(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnFind(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnFindNext(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnReplace(wxCommandEvent& event) override { ForwardToEditor(event); }
    void OnCancel(wxCommandEvent& event) override;

private:
    // Asks about unsaved changes and closes unless the user keeps the window.
    void CloseAfterAsking(wxCloseEvent* event);
    // Saves, telling the user when it failed. True when saved.
    bool SaveOrReport();
};
