// The program's entry. A command-line conversion must also work where there
// is no display (a terminal, a build server): the toolkit cannot start there,
// so that case is decided before it starts and reports to standard error.
#include "CommandLine.h"
#include "TavrelApp.h"
#include "UserMessage.h"

#include <wx/filefn.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(TavrelApp);

namespace
{
bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int RunWithoutDisplay(const CommandLine& line)
{
    UserMessage::SetConsoleMode(true);
    if (line.action == CommandLine::Action::UnknownParameter) {
        UserMessage::Show("Unknown parameter.");
        return CommandLine::kFailureStatus;
    }
    return line.RunConversion();
}
}

int main(int argc, char** argv)
{
    const std::vector<std::string> raw(argv, argv + argc);
    if (!HasDisplay()) {
        std::setlocale(LC_ALL, "");
        CommandLine line = CommandLine::Parse(CommandLine::Decode(raw));
        if (line.action == CommandLine::Action::Convert ||
            line.action == CommandLine::Action::UnknownParameter) {
            line.MakeFilesAbsolute(wxGetCwd());
            return RunWithoutDisplay(line);
        }
    }
    TavrelApp::SetProcessArguments(raw);
    return wxEntry(argc, argv);
}
