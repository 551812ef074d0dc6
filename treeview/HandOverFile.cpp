#include "HandOverFile.h"

#include "PosixFile.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <ftw.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
wxString g_baseFolder;
wxString g_privateFolder;
// The names of the hand-overs still open, outermost first.
std::set<wxString> g_namesInUse;

// Whether `path` is still the folder we made: ours, private, not a link.
bool IsOurPrivateFolder(const wxString& path)
{
    struct stat st;
    return lstat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == geteuid() && (st.st_mode & 0777) == 0700;
}

// The private folder, made when there is none (or it was taken away).
wxString EnsurePrivateFolder()
{
    if (!g_privateFolder.empty() && IsOurPrivateFolder(g_privateFolder))
        return g_privateFolder;
    g_privateFolder.clear();
    // mkdtemp makes a new folder with a name no one could guess, mode 0700.
    wxFileName base = wxFileName::DirName(HandOverFile::BaseFolder());
    base.MakeAbsolute();
    std::string pattern = NativePath(base.GetPath() + "/tavrel-XXXXXX");
    if (!mkdtemp(pattern.data()))
        return wxString();
    g_privateFolder = wxString(pattern.c_str(), wxConvFile);
    return g_privateFolder;
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    remove(path);
    return 0;
}

// Reads everything from `file` into `bytes`; the file may be longer or
// shorter than `expected` by the time it is read.
bool ReadAll(const PosixFile& file, std::size_t expected, wxMemoryBuffer* bytes)
{
    constexpr std::size_t kPiece = 1 << 20;
    wxMemoryBuffer result;
    std::size_t have = 0;
    std::size_t room = expected + 1;
    for (;;) {
        char* buffer = static_cast<char*>(result.GetWriteBuf(room));
        if (!buffer)
            return false;
        const std::size_t wanted = std::min(room - have, kPiece);
        const std::size_t got = file.ReadAt(buffer + have, have, wanted);
        if (file.LastError() != 0)
            return false;
        have += got;
        result.SetDataLen(have);
        if (got < wanted)
            break;
        if (have == room)
            room += kPiece;
    }
    *bytes = result;
    return true;
}
}

void HandOverFile::SetBaseFolder(const wxString& folder)
{
    g_baseFolder = folder;
}

wxString HandOverFile::BaseFolder()
{
    return g_baseFolder.empty() ? wxFileName::GetTempDir() : g_baseFolder;
}

wxString HandOverFile::PrivateFolder()
{
    return g_privateFolder;
}

void HandOverFile::RemovePrivateFolder()
{
    if (!g_privateFolder.empty() && IsOurPrivateFolder(g_privateFolder))
        // Depth first, links removed as links and never followed.
        nftw(NativePath(g_privateFolder).c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    g_privateFolder.clear();
}

HandOverFile::HandOverFile(const wxString& key, const void* data, std::size_t length)
{
    const wxString baseName = "plistdata_" + key;
    const wxString folder = EnsurePrivateFolder();
    if (folder.empty()) {
        m_path = BaseFolder() + "/" + baseName;
        return;
    }
    m_ok = Create(folder, baseName, data, length);
}

bool HandOverFile::Create(const wxString& folder, const wxString& baseName, const void* data,
                          std::size_t length)
{
    constexpr int kMaxNames = 1000;
    m_path = folder + "/" + baseName;
    for (int attempt = 1; attempt <= kMaxNames; ++attempt) {
        const wxString name = attempt == 1 ? baseName : wxString::Format("%s_%d", baseName, attempt);
        // An open hand-over's file belongs to the editor above this one.
        if (g_namesInUse.count(name))
            continue;
        const wxString path = folder + "/" + name;
        constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        PosixFile file;
        if (!file.Open(path, kFlags, 0600) && file.LastError() == EEXIST) {
            // What an earlier hand-over of the same key left behind: only
            // this program writes in the private folder.
            unlink(NativePath(path).c_str());
            file.Open(path, kFlags, 0600);
        }
        if (!file.IsOpened()) {
            if (file.LastError() == EEXIST)
                continue;
            m_path = path;
            return false;
        }
        m_path = path;
        if (!file.WriteAt(data, 0, length)) {
            file.Close();
            unlink(NativePath(path).c_str());
            return false;
        }
        m_name = name;
        g_namesInUse.insert(name);
        return true;
    }
    return false;
}

HandOverFile::~HandOverFile()
{
    if (m_ok)
        g_namesInUse.erase(m_name);
}

bool HandOverFile::ReadBack(wxMemoryBuffer* bytes) const
{
    return m_ok && ReadWholeFile(m_path, bytes);
}

void HandOverFile::Remove()
{
    if (m_ok)
        unlink(NativePath(m_path).c_str());
}

bool ReadWholeFile(const wxString& path, wxMemoryBuffer* bytes)
{
    PosixFile file;
    if (!file.Open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC))
        return false;
    struct stat st;
    if (fstat(file.Fd(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (std::uint64_t(st.st_size) >= SIZE_MAX / 2)
        return false;
    return ReadAll(file, std::size_t(st.st_size), bytes);
}
