/*
 * Saves a buffer by writing it to a temporary file beside the target, syncing it and renaming it
 * over the target, so a failure before the rename leaves the target as it was. TempFile deletes
 * the temporary file on every early return; only Keep, after the rename, stops that.
 */
#include "AtomicFile.h"

#include "FileProtection.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Closes a descriptor and removes the temporary file unless it was handed over.
class TempFile
{
public:
    explicit TempFile(std::string pattern) : m_path(std::move(pattern))
    {
        // mkstemp replaces the trailing XXXXXX in the buffer, so m_path then names the created
        // file; on failure m_fd is -1.
        m_fd = mkstemp(m_path.data());
    }
    ~TempFile()
    {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_kept)
            unlink(m_path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    bool Close()
    {
        // The descriptor is cleared first so the destructor does not close it again.
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }
    void Keep() { m_kept = true; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_kept = false;
};

// A link is followed, so saving through it replaces what it points at.
std::string ResolveTarget(const std::string& path)
{
    char resolved[PATH_MAX];
    struct stat st;
    // Only a link is resolved; if realpath fails, the link itself is replaced.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

mode_t NewFileMode()
{
    // umask can only be read by setting it, so the old mask is put back at once; with a mask of
    // 022 a new file gets 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
}

namespace AtomicFile
{
Result Write(const wxString& wpath, const char* data, std::size_t length)
{
    const std::string path = ResolveTarget(std::string(wpath.fn_str()));

    if (FileProtection::IsWriteProtected(wxString(path.c_str(), wxConvFile)))
        return Result::CannotCreate;

    TempFile temp(path + ".tavrel-XXXXXX");
    if (!temp.IsOpen())
        return Result::CannotCreate;

    struct stat st;
    const mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    fchmod(temp.Fd(), mode);

    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = write(temp.Fd(), data + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin.
        if (n <= 0)
            return Result::WriteFailed;
        done += static_cast<std::size_t>(n);
    }
    // The data is synced before the rename so the renamed file holds all of it.
    if (fsync(temp.Fd()) != 0 || !temp.Close())
        return Result::WriteFailed;
    if (rename(temp.Path().c_str(), path.c_str()) != 0)
        return Result::WriteFailed;
    temp.Keep();
    return Result::Ok;
}
}
