#include "ValueDialogs.h"

#include "ValueText.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

namespace
{
// What both forms share: a box with the form's own controls above the OK and
// Cancel buttons.
struct FormFrame
{
    wxBoxSizer* main;
    wxStaticBoxSizer* box;
};

FormFrame BeginForm(wxDialog* dialog)
{
    dialog->SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* main = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(
        new wxStaticBox(dialog, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                        "groupBox"),
        wxVERTICAL);
    return {main, box};
}

void FinishForm(wxDialog* dialog, const FormFrame& frame, wxStdDialogButtonSizer*& buttons,
                wxButton*& ok, wxButton*& cancel)
{
    frame.main->Add(frame.box, 1, wxEXPAND, 5);
    buttons = new wxStdDialogButtonSizer();
    ok = new wxButton(dialog, wxID_OK, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                      wxDefaultValidator, "button");
    cancel = new wxButton(dialog, wxID_CANCEL, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                          wxDefaultValidator, "button");
    buttons->AddButton(ok);
    buttons->AddButton(cancel);
    buttons->Realize();
    frame.main->Add(buttons, 1, wxEXPAND, 5);
    dialog->SetSizer(frame.main);
    dialog->Layout();
    dialog->Centre(wxBOTH);
}
}

DialogBoolean::DialogBoolean(wxWindow* parent, wxWindowID id, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    const FormFrame frame = BeginForm(this);
    m_checkBox = new wxCheckBox(frame.box->GetStaticBox(), wxID_ANY, wxString(),
                                wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
    frame.box->Add(m_checkBox, 1, wxALL | wxEXPAND, 5);
    FinishForm(this, frame, m_buttonSizer, m_buttonOK, m_buttonCancel);
    m_buttonCancel->Bind(wxEVT_BUTTON, &DialogBoolean::OnCancel, this);
    m_buttonOK->Bind(wxEVT_BUTTON, &DialogBoolean::OnOK, this);
}

DialogDate::DialogDate(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    const FormFrame frame = BeginForm(this);
    wxWindow* box = frame.box->GetStaticBox();
    m_staticText = new wxStaticText(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    0, "staticText");
    m_staticText->Wrap(-1);
    frame.box->Add(m_staticText, 1, wxALL | wxEXPAND, 5);
    auto* pickers = new wxBoxSizer(wxHORIZONTAL);
    m_datePicker = new wxDatePickerCtrl(box, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                        wxDefaultSize, wxDP_SHOWCENTURY, wxDefaultValidator,
                                        "datectrl");
    pickers->Add(m_datePicker, 1, wxALL | wxEXPAND, 5);
    m_timePicker = new wxTimePickerCtrl(box, wxID_ANY, wxDefaultDateTime, wxDefaultPosition,
                                        wxDefaultSize, 0, wxDefaultValidator, "timectrl");
    pickers->Add(m_timePicker, 1, wxALL | wxEXPAND, 5);
    frame.box->Add(pickers, 1, wxEXPAND, 5);
    FinishForm(this, frame, m_buttonSizer, m_buttonOK, m_buttonCancel);
    m_buttonCancel->Bind(wxEVT_BUTTON, &DialogDate::OnCancel, this);
    m_buttonOK->Bind(wxEVT_BUTTON, &DialogDate::OnOK, this);
}

CDlgBooleanEntry::CDlgBooleanEntry(wxWindow* parent, const wxString& caption,
                                   const wxString& label, const wxString& value)
    : DialogBoolean(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(600, 170))
{
    SetTitle(caption);
    m_checkBox->SetLabel(label);
    m_checkBox->SetValue(value == "true");
}

void CDlgBooleanEntry::OnOK(wxCommandEvent&)
{
    m_value = m_checkBox->GetValue() ? "true" : "false";
    EndModal(wxID_OK);
}

CDlgDateEntry::CDlgDateEntry(wxWindow* parent, const wxString& caption, const wxString& label,
                             const wxString& value)
    : DialogDate(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(503, 170))
{
    SetTitle(caption);
    m_staticText->SetLabel(label);
    ValueText::Fields f;
    if (ValueText::ParseLocal(value, &f)) {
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
    m_value = m_datePicker->GetValue().Format("%Y-%m-%d ") +
              m_timePicker->GetValue().Format("%H:%M:%S");
    EndModal(wxID_OK);
}
