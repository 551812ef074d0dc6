#pragma once
// File names are bytes: the system takes any byte but '/' and NUL in them,
// whatever the locale says, and a name need not be UTF-8 ("out\xE9.plist",
// written under a Latin-1 locale). A name is held in a wxString, decoded with
// wxConvFileName and encoded back with it whenever a file is opened; both
// ways must give the very bytes the user named.
namespace FileNames
{
// Makes wxConvFileName decode names as UTF-8 and keep every byte that is no
// UTF-8 as an escape (\351), which encodes back to that byte, as the window
// toolkit on GTK does for its programs. Without it a program that has no
// window decodes by the locale: a byte the locale cannot decode is lost or
// changed, and the file named is another one. Call it before any name is
// decoded.
void KeepEveryByte();
}
