#include "TavrelApp.h"

#include "HandOverFile.h"
#include "MessageBoxes.h"
#include "Resources.h"
#include "SettingsStore.h"
#include "TavrelFrame.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <csignal>
#include <unistd.h>

namespace
{
std::vector<std::string> g_processArguments;

// What ends the program from outside: a logout or `kill` (SIGTERM), the
// terminal going away (SIGHUP), Ctrl+C in it (SIGINT).
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Runs in the event loop (a side window's modal loop too), where the
// toolkit turns a signal it caught into this call, so files may go. The
// copies of the document's values go, then the program ends as the signal
// would have ended it, asking nothing: there may be no one to answer.
void EndOnSignal(int signal)
{
    HandOverFile::RemovePrivateFolder();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    _exit(128 + signal);
}
}

void TavrelApp::SetProcessArguments(std::vector<std::string> raw)
{
    g_processArguments = std::move(raw);
}

bool TavrelApp::OnInit()
{
    // Toolkit errors during start-up are not shown; our own messages are.
    wxLogNull noLog;

    wxArrayString toolkitArgs;
    for (int i = 0; i < argc; ++i)
        toolkitArgs.Add(argv[i]);
    CommandLine line = CommandLine::Parse(CommandLine::Decode(g_processArguments, toolkitArgs));
    // File arguments name files relative to where the user started us, not
    // to the folder we are about to move to.
    line.MakeFilesAbsolute(wxGetCwd());

    if (argc > 0 && wxIsAbsolutePath(argv[0]))
        wxSetWorkingDirectory(wxPathOnly(argv[0]));

    wxInitAllImageHandlers();

    SettingsStore::Create();
    m_tempFolder = SettingsStore::ReadTempFolder();
    HandOverFile::SetBaseFolder(m_tempFolder);

    if (!line.NeedsWindow()) {
        m_ranCommandLine = true;
        m_conversionStatus = line.RunWithoutWindow(MessageBoxes());
        return true;
    }
    EndCleanlyOnSignals(true);
    CreateMainWindow(line.file);
    return true;
}

void TavrelApp::EndCleanlyOnSignals(bool on)
{
    for (const int signal : kEndingSignals) {
        // A signal the user had us ignore (nohup, a background job) stays
        // ignored.
        struct sigaction current = {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        // The toolkit cannot give a signal back: asked for the default, it
        // keeps catching the signal for a loop that no longer runs.
        if (on)
            SetSignalHandler(signal, EndOnSignal);
        else
            std::signal(signal, SIG_DFL);
    }
}

void TavrelApp::CreateMainWindow(const wxString& file)
{
    PrintSettings::Create();

    auto* frame = new TavrelFrame(nullptr);
    frame->LoadRecentFiles();
    const wxBitmap icon = Resources::LoadImage("tavrel.png");
    if (icon.IsOk()) {
        wxIcon windowIcon;
        windowIcon.CopyFromBitmap(icon);
        frame->SetIcon(windowIcon);
    }
    g_windowPosition->Restore("MainFrame", frame);
    if (!file.empty())
        frame->OpenFile(file);
    frame->Show(true);
    SetTopWindow(frame);
}

int TavrelApp::OnRun()
{
    // A command-line run has no window and no event loop to wait for.
    if (m_ranCommandLine)
        return m_conversionStatus;
    return wxApp::OnRun();
}

int TavrelApp::OnExit()
{
    // Copies of the document's values must not outlive the program.
    HandOverFile::RemovePrivateFolder();
    // No event loop runs from here on to take a signal: the default ends
    // us at once.
    if (!m_ranCommandLine)
        EndCleanlyOnSignals(false);
    PrintSettings::Destroy();
    SettingsStore::Destroy();
    return 0;
}
