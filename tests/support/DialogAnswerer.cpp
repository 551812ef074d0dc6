/*
 * Answers the dialogs a test opens, in the order the test queued them with the Expect methods.
 * Enter records each dialog and takes the front expectation. Any result but wxID_NONE becomes the
 * dialog's answer, while wxID_NONE lets it run. VerifyAndReset fails for every expectation left
 * over and clears all state between tests.
 */
#include "DialogAnswerer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

DialogAnswerer& DialogAnswerer::Get()
{
    // Made and registered once on first use, and never deleted, so the hook lasts for the whole
    // process.
    static DialogAnswerer* instance = [] {
        auto* hook = new DialogAnswerer;
        hook->Register();
        return hook;
    }();
    return *instance;
}

void DialogAnswerer::ExpectMessage(int id, const wxString& description)
{
    m_expected.push_back({description.empty() ? wxString("message box") : description,
                          [id](wxDialog* dialog) -> int {
                              // wxID_NONE tells Enter the dialog was of the wrong kind, which it
                              // reports as a failure naming this expectation.
                              if (!dynamic_cast<wxMessageDialog*>(dialog))
                                  return wxID_NONE;
                              return id;
                          },
                          {}});
}

void DialogAnswerer::ExpectFile(const wxString& path)
{
    m_expected.push_back({"file dialog for " + path, [path](wxDialog* dialog) -> int {
                              auto* files = dynamic_cast<wxFileDialog*>(dialog);
                              if (!files)
                                  return wxID_NONE;
                              // An empty path answers the file dialog with Cancel.
                              if (path.empty())
                                  return wxID_CANCEL;
                              files->SetPath(path);
                              return wxID_OK;
                          },
                          {}});
}

void DialogAnswerer::ExpectDialog(const wxString& description, Answer answer)
{
    m_expected.push_back({description, std::move(answer), {}});
}

void DialogAnswerer::ExpectRunning(const wxString& description,
                                   std::function<void(wxDialog*)> during)
{
    m_expected.push_back({description, {}, std::move(during)});
}

void DialogAnswerer::ExpectToRun(const wxString& description)
{
    // `runs` lets the dialog run with no answer and no steps.
    m_expected.push_back({description, {}, {}, true});
}

wxString DialogAnswerer::LastMessage() const
{
    // Searches from the newest entry, so the most recent message box wins.
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it)
        if (it->kind == "message")
            return it->message;
    return wxString();
}

void DialogAnswerer::VerifyAndReset()
{
    for (const Expectation& e : m_expected)
        ADD_FAILURE() << "Expected dialog was not shown: " << e.description.utf8_string();
    m_expected.clear();
    m_shown.clear();
    // With m_otherMessages back at wxID_NONE, unqueued message boxes fail again.
    m_otherMessages = wxID_NONE;
}

int DialogAnswerer::Enter(wxDialog* dialog)
{
    ShownDialog shown;
    shown.title = dialog->GetTitle();
    if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
        shown.kind = "message";
        shown.message = box->GetMessage();
        shown.title = box->GetCaption();
    } else if (dynamic_cast<wxFileDialog*>(dialog)) {
        shown.kind = "file";
    } else {
        shown.kind = dialog->GetClassInfo()->GetClassName();
    }
    m_shown.push_back(shown);

    if (!m_expected.empty()) {
        // Each dialog uses up one expectation even when it doesn't match, so one wrong dialog
        // shifts all later ones.
        Expectation e = std::move(m_expected.front());
        m_expected.pop_front();
        if (e.during) {
            // The dialog stays alive until its loop ends, which happens only
            // after this call returns to it.
            wxTheApp->CallAfter([dialog, during = std::move(e.during)] {
                during(dialog);
                // If the steps left the dialog open, it is cancelled so its loop ends instead of
                // hanging the test.
                if (dialog->IsModal()) {
                    ADD_FAILURE() << "The dialog was still running after the test's steps";
                    dialog->EndModal(wxID_CANCEL);
                }
            });
            return wxID_NONE;
        }
        if (e.runs)
            return wxID_NONE;
        const int result = e.answer(dialog);
        if (result != wxID_NONE)
            return result;
        ADD_FAILURE() << "Unexpected " << shown.kind.utf8_string() << " \""
                      << shown.title.utf8_string() << "\" " << shown.message.utf8_string()
                      << " while expecting " << e.description.utf8_string();
        return wxID_CANCEL;
    }
    // With nothing queued, only message boxes can get a preset answer. Any other dialog fails and
    // is cancelled.
    if (m_otherMessages != wxID_NONE && shown.kind == "message")
        return m_otherMessages;
    ADD_FAILURE() << "Unexpected " << shown.kind.utf8_string() << " \""
                  << shown.title.utf8_string() << "\": " << shown.message.utf8_string();
    return wxID_CANCEL;
}

void DialogAnswerer::Exit(wxDialog*)
{
}
