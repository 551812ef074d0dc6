// The window program's entry. Users start it through `tavrel` (main.cpp),
// which converts on its own and hands every other use over to this program
// with the same arguments and environment.
#include "CharacterLocale.h"
#include "CommandLine.h"
#include "TavrelApp.h"
#include "ToolkitAsserts.h"

#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(TavrelApp);

int main(int argc, char** argv)
{
    // From the start of the toolkit on: a failed check inside it is reported
    // and passed over, never a box whose Stop ends the program.
    ToolkitAsserts::ReportAndGoOn();
    // Before the toolkit starts: it decodes the arguments and sets up its
    // input by the character type in force.
    CharacterLocale::FollowUser();
    std::vector<std::string> raw(argv, argv + argc);
    // A file name the toolkit could not decode would be lost: it is handed
    // a stand-in, and the name comes from the bytes kept here.
    std::vector<std::string> handed = CommandLine::ForToolkit(raw);
    TavrelApp::SetProcessArguments(std::move(raw));
    std::vector<char*> toolkitArgs;
    for (std::string& arg : handed)
        toolkitArgs.push_back(arg.data());
    toolkitArgs.push_back(nullptr);
    int toolkitCount = argc;
    return wxEntry(toolkitCount, toolkitArgs.data());
}
