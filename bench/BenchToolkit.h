#pragma once
// Starting the toolkit in a benchmark program, which has no application
// class of its own.
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include <cstdio>

namespace BenchToolkit
{
// Starts the toolkit on the display the environment names; false, after
// saying so, without one. Log messages go to standard error, never into a
// box that would wait for a person.
inline bool Start(int& argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "Cannot start the toolkit: is there a display?\n");
        return false;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    return true;
}

// Answers every modal dialog (a notice, a count of replacements) with OK, so
// a benchmark runs unattended.
class AnswerOk : public wxModalDialogHook
{
protected:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};
}
