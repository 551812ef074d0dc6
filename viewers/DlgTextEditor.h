#pragma once
// Form of the text editor window: the toolbar and the editor control. Each
// event goes to a virtual handler whose default lets it pass on.
#include <wx/dialog.h>

class CMyTextEditor;
class wxToolBar;

class DlgTextEditor : public wxDialog
{
public:
    DlgTextEditor(wxWindow* parent, wxWindowID id = wxID_ANY,
                  const wxString& title = wxEmptyString,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxDEFAULT_DIALOG_STYLE, const wxString& name = "dialog");
    ~DlgTextEditor() override;

    wxToolBar* GetToolBar() const { return m_toolBar; }
    CMyTextEditor* GetEditor() const { return m_editor; }

protected:
    wxToolBar* m_toolBar = nullptr;
    CMyTextEditor* m_editor = nullptr;

    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnSave(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateSave(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnExport(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCut(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCopy(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPaste(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUndo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateUndo(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnRedo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateRedo(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnFind(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFindNext(wxCommandEvent& event) { event.Skip(); }
    virtual void OnReplace(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCancel(wxCommandEvent& event) { event.Skip(); }

private:
    // Connects (or, with `connect` false, disconnects) the form's events.
    void Wire(bool connect);
};
