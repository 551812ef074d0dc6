#pragma once
// The value-entry dialogs of the List View: a check box for booleans, a
// date and a time picker for dates, and the toolkit's text entry dialog for
// strings and numbers. DialogBoolean and DialogDate are the forms;
// CDlgBooleanEntry and CDlgDateEntry fill them from a value and return the
// new one as text.
#include <wx/dialog.h>
#include <wx/textdlg.h>

class wxCheckBox;
class wxStaticText;
class wxDatePickerCtrl;
class wxTimePickerCtrl;
class wxStdDialogButtonSizer;
class wxButton;
class wxBoxSizer;
class wxStaticBoxSizer;

// What both forms share: a box for the form's own controls above OK and
// Cancel, whose clicks reach OnOK and OnCancel.
class ValueDialogForm : public wxDialog
{
protected:
    ValueDialogForm(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                    const wxSize& size, long style);

    // The box the form's own controls go into (their parent window is
    // Box()->GetStaticBox()).
    wxStaticBoxSizer* Box() const { return m_box; }
    // Adds the buttons, lays the form out and centres it; the last step of
    // a form's constructor.
    void FinishForm();

    // Default: the event passes on, and the toolkit ends the dialog with the
    // button's id.
    virtual void OnCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOK(wxCommandEvent& event) { event.Skip(); }

    wxStdDialogButtonSizer* m_buttonSizer = nullptr;
    wxButton* m_buttonOK = nullptr;
    wxButton* m_buttonCancel = nullptr;

private:
    wxBoxSizer* m_mainSizer = nullptr;
    wxStaticBoxSizer* m_box = nullptr;
};

class DialogBoolean : public ValueDialogForm
{
public:
    DialogBoolean(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = wxDEFAULT_DIALOG_STYLE);

protected:
    wxCheckBox* m_checkBox = nullptr;
};

class DialogDate : public ValueDialogForm
{
public:
    DialogDate(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxString(),
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxDEFAULT_DIALOG_STYLE);

protected:
    wxStaticText* m_staticText = nullptr;
    wxDatePickerCtrl* m_datePicker = nullptr;
    wxTimePickerCtrl* m_timePicker = nullptr;
};

class CDlgBooleanEntry : public DialogBoolean
{
public:
    // The box is checked when `value` is "true".
    CDlgBooleanEntry(wxWindow* parent, const wxString& caption, const wxString& label,
                     const wxString& value);
    // "true" or "false" once OK was pressed, empty before.
    const wxString& GetValue() const { return m_value; }
    wxCheckBox* GetCheckBox() const { return m_checkBox; }

protected:
    void OnOK(wxCommandEvent& event) override;

private:
    wxString m_value;
};

class CDlgDateEntry : public DialogDate
{
public:
    // `value` is a local time "%Y-%m-%d %H:%M:%S"; the caller makes sure it
    // is one (the pickers cannot show an invalid date). `utc` is the date it
    // shows, in the document's form.
    CDlgDateEntry(wxWindow* parent, const wxString& caption, const wxString& label,
                  const wxString& value, const wxString& utc);
    // The pickers' local time "%Y-%m-%d %H:%M:%S" once OK was pressed,
    // empty before.
    const wxString& GetValue() const { return m_value; }
    // The same in the document's form, when it differs from the value
    // given: OK refuses (with a message) a date the form cannot hold.
    const wxString& GetUtc() const { return m_utc; }
    wxDatePickerCtrl* GetDatePicker() const { return m_datePicker; }
    wxTimePickerCtrl* GetTimePicker() const { return m_timePicker; }

protected:
    void OnOK(wxCommandEvent& event) override;

private:
    wxString m_shown;
    wxString m_previousUtc;
    wxString m_value;
    wxString m_utc;
};

// The toolkit's text entry dialog, holding any value whole. A GTK one-line
// field holds at most about 65,534 bytes (a longer value comes back cut or
// empty), so a value that long, or one on several lines, gets a field of
// several lines, without wrapping (GTK lays a wrapped line of some thousand
// characters out for seconds). Enter still means OK there, unless the value
// is on several lines.
class CDlgTextEntry : public wxTextEntryDialog
{
public:
    // The longest value, in bytes of UTF-8, that gets a one-line field.
    static constexpr size_t kOneLineBytes = 4096;

    // `maxLength` limits what is typed into a one-line field; a longer value
    // is still shown whole.
    CDlgTextEntry(wxWindow* parent, const wxString& key, const wxString& value, size_t maxLength);

    // Whether the field holds the value exactly as given. When it does not,
    // what the dialog would give back is not the user's value.
    bool HoldsValue() const;
    bool IsMultiLine() const;

private:
    void OnCharHook(wxKeyEvent& event);

    wxString m_given;
    bool m_lines = false;
};
