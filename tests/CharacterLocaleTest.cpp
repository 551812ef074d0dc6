// The window program's character types, set from the user's environment as
// it starts: letters beyond ASCII are letters whatever the environment says,
// and numbers keep their C form under every locale.
#include "CharacterLocale.h"
#include "TestSupport.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include <langinfo.h>

using namespace TestSupport;

namespace
{
struct Case
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;
    const char* characterType;  // the name in force afterwards
};

// Runs the set-up in a child process with only the case's locale variables
// and the test's own locales, and checks what the program then works with.
bool SetUpUnder(const Case& c, const std::string& localeFolder)
{
    return RunInChild([&] {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LANG", "LANGUAGE"})
            unsetenv(name);
        setenv("LOCPATH", localeFolder.c_str(), 1);
        for (const auto& [name, value] : c.environment)
            setenv(name, value, 1);
        const std::string inForce = CharacterLocale::FollowUser();
        char number[32];
        std::snprintf(number, sizeof number, "%.1f", 1.5);
        const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
        const bool ok = inForce == c.characterType &&
                        std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 &&
                        std::iswprint(0xE9) && std::towlower(0xC9) == 0xE9 &&
                        std::towupper(0xFC) == 0xDC && std::strcmp(numeric, "C") == 0 &&
                        std::strcmp(number, "1.5") == 0 && std::strtod("1.5", nullptr) == 1.5;
        if (!ok)
            std::fprintf(stderr,
                         "%s: character type %s, code set %s, numbers %s (%s), é printable %d\n",
                         c.name, inForce.c_str(), nl_langinfo(CODESET), numeric, number,
                         std::iswprint(0xE9) != 0);
        return ok;
    });
}
}

TEST(CharacterLocaleTest, UserLocaleForLettersUtf8AtLeastAndNumbersAlwaysC)
{
    // A German locale in UTF-8 (comma decimals) and one in Latin-1, built
    // for the test as any user may have them.
    TempDir dir;
    const wxString folder = dir.Path();
    for (const char* charmap : {"UTF-8", "ISO-8859-1"}) {
        const wxString command = wxString::Format("localedef -i de_DE -f %s '%s/de_DE.%s'",
                                                  charmap, folder, charmap);
        ASSERT_EQ(TestSupport::Run(command), 0) << command;
    }
    const Case cases[] = {
        {"plain C", {{"LC_ALL", "C"}}, "C.UTF-8"},
        {"nothing set", {}, "C.UTF-8"},
        {"POSIX", {{"LANG", "POSIX"}}, "C.UTF-8"},
        {"a locale that is not installed", {{"LANG", "xx_YY.UTF-8"}}, "C.UTF-8"},
        {"Latin-1", {{"LANG", "de_DE.ISO-8859-1"}}, "C.UTF-8"},
        {"the user's UTF-8 locale", {{"LANG", "C.UTF-8"}}, "C.UTF-8"},
        {"German in UTF-8 for everything", {{"LC_ALL", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
        {"German character types alone", {{"LANG", "C"}, {"LC_CTYPE", "de_DE.UTF-8"}},
         "de_DE.UTF-8"},
        {"German numbers asked for", {{"LANG", "de_DE.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}},
         "de_DE.UTF-8"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SetUpUnder(c, folder.utf8_string())) << c.name;
}
