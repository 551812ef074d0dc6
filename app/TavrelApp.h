#pragma once
// The application object: converts on the command line, or builds and shows
// the main window.
#include "CommandLine.h"
#include "PrintSettings.h"

#include <wx/app.h>

#include <memory>
#include <string>
#include <vector>

class TavrelFrame;

class TavrelApp : public wxApp
{
public:
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

    // The folder in which the temporary files of binary values are made.
    wxString& GetTempFolder() { return m_tempFolder; }

    // The exit status of a command-line run, which ends without a window.
    int GetConversionStatus() const { return m_conversionStatus; }

    // The bytes the process was started with, handed over by main() before
    // the toolkit decodes them by the locale.
    static void SetProcessArguments(std::vector<std::string> raw);

private:
    // Builds the main window and opens `file` in it when one was given.
    void CreateMainWindow(const wxString& file);
    // Whether SIGTERM, SIGHUP and SIGINT remove the private temporary folder
    // before they end the program (on), or end it at once (off).
    void EndCleanlyOnSignals(bool on);

    wxString m_tempFolder;
    bool m_ranCommandLine = false;
    int m_conversionStatus = 0;
};

wxDECLARE_APP(TavrelApp);
