#include "CharacterLocale.h"

#include <clocale>
#include <cstring>

#include <langinfo.h>
#include <strings.h>

namespace
{
bool CharacterTypeIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}
}

namespace CharacterLocale
{
std::string FollowUser()
{
    std::setlocale(LC_CTYPE, "");
    // A failed call leaves the character type as it was: the user's own when
    // it was set, else C.
    if (!CharacterTypeIsUtf8())
        std::setlocale(LC_CTYPE, "C.UTF-8");
    const char* inForce = std::setlocale(LC_CTYPE, nullptr);
    return inForce ? inForce : std::string();
}
}
