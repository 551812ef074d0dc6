#pragma once
// An open file descriptor with positioned reads and writes. Positioned I/O
// keeps saves correct while a repaint reads the same file between two pieces
// of a save: no shared file position to disturb. The file remembers why its
// last operation failed, so a writer can tell a full disk from other faults.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

class PosixFile
{
public:
    PosixFile() = default;
    ~PosixFile();
    PosixFile(PosixFile&& other) noexcept;
    PosixFile& operator=(PosixFile&& other) noexcept;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    // open(2) flags and mode; false when the file cannot be opened.
    bool Open(const wxString& path, int flags, mode_t mode = 0666);
    // Takes over an open descriptor.
    void Adopt(int fd);
    bool IsOpened() const { return m_Fd >= 0; }
    void Close();
    int Fd() const { return m_Fd; }

    // Reads up to `length` bytes at `position`, retrying short reads; returns
    // the count read (less only at the end of the file or on an error).
    std::size_t ReadAt(void* buffer, std::uint64_t position, std::size_t length) const;
    // Writes all `length` bytes at `position`; false on any failure.
    bool WriteAt(const void* buffer, std::uint64_t position, std::size_t length);
    // Writes all `length` bytes where the file stands: a pipe or a terminal
    // has no positions.
    bool Write(const void* buffer, std::size_t length);
    // Cuts or extends the file to `length` bytes.
    bool SetLength(std::uint64_t length);

    // The current length, or -1.
    std::int64_t Length() const;
    bool Sync();
    // Device and inode: two paths name the same file exactly when these match.
    bool Identity(dev_t& device, ino_t& inode) const;

    // The errno of the last operation that failed, 0 when none has.
    int LastError() const { return m_LastError; }

private:
    bool Fail() const;

    int m_Fd = -1;
    mutable int m_LastError = 0;
};

// The native (UTF-8 on this system) form of a path for the C library.
std::string NativePath(const wxString& path);

// True when both paths exist and are the same file (links and other
// spellings included).
bool SameFile(const wxString& a, const wxString& b);

// What tells one version of a file from another without reading it: which
// file it is, its size and its modification time to the nanosecond. Whole
// seconds are not enough: a save made within the second the file was written
// would look like no change.
struct FileVersion
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeSeconds = 0;
    long mtimeNanoseconds = 0;

    bool operator==(const FileVersion& other) const;
    bool operator!=(const FileVersion& other) const { return !(*this == other); }
};

// The version of the file at `path` (a link is followed); `exists` is false
// when there is none.
FileVersion VersionOf(const wxString& path);
