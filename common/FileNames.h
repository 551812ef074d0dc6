#pragma once
// File names are bytes: the system takes any byte but '/' and NUL in them,
// whatever the locale says, and a name need not be UTF-8 ("out\xE9.plist",
// written under a Latin-1 locale). A name is held in a wxString, decoded with
// wxConvFileName and encoded back with it whenever a file is opened; both
// ways must give the very bytes the user named.
#include <wx/string.h>

namespace FileNames
{
// Makes wxConvFileName decode names as UTF-8 and keep every byte that is no
// UTF-8 as an escape (\351), which encodes back to that byte. The window
// toolkit on GTK does the same for its programs with characters of its own
// (U+1000E9). Without it a program that has no window decodes by the
// locale: a byte the locale cannot decode is lost or changed, and the file
// named is another one. Call it before any name is decoded.
void KeepEveryByte();

// `name` as the user is shown it, in a title, a menu or a message: its
// bytes as they are where they are UTF-8, a byte that is no UTF-8 as \351
// and a control character as \x1B (ShownBytes), whichever way the name is
// held.
wxString Shown(const wxString& name);
}
