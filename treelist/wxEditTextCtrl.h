#pragma once
// The single-line text control laid over a cell while it is edited in place.
// It reports the result to the item window once, then only hides: it may be
// finishing from inside its own key or focus handler.
#include <wx/textctrl.h>

class xxTreeListMainWindow;

class wxEditTextCtrl : public wxTextCtrl
{
public:
    wxEditTextCtrl(wxWindow* parent, wxWindowID id, wxString* result, xxTreeListMainWindow* owner,
                   const wxString& value = wxEmptyString, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0,
                   const wxValidator& validator = wxDefaultValidator,
                   const wxString& name = wxTextCtrlNameStr);
    ~wxEditTextCtrl() override;

    bool Destroy() override;
    void FinishEdit(bool cancelled);
    // Forget the item window: nothing is reported any more.
    void Detach() { m_owner = nullptr; }
    bool IsFinished() const { return m_finished; }
    const wxString& GetStartValue() const { return m_startValue; }

private:
    // Reports and hides; `focusTree` gives the keyboard back to the tree.
    void End(bool cancelled, bool focusTree);
    // Sends the result once; false when it was sent before.
    bool Report(bool cancelled, bool focusTree);
    // Return and Escape end the edit; handled on the hook too, because a
    // dialog takes Escape before the control's own character event.
    bool HandleEndKey(int keyCode);
    void OnChar(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);

    xxTreeListMainWindow* m_owner;
    wxString* m_result;
    wxString m_startValue;
    bool m_finished = false;

    wxDECLARE_EVENT_TABLE();
};
