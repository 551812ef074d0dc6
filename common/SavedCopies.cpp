#include "SavedCopies.h"

#include "FileWriter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace SavedCopies
{
namespace
{
const char kMarker[] = "tavrel-saved-";
constexpr int kRandomLength = 6;

bool IsRandomCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
}

std::string RandomCharacters(int count)
{
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof kChars - 2);
    std::string chars;
    for (int i = 0; i < count; ++i)
        chars += kChars[pick(random)];
    return chars;
}

std::string TemporaryFolder()
{
    const char* tmp = getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string Name(const std::string& fileName, ino_t inode, std::size_t room)
{
    const std::string own =
        kMarker + std::to_string(static_cast<unsigned long long>(inode)) + "-" + RandomCharacters(kRandomLength);
    if (fileName.size() + 1 + own.size() + room > NAME_MAX)
        return own;
    return fileName + "." + own;
}

bool ParseName(const std::string& entry, unsigned long long& inode, std::string& fileName)
{
    // "[<name>.]tavrel-saved-<digits>-<six random characters>"
    if (entry.size() < kRandomLength + 1 ||
        !std::all_of(entry.end() - kRandomLength, entry.end(), IsRandomCharacter) ||
        entry[entry.size() - kRandomLength - 1] != '-')
        return false;
    const std::size_t digitsEnd = entry.size() - kRandomLength - 1;
    std::size_t digits = digitsEnd;
    while (digits > 0 && entry[digits - 1] >= '0' && entry[digits - 1] <= '9')
        --digits;
    const std::size_t marker = sizeof kMarker - 1;
    if (digits == digitsEnd || digitsEnd - digits > 20 || digits < marker ||
        entry.compare(digits - marker, marker, kMarker) != 0)
        return false;
    const std::size_t at = digits - marker;
    if (at == 1 || (at > 1 && entry[at - 1] != '.'))
        return false;
    inode = std::strtoull(entry.c_str() + digits, nullptr, 10);
    fileName = at == 0 ? std::string() : entry.substr(0, at - 1);
    return true;
}
}

namespace FileWriter
{
namespace
{
constexpr std::size_t kCompareStep = 1024 * 1024;

// Whether the files at `a` and `b` hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b)
{
    PosixFile first;
    PosixFile second;
    if (!first.Open(wxString(a.c_str(), *wxConvFileName), O_RDONLY) ||
        !second.Open(wxString(b.c_str(), *wxConvFileName), O_RDONLY) || first.Length() != second.Length() ||
        first.Length() < 0)
        return false;
    const std::uint64_t length = static_cast<std::uint64_t>(first.Length());
    std::vector<char> one(kCompareStep);
    std::vector<char> two(kCompareStep);
    for (std::uint64_t at = 0; at < length; at += kCompareStep) {
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(length - at, kCompareStep));
        if (first.ReadAt(one.data(), at, piece) != piece || second.ReadAt(two.data(), at, piece) != piece ||
            std::memcmp(one.data(), two.data(), piece) != 0)
            return false;
    }
    return true;
}
}

std::vector<wxString> LeftoverCopies(const wxString& path)
{
    std::vector<wxString> copies;
    char resolved[PATH_MAX];
    struct stat file;
    if (!realpath(NativePath(path).c_str(), resolved) || stat(resolved, &file) != 0 || !S_ISREG(file.st_mode))
        return copies;
    const std::string target = resolved;
    const std::string name = target.substr(target.rfind('/') + 1);
    const std::string beside = target.substr(0, std::max<std::size_t>(target.rfind('/'), 1));
    std::string temporary = SavedCopies::TemporaryFolder();
    if (realpath(temporary.c_str(), resolved))
        temporary = resolved;

    struct Found
    {
        std::string path;
        struct timespec modified;
    };
    std::vector<std::string> folders = {beside};
    if (temporary != beside)
        folders.push_back(temporary);
    std::vector<Found> found;
    for (const std::string& folder : folders) {
        DIR* dir = opendir(folder.c_str());
        if (!dir)
            continue;
        while (const dirent* entry = readdir(dir)) {
            unsigned long long inode = 0;
            std::string named;
            if (!SavedCopies::ParseName(entry->d_name, inode, named))
                continue;
            // The inode ties a copy to the file, and beside it so does the
            // name (the file may have been replaced since). The temporary
            // folder holds files of every folder: there a copy also names
            // the file, unless the name was too long.
            const bool ours = inode == file.st_ino;
            if (folder == beside ? !ours && named != name : !ours || (!named.empty() && named != name))
                continue;
            // Only a copy this user or the file's owner made: another user
            // could put a file of that name where everyone may.
            const std::string copy = (folder == "/" ? "" : folder) + "/" + entry->d_name;
            struct stat st;
            if (lstat(copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
                (st.st_uid != geteuid() && st.st_uid != file.st_uid))
                continue;
            // Another name of the file itself is no copy of it.
            if (st.st_ino == file.st_ino && st.st_dev == file.st_dev)
                continue;
            // The file holds all of it: the write was cut short after the
            // file was whole, and the copy is of no more use.
            if (SameBytes(copy, target)) {
                unlink(copy.c_str());
                continue;
            }
            found.push_back({copy, st.st_mtim});
        }
        closedir(dir);
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.modified.tv_sec != b.modified.tv_sec ? a.modified.tv_sec > b.modified.tv_sec
                                                      : a.modified.tv_nsec > b.modified.tv_nsec;
    });
    for (const Found& f : found)
        copies.push_back(wxString(f.path.c_str(), *wxConvFileName));
    return copies;
}
}
