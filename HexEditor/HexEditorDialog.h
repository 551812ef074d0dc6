#pragma once
// The modal hex editor window for one file. The opener constructs it with the
// path, runs ShowModal and destroys it; saving writes back to the same path.
#include "HexEditor.h"

class HexEditorDialog : public HexEditor
{
public:
    HexEditorDialog(wxWindow* parent, const wxString& filePath, const wxString& title = wxEmptyString);
    ~HexEditorDialog() override;

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnSave(wxCommandEvent& event) override;
    void OnSaveUpdateUI(wxUpdateUIEvent& event) override;
    void OnExport(wxCommandEvent& event) override;
    void OnUndo(wxCommandEvent& event) override;
    void OnUndoUpdateUI(wxUpdateUIEvent& event) override;
    void OnRedo(wxCommandEvent& event) override;
    void OnRedoUpdateUI(wxUpdateUIEvent& event) override;
    void OnGotoOffset(wxCommandEvent& event) override;
    void OnFind(wxCommandEvent& event) override;
    void OnFindNext(wxCommandEvent& event) override;
    void OnQuit(wxCommandEvent& event) override;

private:
    // Asks about unsaved changes and closes unless the user keeps the window.
    void CloseAfterAsking(wxCloseEvent* event);
};
