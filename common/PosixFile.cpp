/*
 * Wraps one POSIX descriptor with positioned reads and writes that retry calls cut short by a
 * signal, plus free helpers that compare files through stat. Every failing operation goes through
 * Fail, which stores errno (EIO when errno is 0) in the mutable m_LastError, so even the const
 * ReadAt can record a cause; Open and Adopt reset it to 0. Moving hands the descriptor over and
 * sets the source's to -1, so Close in the moved-from object's destructor does nothing.
 */
#include "PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::string NativePath(const wxString& path)
{
    return std::string(path.fn_str());
}

bool SameFile(const wxString& a, const wxString& b)
{
    // stat follows links, so a link and its target compare equal; a path that cannot be stat'ed
    // gives false.
    struct stat sa;
    struct stat sb;
    if (stat(NativePath(a).c_str(), &sa) != 0 || stat(NativePath(b).c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool FileVersion::operator==(const FileVersion& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && mtimeSeconds == other.mtimeSeconds &&
           mtimeNanoseconds == other.mtimeNanoseconds;
}

FileVersion VersionOf(const wxString& path)
{
    FileVersion version;
    struct stat st;
    // A path that cannot be stat'ed returns the default version: exists false and every field
    // zero, so two missing files compare equal.
    if (stat(NativePath(path).c_str(), &st) != 0)
        return version;
    version.exists = true;
    version.device = st.st_dev;
    version.inode = st.st_ino;
    version.size = st.st_size;
    version.mtimeSeconds = st.st_mtim.tv_sec;
    version.mtimeNanoseconds = st.st_mtim.tv_nsec;
    return version;
}

PosixFile::~PosixFile()
{
    Close();
}

PosixFile::PosixFile(PosixFile&& other) noexcept : m_Fd(other.m_Fd), m_LastError(other.m_LastError)
{
    other.m_Fd = -1;
}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_Fd = other.m_Fd;
        m_LastError = other.m_LastError;
        other.m_Fd = -1;
    }
    return *this;
}

bool PosixFile::Fail() const
{
    // errno can be 0 here, for example when write returns 0 without an error, and EIO keeps
    // LastError from reading as no failure.
    m_LastError = errno ? errno : EIO;
    return false;
}

bool PosixFile::Open(const wxString& path, int flags, mode_t mode)
{
    Close();
    // O_CLOEXEC is added to every open so a child process started later does not inherit the
    // descriptor.
    do
        m_Fd = open(NativePath(path).c_str(), flags | O_CLOEXEC, mode);
    while (m_Fd < 0 && errno == EINTR);
    m_LastError = 0;
    return m_Fd >= 0 || Fail();
}

void PosixFile::Adopt(int fd)
{
    Close();
    m_Fd = fd;
    m_LastError = 0;
}

void PosixFile::Close()
{
    // The result of close is not checked; m_Fd becomes -1 either way, so a second Close cannot
    // close a number the system has since reused.
    if (m_Fd >= 0)
        close(m_Fd);
    m_Fd = -1;
}

std::size_t PosixFile::ReadAt(void* buffer, std::uint64_t position, std::size_t length) const
{
    if (m_Fd < 0)
        return 0;
    char* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < length) {
        // pread leaves the file offset alone, so the position is advanced by hand with each short
        // read.
        const ssize_t n = pread(m_Fd, out + done, length - done, static_cast<off_t>(position + done));
        if (n < 0 && errno == EINTR)
            continue;
        // An error records its cause and ends the loop with the bytes read so far; n == 0 is the
        // end of the file and records nothing.
        if (n < 0)
            Fail();
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

namespace
{
// Writes `length` bytes through `some`, which writes some of them from the
// count given on; false (errno telling why) when it writes none.
template <typename Some>
bool WriteAll(std::size_t length, Some some)
{
    std::size_t done = 0;
    while (done < length) {
        // Cleared so that a call returning 0 leaves errno 0 and Fail reports EIO rather than some
        // earlier code.
        errno = 0;
        const ssize_t n = some(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
}

bool PosixFile::WriteAt(const void* buffer, std::uint64_t position, std::size_t length)
{
    if (m_Fd < 0)
        return false;
    const char* in = static_cast<const char*>(buffer);
    return WriteAll(length, [&](std::size_t done) {
               // Fail runs only when WriteAll fails and returns false itself, so the result is
               // false with LastError set.
               return pwrite(m_Fd, in + done, length - done, static_cast<off_t>(position + done));
           }) ||
           Fail();
}

bool PosixFile::Write(const void* buffer, std::size_t length)
{
    if (m_Fd < 0)
        return false;
    const char* in = static_cast<const char*>(buffer);
    // Unlike WriteAt, this writes at the descriptor's own offset and moves it.
    return WriteAll(length, [&](std::size_t done) { return write(m_Fd, in + done, length - done); }) || Fail();
}

bool PosixFile::SetLength(std::uint64_t length)
{
    // A closed file gives false without touching LastError; Sync does the same.
    return m_Fd >= 0 && (ftruncate(m_Fd, static_cast<off_t>(length)) == 0 || Fail());
}

std::int64_t PosixFile::Length() const
{
    struct stat st;
    // A failed fstat gives -1 without recording anything in LastError.
    if (m_Fd < 0 || fstat(m_Fd, &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool PosixFile::Sync()
{
    return m_Fd >= 0 && (fsync(m_Fd) == 0 || Fail());
}

bool PosixFile::Identity(dev_t& device, ino_t& inode) const
{
    struct stat st;
    if (m_Fd < 0 || fstat(m_Fd, &st) != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}
