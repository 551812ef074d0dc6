#pragma once
// The temporary file through which a binary value travels to a side editor
// and back. Every such file lives in a private folder of the program (mode
// 0700) inside the temporary folder, is created new (mode 0600, never through
// a link, never over a file that exists) and is named "plistdata_" followed
// by the value's key made safe for a file name. A hand-over made while
// another is still open (a nested editor) never gets the file of the level
// above it. The private folder goes, with whatever is left in it, when the
// program ends.
#include <wx/buffer.h>
#include <wx/string.h>

#include <cstddef>

class HandOverFile
{
public:
    // The folder the private folder is made in (the program's temporary
    // folder); the system's temporary folder until it is set.
    static void SetBaseFolder(const wxString& folder);
    static wxString BaseFolder();
    // Removes the private folder and everything in it; the next hand-over
    // makes a new one. At program end.
    static void RemovePrivateFolder();
    // The private folder, or "" while there is none.
    static wxString PrivateFolder();

    // Creates the file for the value with `key` and writes `length` bytes to
    // it. On failure IsOk() is false and Path() names the file that could
    // not be made.
    HandOverFile(const wxString& key, const void* data, std::size_t length);
    // The file stays (unless removed); only its name is free again.
    ~HandOverFile();
    HandOverFile(const HandOverFile&) = delete;
    HandOverFile& operator=(const HandOverFile&) = delete;

    bool IsOk() const { return m_ok; }
    const wxString& Path() const { return m_path; }

    // Reads the whole file as it is now into `bytes`. False when it cannot
    // be read (gone, unreadable, not a plain file, out of memory); an empty
    // file is read fine as no bytes.
    bool ReadBack(wxMemoryBuffer* bytes) const;
    // Deletes the file.
    void Remove();

private:
    // Makes the file under the first name no open hand-over holds.
    bool Create(const wxString& folder, const wxString& baseName, const void* data,
                std::size_t length);

    wxString m_name;
    wxString m_path;
    bool m_ok = false;
};

// The whole file at `path`, read as HandOverFile::ReadBack does.
bool ReadWholeFile(const wxString& path, wxMemoryBuffer* bytes);
