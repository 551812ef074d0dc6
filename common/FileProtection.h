#pragma once
// Saving replaces a file by renaming a finished copy over it, which succeeds
// whatever the file's own permissions. Writing in place would fail on a file
// its owner made read-only, so every writer asks this first.
#include <wx/string.h>

namespace FileProtection
{
// True when `path` names an existing file this process may not write.
bool IsWriteProtected(const wxString& path);
}
