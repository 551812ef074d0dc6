#pragma once
// Answers the modal dialogs a test expects and fails the test on any other.
// Installed once by the test main, so no dialog ever waits for a person.
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/string.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct ShownDialog
{
    wxString kind;    // "message", "file", or the dialog's class name
    wxString title;
    wxString message; // a message box's text
};

class DialogAnswerer : public wxModalDialogHook
{
public:
    using Answer = std::function<int(wxDialog*)>;

    static DialogAnswerer& Get();

    // The next modal dialog must be a message box; it is answered with
    // `id` (wxID_OK, wxID_YES, wxID_NO, wxID_CANCEL).
    void ExpectMessage(int id, const wxString& description = wxString());
    // The next modal dialog must be a file dialog; it returns `path`
    // (folder and name) with wxID_OK, or is cancelled when `path` is empty.
    void ExpectFile(const wxString& path);
    // The next modal dialog is handed to `answer`, whose result ends it.
    void ExpectDialog(const wxString& description, Answer answer);
    // The next modal dialog really runs; once its modal loop is up, `during`
    // drives its controls and ends it (a click on OK or Cancel). A dialog
    // still running after `during` fails the test and is cancelled.
    void ExpectRunning(const wxString& description, std::function<void(wxDialog*)> during);
    // The next modal dialog runs on its own: a native dialog that the test
    // drives from outside the toolkit (GTK's print dialog).
    void ExpectToRun(const wxString& description);

    // While not wxID_NONE, a message box that no expectation waits for is
    // answered with `id` instead of failing the test (for sweeps over inputs
    // where a message may or may not come). VerifyAndReset turns it off.
    void AnswerOtherMessages(int id) { m_otherMessages = id; }

    // Every dialog shown since the last Reset, in order.
    const std::vector<ShownDialog>& Shown() const { return m_shown; }
    // The text of the last message box shown, or "" when none was.
    wxString LastMessage() const;
    // Fails the running test when an expected dialog was not shown, then
    // forgets all expectations and shown dialogs.
    void VerifyAndReset();

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog* dialog) override;

private:
    struct Expectation
    {
        wxString description;
        Answer answer;
        std::function<void(wxDialog*)> during;
        bool runs = false;
    };
    std::deque<Expectation> m_expected;
    std::vector<ShownDialog> m_shown;
    int m_otherMessages = wxID_NONE;
};
