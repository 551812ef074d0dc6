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

namespace
{
std::vector<std::string> g_processArguments;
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
    CreateMainWindow(line.file);
    return true;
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
    PrintSettings::Destroy();
    SettingsStore::Destroy();
    return 0;
}
