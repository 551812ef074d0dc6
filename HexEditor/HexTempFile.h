#pragma once
// A temporary file beside the file it will replace, named after it
// ("<file>.hexTemp", then "<file>.hexTemp.000" to ".999"). Each name is
// created exclusively, so a file that appears between a check and the
// creation is never overwritten: the next name is tried instead.
#include "PosixFile.h"

#include <wx/string.h>

class HexTempFile
{
public:
    enum class Status
    {
        Ok,
        NoFreeName,   // every name is taken
        CannotCreate, // the folder refuses a new file
    };

    HexTempFile() = default;
    // Removes the file unless it was committed or kept.
    ~HexTempFile();
    HexTempFile(const HexTempFile&) = delete;
    HexTempFile& operator=(const HexTempFile&) = delete;

    // Creates the temporary file for `target`, with the target's permissions
    // when it exists. A link is followed: the file it points at is replaced.
    Status Create(const wxString& target);

    PosixFile& File() { return m_File; }
    const wxString& Path() const { return m_Path; }

    // Flushes the file to disk and renames it over the target. The file
    // stays open (now under the target's name) and can be taken with
    // TakeFile. On failure the temporary file is left on disk.
    bool Commit();
    PosixFile TakeFile() { return std::move(m_File); }

    // Closes and removes the temporary file.
    void Discard();

private:
    PosixFile m_File;
    wxString m_Path;
    wxString m_Target;
    bool m_Done = false;
};
