/*
 * Builds the List View's value dialogs. The ValueDialogForm constructor makes the outer sizer and
 * a titled box; each form's constructor puts its controls into Box() and then calls FinishForm,
 * which adds the box, OK and Cancel, and binds the buttons to the virtual OnOK and OnCancel. The
 * boolean and date entries override OnOK to store the result as text before ending the modal loop.
 * CDlgTextEntry decides once, in its constructor, between a one-line and a several-line field.
 */
#include "ValueDialogs.h"

#include "UserMessage.h"
#include "ValueText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <algorithm>

ValueDialogForm::ValueDialogForm(wxWindow* parent, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    m_mainSizer = new wxBoxSizer(wxVERTICAL);
    // The box joins the main sizer only in FinishForm, so every control a form adds before then
    // lands inside it, above the buttons.
    m_box = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, wxString(), wxDefaultPosition,
                                                 wxDefaultSize, 0, "groupBox"),
                                 wxVERTICAL);
}

void ValueDialogForm::FinishForm()
{
    m_mainSizer->Add(m_box, 1, wxEXPAND, 5);
    m_buttonSizer = new wxStdDialogButtonSizer();
    m_buttonOK = new wxButton(this, wxID_OK, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "button");
    m_buttonCancel = new wxButton(this, wxID_CANCEL, wxString(), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "button");
    m_buttonSizer->AddButton(m_buttonOK);
    m_buttonSizer->AddButton(m_buttonCancel);
    m_buttonSizer->Realize();
    m_mainSizer->Add(m_buttonSizer, 1, wxEXPAND, 5);
    SetSizer(m_mainSizer);
    Layout();
    Centre(wxBOTH);
    // The handlers are bound as member pointers to virtual functions, so a click reaches the most
    // derived OnOK, such as CDlgBooleanEntry's, even though this runs while a base constructor is
    // still executing.
    m_buttonCancel->Bind(wxEVT_BUTTON, &ValueDialogForm::OnCancel, this);
    m_buttonOK->Bind(wxEVT_BUTTON, &ValueDialogForm::OnOK, this);
}

DialogBoolean::DialogBoolean(wxWindow* parent, wxWindowID id, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style)
    : ValueDialogForm(parent, id, title, pos, size, style)
{
    m_checkBox = new wxCheckBox(Box()->GetStaticBox(), wxID_ANY, wxString(), wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "check");
    Box()->Add(m_checkBox, 1, wxALL | wxEXPAND, 5);
    FinishForm();
}

DialogDate::DialogDate(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : ValueDialogForm(parent, id, title, pos, size, style)
{
    wxWindow* box = Box()->GetStaticBox();
    m_staticText = new wxStaticText(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    0, "staticText");
    m_staticText->Wrap(-1);
    Box()->Add(m_staticText, 1, wxALL | wxEXPAND, 5);
    auto* pickers = new wxBoxSizer(wxHORIZONTAL);
    m_datePicker = new wxDatePickerCtrl(box, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                        wxDefaultSize, wxDP_SHOWCENTURY, wxDefaultValidator,
                                        "datectrl");
    pickers->Add(m_datePicker, 1, wxALL | wxEXPAND, 5);
    m_timePicker = new wxTimePickerCtrl(box, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, "timectrl");
    pickers->Add(m_timePicker, 1, wxALL | wxEXPAND, 5);
    Box()->Add(pickers, 1, wxEXPAND, 5);
    FinishForm();
}

CDlgBooleanEntry::CDlgBooleanEntry(wxWindow* parent, const wxString& caption,
                                   const wxString& label, const wxString& value)
    : DialogBoolean(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(600, 170))
{
    SetTitle(caption);
    m_checkBox->SetLabel(label);
    // Only the exact text "true" checks the box; "True", "1" or an empty value leave it unchecked.
    m_checkBox->SetValue(value == "true");
}

void CDlgBooleanEntry::OnOK(wxCommandEvent&)
{
    m_value = m_checkBox->GetValue() ? "true" : "false";
    EndModal(wxID_OK);
}

CDlgDateEntry::CDlgDateEntry(wxWindow* parent, const wxString& caption, const wxString& label,
                             const wxString& value, const wxString& utc)
    : DialogDate(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(503, 170)),
      m_shown(value), m_previousUtc(utc)
{
    SetTitle(caption);
    m_staticText->SetLabel(label);
    ValueText::Fields f;
    // When `value` does not parse, both pickers keep the value they were constructed with.
    if (ValueText::ParseLocal(value, &f)) {
        // wxDateTime months count from zero, so a parsed month of 3 becomes index 2.
        const wxDateTime when(static_cast<wxDateTime::wxDateTime_t>(f.day),
                              static_cast<wxDateTime::Month>(f.month - 1), f.year,
                              static_cast<wxDateTime::wxDateTime_t>(f.hour),
                              static_cast<wxDateTime::wxDateTime_t>(f.minute),
                              static_cast<wxDateTime::wxDateTime_t>(f.second));
        m_datePicker->SetValue(when);
        m_timePicker->SetValue(when);
    }
}

void CDlgDateEntry::OnOK(wxCommandEvent&)
{
    // The trailing space after the date makes the joined text the same "%Y-%m-%d %H:%M:%S" form
    // the constructor parsed, so an untouched dialog reproduces m_shown.
    const wxString typed = m_datePicker->GetValue().Format("%Y-%m-%d ") +
                           m_timePicker->GetValue().Format("%H:%M:%S");
    wxString utc, why;
    // An unchanged value skips conversion and leaves `utc` empty. A conversion that fails without
    // a reason still closes the dialog, also with an empty `utc`.
    if (typed != m_shown && !ValueText::LocalToUtc(typed, m_previousUtc, &utc, &why) && !why.empty()) {
        // The dialog stays open, so the user can pick another date.
        UserMessage::Show(why);
        return;
    }
    m_value = typed;
    m_utc = utc;
    EndModal(wxID_OK);
}

namespace
{
bool NeedsSeveralLines(const wxString& value)
{
    // Bytes, not characters, are counted: 2,000 characters of three UTF-8 bytes each make 6,000
    // bytes, above kOneLineBytes (4096), so they get a field of several lines.
    return value.find_first_of("\r\n") != wxString::npos ||
           value.utf8_str().length() > CDlgTextEntry::kOneLineBytes;
}
}

CDlgTextEntry::CDlgTextEntry(wxWindow* parent, const wxString& key, const wxString& value,
                             size_t maxLength)
    : wxTextEntryDialog(parent, key, key, value,
                        wxOK | wxCANCEL | wxCENTRE |
                            (NeedsSeveralLines(value) ? wxTE_MULTILINE | wxTE_DONTWRAP : 0)),
      m_given(value), m_lines(value.find_first_of("\r\n") != wxString::npos)
{
    if (IsMultiLine()) {
        // Room to read a long value; a field of several lines takes no
        // length limit on GTK.
        SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
        SetSize(FromDIP(wxSize(640, 360)));
        Centre();
        // Only a long single-line value gets the Enter hook; a value with line breaks keeps Enter
        // for typing new lines.
        if (!m_lines)
            Bind(wxEVT_CHAR_HOOK, &CDlgTextEntry::OnCharHook, this);
    } else {
        // GTK cuts a prefilled text to the limit: an untouched value must
        // come back whole.
        SetMaxLength(static_cast<unsigned long>(std::max(maxLength, value.length())));
    }
}

bool CDlgTextEntry::IsMultiLine() const
{
    return m_textctrl->IsMultiLine();
}

bool CDlgTextEntry::HoldsValue() const
{
    return m_textctrl->GetValue() == m_given;
}

void CDlgTextEntry::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Enter with any modifier, or with focus on another control such as a button, is left to its
    // normal handling.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !event.HasAnyModifiers() &&
        FindFocus() == m_textctrl) {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(this);
        // OnOK is called directly and the event is not skipped, so the key press does not also
        // insert a line break.
        OnOK(ok);
        return;
    }
    event.Skip();
}
