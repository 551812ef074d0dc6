#pragma once
// The window program's character types. Without a locale of its own a
// program runs in the "C" locale, whose character classes know ASCII alone:
// the tree-list's type-ahead then refused é and ü, and letter case beyond
// ASCII did not match. A locale does not survive exec, so the window program
// sets its own as it starts.
#include <string>

namespace CharacterLocale
{
// Sets the character types, and nothing else, from the user's environment
// (LC_ALL, LC_CTYPE, LANG). Where that gives no UTF-8 character type (plain
// C, a Latin-1 locale, a locale that is not installed), C.UTF-8 is taken:
// the window toolkit works in UTF-8 whatever the locale says. The number
// format is never set: reals in documents are read and written the same
// way under every locale. Call it before the toolkit starts. Returns the
// name of the character type in force.
std::string FollowUser();
}
