#pragma once
// The form of the hex editor window: a toolbar above one HexEditPanel. Each
// event goes to a virtual handler that lets it pass on; HexEditorDialog
// gives them their meaning.
#include <wx/dialog.h>

class HexEditPanel;
class wxToolBar;
class wxUpdateUIEvent;

class HexEditor : public wxDialog
{
public:
    HexEditor(wxWindow* parent, const wxString& filePath, wxWindowID id = wxID_ANY,
              const wxString& title = wxEmptyString, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    HexEditPanel* Panel() const { return m_Panel; }

protected:
    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnSave(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSaveUpdateUI(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnExport(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUndo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUndoUpdateUI(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnRedo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRedoUpdateUI(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnGotoOffset(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFind(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFindNext(wxCommandEvent& event) { event.Skip(); }
    virtual void OnQuit(wxCommandEvent& event) { event.Skip(); }

    wxToolBar* m_ToolBar = nullptr;
    HexEditPanel* m_Panel = nullptr;
};
