// The window program's entry. Users start it through `tavrel` (main.cpp),
// which converts on its own and hands every other use over to this program
// with the same arguments and environment.
#include "TavrelApp.h"

#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(TavrelApp);

int main(int argc, char** argv)
{
    TavrelApp::SetProcessArguments(std::vector<std::string>(argv, argv + argc));
    return wxEntry(argc, argv);
}
