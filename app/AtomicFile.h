#pragma once
// Writes a whole file so that the target is either left as it was or holds all
// of the new bytes: the bytes go to a temporary file in the same folder, which
// then replaces the target.
#include <wx/string.h>

#include <cstddef>

namespace AtomicFile
{
enum class Result
{
    Ok,
    CannotCreate, // the folder cannot take a new file
    WriteFailed,  // short write, sync or rename failed
};

Result Write(const wxString& path, const char* data, std::size_t length);
}
