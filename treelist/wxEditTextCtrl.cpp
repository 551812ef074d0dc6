/*
 * Edits an item label in place over the tree's item window and reports the outcome exactly once.
 * Every way out goes through Report: Enter or Escape (seen by both the char hook and the char
 * handler), losing focus, FinishEdit from code, and destruction. The m_finished flag lets Report
 * act only the first time. It writes the result (the start value on cancel), clears m_owner, then
 * calls the owner's OnEditControlFinished and FinishLabelEdit with whether the text is unchanged.
 * Destroy only hides the control, and the destructor counts an edit that never ended as cancelled.
 */
#include "wxEditTextCtrl.h"

#include "xxTreeListMainWindow.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(wxEditTextCtrl, wxTextCtrl)
    EVT_CHAR(wxEditTextCtrl::OnChar)
    EVT_CHAR_HOOK(wxEditTextCtrl::OnCharHook)
    EVT_KEY_UP(wxEditTextCtrl::OnKeyUp)
    EVT_KILL_FOCUS(wxEditTextCtrl::OnKillFocus)
wxEND_EVENT_TABLE()

wxEditTextCtrl::wxEditTextCtrl(wxWindow* parent, wxWindowID id, wxString* result,
                               xxTreeListMainWindow* owner, const wxString& value,
                               const wxPoint& pos, const wxSize& size, long style,
                               const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style | wxSIMPLE_BORDER, validator, name),
      m_owner(owner), m_result(result), m_startValue(value)
{
    // The result stays empty until Report fills it.
    if (m_result)
        m_result->clear();
}

wxEditTextCtrl::~wxEditTextCtrl()
{
    Report(true, false);
}

bool wxEditTextCtrl::Destroy()
{
    // The window is hidden, not deleted, so handlers still running after End can touch this
    // object.
    Show(false);
    return true;
}

void wxEditTextCtrl::FinishEdit(bool cancelled)
{
    // Ended from code while the user types here: the keys go back to the
    // tree rather than to a hidden control.
    End(cancelled, FindFocus() == this);
}

void wxEditTextCtrl::End(bool cancelled, bool focusTree)
{
    if (Report(cancelled, focusTree))
        Destroy();
}

bool wxEditTextCtrl::Report(bool cancelled, bool focusTree)
{
    if (m_finished)
        return false;
    m_finished = true;
    if (xxTreeListMainWindow* owner = m_owner) {
        // m_owner is cleared before calling the owner, so a focus change that those calls cause
        // reaches no owner again.
        m_owner = nullptr;
        if (m_result)
            *m_result = cancelled ? m_startValue : GetValue();
        // A cancel always reports unchanged, since the result was restored to the start value.
        const bool unchanged = !m_result || *m_result == m_startValue;
        owner->OnEditControlFinished(this);
        owner->FinishLabelEdit(unchanged);
        if (focusTree)
            owner->SetFocus();
    }
    return true;
}

// Enter or Escape can arrive through both the char hook and the char event; the first ends the
// edit and the second finds m_finished set and passes the key on.
bool wxEditTextCtrl::HandleEndKey(int keyCode)
{
    if (m_finished)
        return false;
    if (keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER) {
        End(false, true);
        return true;
    }
    if (keyCode == WXK_ESCAPE) {
        End(true, true);
        return true;
    }
    return false;
}

void wxEditTextCtrl::OnChar(wxKeyEvent& event)
{
    if (!HandleEndKey(event.GetKeyCode()))
        event.Skip();
}

void wxEditTextCtrl::OnCharHook(wxKeyEvent& event)
{
    if (!HandleEndKey(event.GetKeyCode()))
        event.Skip();
}

void wxEditTextCtrl::OnKeyUp(wxKeyEvent& event)
{
    if (!m_finished && m_owner) {
        // Grow with the text up to the item window's edge; never shrink.
        int w = 0, h = 0;
        // One extra "M" leaves room for the next character. The width is clamped at the owner's
        // right edge but never made smaller than now: at x 500 in a 600-wide window, a text 150
        // wide gives 100, then the larger of that and the current width.
        GetTextExtent(GetValue() + wxT("M"), &w, &h);
        const int x = GetPosition().x;
        const int limit = m_owner->GetSize().GetWidth();
        if (x + w > limit)
            w = limit - x;
        const wxSize size = GetSize();
        w = wxMax(w, size.GetWidth());
        SetSize(w, size.GetHeight());
    }
    event.Skip();
}

void wxEditTextCtrl::OnKillFocus(wxFocusEvent& event)
{
    // The focus went to another window, which keeps it.
    if (!m_finished)
        End(false, false);
    event.Skip();
}
