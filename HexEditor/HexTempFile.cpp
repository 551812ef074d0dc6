/*
 * Creates, commits or discards a temporary file beside a target, using POSIX calls. Create
 * resolves a symbolic link, takes the target's permission bits and tries names until one is
 * created exclusively. Commit syncs the file and renames it over the target. Discard, or the
 * destructor when neither has run, removes the file. m_Done marks that the file no longer needs
 * removing.
 */
#include "HexTempFile.h"

#include "FileProtection.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
wxString ResolveLink(const wxString& path)
{
    struct stat st;
    char resolved[PATH_MAX];
    const std::string native = NativePath(path);
    // Only a link is resolved; when realpath fails, the path is used as given.
    if (lstat(native.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(native.c_str(), resolved))
        return wxString(resolved, wxConvFile);
    return path;
}
}

HexTempFile::~HexTempFile()
{
    if (!m_Done && !m_Path.empty())
        Discard();
}

HexTempFile::Status HexTempFile::Create(const wxString& target)
{
    m_Target = ResolveLink(target);
    struct stat st;
    const bool exists = stat(NativePath(m_Target).c_str(), &st) == 0;
    if (FileProtection::IsWriteProtected(m_Target))
        return Status::CannotCreate;

    // Counter -1 gives the plain name and 0 to 999 the numbered ones, 1001 tries in all.
    for (int counter = -1; counter <= 999; ++counter) {
        const wxString name = counter < 0 ? m_Target + ".hexTemp"
                                          : wxString::Format("%s.hexTemp.%03d", m_Target, counter);
        // O_EXCL makes the open fail with EEXIST when the name exists, and then the next name is
        // tried.
        if (m_File.Open(name, O_RDWR | O_CREAT | O_EXCL, exists ? (st.st_mode & 07777) : 0666)) {
            if (exists)
                fchmod(m_File.Fd(), st.st_mode & 07777);
            m_Path = name;
            m_Done = false;
            return Status::Ok;
        }
        // Any error other than an existing name ends the search with CannotCreate.
        if (errno != EEXIST)
            return Status::CannotCreate;
    }
    return Status::NoFreeName;
}

bool HexTempFile::Commit()
{
    // The data is synced before the rename, so the target's name never points at contents not yet
    // written to disk.
    if (!m_File.IsOpened() || !m_File.Sync())
        return false;
    if (std::rename(NativePath(m_Path).c_str(), NativePath(m_Target).c_str()) != 0) {
        m_File.Close();
        m_Done = true; // the caller may still want the bytes: leave them
        return false;
    }
    m_Done = true;
    return true;
}

void HexTempFile::Discard()
{
    m_File.Close();
    if (!m_Path.empty())
        unlink(NativePath(m_Path).c_str());
    m_Done = true;
}
