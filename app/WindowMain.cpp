// The window program's entry. Users start it through `tavrel` (main.cpp),
// which converts on its own and hands every other use over to this program
// with the same arguments and environment.
#include "CharacterLocale.h"
#include "TavrelApp.h"

#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(TavrelApp);

int main(int argc, char** argv)
{
    // Before the toolkit starts: it decodes the arguments and sets up its
    // input by the character type in force.
    CharacterLocale::FollowUser();
    TavrelApp::SetProcessArguments(std::vector<std::string>(argv, argv + argc));
    return wxEntry(argc, argv);
}
