#include "FileWriter.h"

#include "FileNames.h"
#include "SavedCopies.h"
#include "WriteSignals.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <csignal>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileWriter
{
namespace
{
constexpr int kMaxLinkDepth = 40;
constexpr std::size_t kCopyPiece = 1024 * 1024;

Result Failure(Error error, int systemError)
{
    Result result;
    result.error = error;
    result.systemError = systemError;
    return result;
}

// A write that failed for `systemError`.
Result WriteFailure(int systemError)
{
    if (systemError == ENOSPC || systemError == EDQUOT)
        return Failure(Error::NoSpace, systemError);
    return Failure(Error::WriteFailed, systemError ? systemError : EIO);
}

// The new content and how to write it into an empty file.
struct Content
{
    std::function<Result(PosixFile& out)> writeInto;
    // The bytes exist whole already (in memory or in a file), so they can
    // be written over the target without being staged first.
    bool ready = false;
    std::uint64_t length = 0; // when ready
};

// Where the bytes go: the path with every symbolic link followed.
struct Target
{
    std::string path;
    bool exists = false;
    bool stream = false; // a pipe, a FIFO or a terminal
    struct stat st = {};
};

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

wxString FromNative(const std::string& path)
{
    return wxString(path.c_str(), *wxConvFileName);
}

// Follows links one by one, so that a link to a file that does not exist
// yet creates that file and the link stays.
bool Resolve(const std::string& given, std::string& resolved, int& error)
{
    std::string path = given;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = path;
            return true;
        }
        std::vector<char> buffer(PATH_MAX);
        const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            error = errno;
            return false;
        }
        std::string link(buffer.data(), static_cast<std::size_t>(n));
        if (link.empty() || link[0] != '/')
            link = FolderOf(path) + "/" + link;
        path = link;
    }
    error = ELOOP;
    return false;
}

Result Inspect(const wxString& path, Target& target)
{
    if (path.empty())
        return Failure(Error::CannotCreate, ENOENT);
    // A pipe or a terminal is opened through the name as given: the links
    // of /dev/stdout may lead to no path at all ("pipe:[1234]").
    struct stat given;
    if (stat(NativePath(path).c_str(), &given) == 0 && (S_ISFIFO(given.st_mode) || S_ISCHR(given.st_mode))) {
        target.path = NativePath(path);
        target.exists = true;
        target.stream = true;
        target.st = given;
        return Failure(Error::NotAFile, ESPIPE);
    }
    int error = 0;
    if (!Resolve(NativePath(path), target.path, error))
        return Failure(Error::CannotCreate, error);
    target.exists = stat(target.path.c_str(), &target.st) == 0;
    if (!target.exists)
        return {};
    if (!S_ISREG(target.st.st_mode))
        return Failure(Error::NotAFile, EISDIR);
    // Replacing by rename would pass over a file the user made read-only.
    if (faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0)
        return Failure(Error::ReadOnly, errno);
    return {};
}

// Gives the unnamed file open as `fd` the name `name`. The file reached
// through /proc can be linked by any user; naming it by its descriptor alone
// (for a system without /proc) needs a privilege on kernels before 6.10.
int LinkUnnamed(int fd, const std::string& name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return errno;
    return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// A file in `folder` that has no name yet. 0 or an errno (among them the
// ones of file systems that have no such files).
int CreateUnnamedIn(const std::string& folder, mode_t mode, PosixFile& file)
{
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    file.Adopt(fd);
    return 0;
}

// A temporary file beside the target, removed unless it was renamed.
class TempFile
{
public:
    ~TempFile()
    {
        m_File.Close();
        if (!m_Path.empty())
            unlink(m_Path.c_str());
    }
    PosixFile& File() { return m_File; }
    const std::string& Path() const { return m_Path; }

    // A file in `folder` that has no name yet, so that a process killed
    // while it writes leaves nothing behind. 0 or an errno (among them the
    // ones of file systems that have no such files).
    int CreateUnnamed(const std::string& folder, mode_t mode) { return CreateUnnamedIn(folder, mode, m_File); }
    // A new named file. 0, an errno, or -1 when the namer ran out of names.
    int Create(const Target& target, const TempNamer& namer, mode_t mode)
    {
        return EachName(target, namer, [this, mode](const wxString& name) {
            return m_File.Open(name, O_RDWR | O_CREAT | O_EXCL, mode) ? 0 : m_File.LastError();
        });
    }
    // Names the file made by CreateUnnamed as Create would have named it.
    int Name(const Target& target, const TempNamer& namer)
    {
        return EachName(target, namer,
                        [this](const wxString& name) { return LinkUnnamed(m_File.Fd(), NativePath(name)); });
    }
    void Renamed() { m_Path.clear(); }

private:
    // Offers the namer's names to `make` until one is free.
    int EachName(const Target& target, const TempNamer& namer, const std::function<int(const wxString&)>& make)
    {
        const wxString wideTarget = FromNative(target.path);
        for (int attempt = 0;; ++attempt) {
            const wxString name = namer(wideTarget, attempt);
            if (name.empty())
                return -1;
            const int error = make(name);
            if (error == 0) {
                m_Path = NativePath(name);
                return 0;
            }
            if (error != EEXIST)
                return error;
        }
    }

    PosixFile m_File;
    std::string m_Path;
};

// Gives the new file the target's owner, group and mode. False when this
// user cannot: a rename would then change who owns the file.
bool TakeOverAttributes(PosixFile& file, const struct stat& target)
{
    struct stat own;
    if (fstat(file.Fd(), &own) != 0)
        return false;
    if ((own.st_uid != target.st_uid || own.st_gid != target.st_gid) &&
        fchown(file.Fd(), target.st_uid, target.st_gid) != 0)
        return false;
    return fchmod(file.Fd(), target.st_mode & 07777) == 0;
}

// An unnamed file in the temporary folder for content made whole before it
// goes out. It vanishes when closed.
int OpenUnnamed(PosixFile& file)
{
    const std::string folder = SavedCopies::TemporaryFolder();
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        file.Adopt(fd);
        return 0;
    }
    const int error = errno;
    std::string pattern = folder + "/.tavrel-XXXXXX";
    const int named = mkostemp(pattern.data(), O_CLOEXEC);
    if (named < 0)
        return error;
    unlink(pattern.c_str());
    file.Adopt(named);
    return 0;
}

// Copies `length` bytes of `from` into `to`, both from offset 0.
Result CopyInto(PosixFile& from, PosixFile& to, std::uint64_t length)
{
    std::uint64_t done = 0;
    // The kernel copies without a round trip through memory; when it cannot,
    // the plain loop below finds out which side failed.
    while (done < length) {
        off_t in = static_cast<off_t>(done);
        off_t out = static_cast<off_t>(done);
        const ssize_t n = copy_file_range(from.Fd(), &in, to.Fd(), &out,
                                          static_cast<std::size_t>(std::min<std::uint64_t>(length - done, 1u << 30)), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::uint64_t>(n);
    }
    std::vector<char> buffer;
    while (done < length) {
        buffer.resize(kCopyPiece);
        const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, kCopyPiece));
        const std::size_t got = from.ReadAt(buffer.data(), done, piece);
        if (got == 0)
            return Failure(Error::SourceUnreadable, from.LastError() ? from.LastError() : EIO);
        if (!to.WriteAt(buffer.data(), done, got))
            return WriteFailure(to.LastError());
        done += got;
    }
    return {};
}

// The file size limit of this process, which a write past it breaks off.
bool ExceedsSizeLimit(std::uint64_t length)
{
    struct rlimit limit;
    return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           length > limit.rlim_cur;
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Why an existing target could not be opened for writing.
Result OpenFailure(int error)
{
    return error == EACCES || error == EPERM || error == EROFS ? Failure(Error::ReadOnly, error)
                                                               : Failure(Error::CannotCreate, error);
}

// Writes into an existing file where its bytes lie: `write` reaches no
// further than `reach`, then the file gets `length` bytes and is flushed.
// What the size limit or the drive cannot take is refused before the first
// byte changes; the growth from `reserveFrom` on is reserved first.
Result Patch(PosixFile& file, std::uint64_t length, std::uint64_t reach, std::uint64_t reserveFrom,
             const std::function<Result(PosixFile&)>& write)
{
    const std::int64_t current = file.Length();
    const bool grows = current >= 0 && length > static_cast<std::uint64_t>(current);
    if (ExceedsSizeLimit(std::max(reach, grows ? length : 0)))
        return Failure(Error::WriteFailed, EFBIG);
    if (grows && reserveFrom < length &&
        fallocate(file.Fd(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(reserveFrom),
                  static_cast<off_t>(length - reserveFrom)) != 0 &&
        (errno == ENOSPC || errno == EDQUOT))
        return Failure(Error::NoSpace, errno);

    Result written = write(file);
    if (written.Ok() && !(file.SetLength(length) && file.Sync()))
        written = WriteFailure(file.LastError());
    written.targetTouched = !written.Ok();
    return written;
}

// The caller's producer as a writer's step.
Result Produce(const Producer& produce, PosixFile& out)
{
    if (produce(out))
        return Result();
    if (out.LastError())
        return WriteFailure(out.LastError());
    return Failure(Error::ProducerFailed, 0);
}

// The bytes written into `staged`, as content to copy elsewhere.
Content Staged(PosixFile& staged)
{
    Content content;
    content.ready = true;
    const std::int64_t length = staged.Length();
    content.length = length < 0 ? 0 : static_cast<std::uint64_t>(length);
    content.writeInto = [&staged, length = content.length](PosixFile& out) {
        Result copied = CopyInto(staged, out, length);
        // Reading back our own staging file is a write fault, not the user's source.
        if (copied.error == Error::SourceUnreadable)
            copied.error = Error::WriteFailed;
        return copied;
    };
    return content;
}

// Errors of a folder that takes no file of ours, where another folder may.
bool Refuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == ENAMETOOLONG || error == ENOSPC ||
           error == EDQUOT;
}

Result CreateFailure(int error)
{
    return error == ENOSPC || error == EDQUOT ? Failure(Error::NoSpace, error) : Failure(Error::CannotCreate, error);
}

// The whole new content in a file of its own, synced and named before the
// target's bytes change: beside the target, or in the temporary folder where
// the target's folder takes no file of ours (or has no room for content that
// is whole already). Whatever cuts the write in
// place short, this copy is whole. It goes when the object goes, unless the
// target was left damaged.
class WholeCopy
{
public:
    ~WholeCopy()
    {
        m_File.Close();
        if (!m_Path.empty() && !m_Kept)
            unlink(m_Path.c_str());
    }

    // Writes the content into the copy (a producer runs once), syncs it and
    // names it. From the naming on `held` holds the ending signals, so that
    // one of them ends the program only once the copy is gone again.
    Result Make(const Target& target, const Content& content, bool unnamedFirst,
                std::optional<WriteSignals::EndingHeld>& held)
    {
        const std::string name = target.path.substr(target.path.rfind('/') + 1);
        const std::string folders[] = {FolderOf(target.path), SavedCopies::TemporaryFolder()};
        Content source = content;
        PosixFile written; // the content, once made, where its first folder refused its name
        Result result;
        for (const std::string& folder : folders) {
            const bool beside = &folder == &folders[0];
            const std::string prefix = folder == "/" ? "/" : folder + "/";
            PosixFile file;
            std::string part; // its name while written, on file systems without unnamed files
            int error = unnamedFirst ? CreateUnnamedIn(folder, 0600, file) : EOPNOTSUPP;
            if (error && !Refuses(error))
                error = CreatePart(prefix, name, target.st.st_ino, file, part);
            if (error) {
                result = CreateFailure(error);
                if (Refuses(error))
                    continue;
                return result;
            }
            // Beside the target the copy is what the target holds once
            // written; in the temporary folder only its owner may read it.
            // Where this user cannot give it to the target's owner, it stays
            // this user's.
            const bool given = beside ? TakeOverAttributes(file, target.st)
                                      : fchown(file.Fd(), target.st.st_uid, target.st.st_gid) == 0;
            static_cast<void>(given);
            result = source.writeInto(file);
            if (result.Ok() && !file.Sync())
                result = WriteFailure(file.LastError());
            if (!result.Ok()) {
                if (!part.empty())
                    unlink(part.c_str());
                // Content that is whole already can go where there is room
                // for it; a producer runs once.
                if (beside && source.ready && result.error == Error::NoSpace)
                    continue;
                return result;
            }
            held.emplace();
            std::string copy;
            error = GiveName(file, part, prefix, name, target.st.st_ino, copy);
            if (error) {
                held.reset();
                if (!part.empty())
                    unlink(part.c_str());
                result = CreateFailure(error);
                if (!beside || !Refuses(error))
                    return result;
                written = std::move(file);
                source = Staged(written);
                continue;
            }
            SyncFolder(folder);
            m_File = std::move(file);
            m_Path = copy;
            return result;
        }
        return result;
    }

    PosixFile& File() { return m_File; }
    wxString Path() const { return FromNative(m_Path); }
    // The target was left damaged: the copy is the user's whole one.
    void Keep() { m_Kept = true; }

private:
    // A named file to write the copy in, on a file system without unnamed
    // files: the copy's name with ".part", so that no partial file ever
    // bears a copy's name.
    static int CreatePart(const std::string& prefix, const std::string& name, ino_t inode, PosixFile& file,
                          std::string& part)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            part = prefix + SavedCopies::Name(name, inode, 5) + ".part";
            if (file.Open(FromNative(part), O_RDWR | O_CREAT | O_EXCL, 0600))
                return 0;
            if (file.LastError() != EEXIST)
                break;
        }
        const int error = file.LastError();
        part.clear();
        return error;
    }

    // Names the written copy: links the unnamed file, or renames `part`.
    static int GiveName(PosixFile& file, const std::string& part, const std::string& prefix,
                        const std::string& name, ino_t inode, std::string& copy)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            copy = prefix + SavedCopies::Name(name, inode, part.empty() ? 0 : 5);
            int error = 0;
            if (part.empty())
                error = LinkUnnamed(file.Fd(), copy);
            else if (renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, copy.c_str(), RENAME_NOREPLACE) != 0)
                error = errno;
            // A file system that cannot keep a name from being taken.
            if ((error == EINVAL || error == ENOSYS) && !part.empty()) {
                struct stat st;
                error = lstat(copy.c_str(), &st) == 0 ? EEXIST : rename(part.c_str(), copy.c_str()) == 0 ? 0 : errno;
            }
            if (error != EEXIST)
                return error;
        }
        return EEXIST;
    }

    PosixFile m_File;
    std::string m_Path;
    bool m_Kept = false;
};

// Overwrites the existing target with the content, so that every name of
// the file and its owner stay. The target is touched only once the whole
// content lies in a named copy and the room for it is reserved; the copy
// goes once the target holds the content on the disk.
Result WriteInPlace(const Target& target, const Content& content, const Options& options)
{
    // Declared first, released last: after the copy is gone.
    std::optional<WriteSignals::EndingHeld> held;
    WholeCopy copy;
    Result result = copy.Make(target, content, options.unnamedFirst, held);
    if (result.Ok()) {
        const Content whole = Staged(copy.File());
        result = [&]() -> Result {
            PosixFile file;
            bool readable = file.Open(FromNative(target.path), O_RDWR);
            if (!readable && !file.Open(FromNative(target.path), O_WRONLY))
                return OpenFailure(file.LastError());
            Result written = Patch(file, whole.length, whole.length, 0, whole.writeInto);
            if (!written.Ok())
                return written;
            if (options.keepOpen) {
                if (!readable)
                    return Failure(Error::ReopenFailed, EACCES);
                *options.keepOpen = std::move(file);
            }
            return written;
        }();
        if (result.targetTouched) {
            copy.Keep();
            result.keptCopy = copy.Path();
        }
    }
    result.inPlace = true;
    return result;
}

// Writes the content into a new file beside the target and renames it over
// the target. Unless `unnamed` is false or the file system cannot, the file
// gets its name only once the bytes are on the disk, just before the rename.
Result WriteBeside(const Target& target, const Content& content, const Options& options, bool unnamed)
{
    const TempNamer namer = options.tempName ? options.tempName : TempNamer(DefaultTempName);
    // An existing target's mode is given once its owner is set.
    const mode_t mode = target.exists ? 0600 : 0666;
    // Between the name and the rename the ending signals wait: one of them
    // ends the program with the file renamed or removed. Declared first,
    // released last.
    std::optional<WriteSignals::EndingHeld> held;
    TempFile temp;
    unnamed = unnamed && temp.CreateUnnamed(FolderOf(target.path), mode) == 0;
    if (!unnamed) {
        const int created = temp.Create(target, namer, mode);
        if (created == -1)
            return Failure(Error::NoFreeName, EEXIST);
        if (created != 0) {
            // A folder that takes no new files may still hold a file we can write.
            if (target.exists && (created == EACCES || created == EPERM || created == ENAMETOOLONG))
                return WriteInPlace(target, content, options);
            if (created == ENOSPC || created == EDQUOT)
                return Failure(Error::NoSpace, created);
            return Failure(Error::CannotCreate, created);
        }
    }
    if (target.exists && !TakeOverAttributes(temp.File(), target.st)) {
        temp.File().Close();
        return WriteInPlace(target, content, options);
    }

    Result result = content.writeInto(temp.File());
    if (result.Ok() && !temp.File().Sync())
        result = WriteFailure(temp.File().LastError());
    if (!result.Ok())
        return result;
    if (unnamed) {
        held.emplace();
        const int named = temp.Name(target, namer);
        if (named == -1)
            return Failure(Error::NoFreeName, EEXIST);
        // The bytes are whole: a name the folder refuses sends a copy of them
        // the way a named file goes, which ends in place where it must.
        if (named != 0) {
            held.reset();
            return WriteBeside(target, Staged(temp.File()), options, false);
        }
    }
    if (rename(temp.Path().c_str(), target.path.c_str()) != 0)
        return Failure(Error::RenameFailed, errno);
    temp.Renamed();
    SyncFolder(FolderOf(target.path));
    if (options.keepOpen)
        *options.keepOpen = std::move(temp.File());
    return result;
}

// A pipe, a FIFO or a terminal keeps no bytes that could be lost and cannot
// be renamed over: the content is made whole first, then written to it.
Result WriteStream(const Target& target, const Content& content, const Options& options)
{
    PosixFile staged;
    if (const int error = OpenUnnamed(staged))
        return error == ENOSPC || error == EDQUOT ? Failure(Error::NoSpace, error)
                                                   : Failure(Error::CannotCreate, error);
    Result result = content.writeInto(staged);
    if (!result.Ok())
        return result;
    const std::int64_t length = staged.Length();
    if (length < 0)
        return WriteFailure(staged.LastError());

    // A window keeps the stream non-blocking, so that a reader that stops
    // reading cannot hang it; a command line waits as long as it takes.
    PosixFile out;
    if (!out.Open(FromNative(target.path), O_WRONLY | (options.waitForReader ? 0 : O_NONBLOCK)))
        return out.LastError() == ENXIO ? Failure(Error::NoReader, ENXIO) : OpenFailure(out.LastError());
    const int patience = options.waitForReader ? -1 : options.stalledReaderMs;
    const WriteSignals::Ignored brokenPipe(SIGPIPE);
    std::vector<char> buffer(kCopyPiece);
    std::uint64_t sent = 0;
    const auto failure = [&sent](Result failed) {
        failed.targetTouched = sent > 0;
        return failed;
    };
    while (sent < static_cast<std::uint64_t>(length)) {
        const std::size_t got = staged.ReadAt(buffer.data(), sent, buffer.size());
        if (got == 0)
            return failure(WriteFailure(staged.LastError()));
        for (std::size_t at = 0; at < got;) {
            const ssize_t n = write(out.Fd(), buffer.data() + at, got - at);
            if (n > 0) {
                at += static_cast<std::size_t>(n);
                sent += static_cast<std::uint64_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd ready = {out.Fd(), POLLOUT, 0};
                const int polled = poll(&ready, 1, patience);
                if (polled == 0)
                    return failure(Failure(Error::NoReader, EAGAIN));
                if (polled < 0 && errno != EINTR)
                    return failure(WriteFailure(errno));
            } else if (n == 0 || errno != EINTR) {
                return failure(WriteFailure(n == 0 ? EIO : errno));
            }
        }
    }
    return result;
}

Result Write(const wxString& path, const Content& content, const Options& options)
{
    const WriteSignals::Ignored quiet(SIGXFSZ);
    Target target;
    Result result = Inspect(path, target);
    if (target.stream && !options.keepOpen)
        return WriteStream(target, content, options);
    if (!result.Ok())
        return result;
    // A rename would leave the file's other names with the old bytes.
    if (target.exists && target.st.st_nlink > 1)
        return WriteInPlace(target, content, options);
    return WriteBeside(target, content, options, options.unnamedFirst);
}
}

wxString Describe(const Result& result)
{
    switch (result.error) {
    case Error::None:
    case Error::ProducerFailed:
        return wxString();
    case Error::ReadOnly:
        return _("The file is read-only.");
    case Error::NotAFile:
        return _("The path names a folder or a device, not a file.");
    case Error::NoReader:
        return _("No program reads from the pipe.");
    case Error::CannotCreate:
        if (result.systemError == ENOENT || result.systemError == ENOTDIR)
            return _("The folder does not exist.");
        if (result.systemError == EACCES || result.systemError == EPERM)
            return _("The folder does not allow new files.");
        break;
    case Error::NoFreeName:
        return _("Every temporary file name is taken.");
    case Error::NoSpace:
        return _("There is not enough free space on the drive.");
    case Error::WriteFailed:
        if (result.systemError == EFBIG)
            return _("The file would be larger than this system allows.");
        break;
    case Error::SourceUnreadable:
        return _("The file to copy could not be read.");
    case Error::RenameFailed:
        return _("The new file could not take the place of the old one.");
    case Error::ReopenFailed:
        return _("The file was written but could not be opened again.");
    }
    return result.systemError ? wxSysErrorMsgStr(static_cast<unsigned long>(result.systemError))
                              : _("The file could not be written.");
}

wxString Explain(const wxString& message, const Result& result)
{
    const wxString reason = Describe(result);
    wxString explained = reason.empty() ? message : message + "\n" + reason;
    if (!result.keptCopy.empty())
        explained += "\n" + wxString::Format(_("The file may be damaged. The whole new content was kept in:\n%s"),
                                             FileNames::Shown(result.keptCopy));
    return explained;
}

wxString DefaultTempName(const wxString& target, int attempt)
{
    if (attempt >= 100)
        return wxString();
    return target + ".tavrel-" + SavedCopies::RandomCharacters(6);
}

Result Replace(const wxString& path, const Producer& produce, const Options& options)
{
    Content content;
    content.writeInto = [&produce](PosixFile& out) { return Produce(produce, out); };
    return Write(path, content, options);
}

Result Replace(const wxString& path, const void* data, std::size_t length, const Options& options)
{
    Content content;
    content.ready = true;
    content.length = length;
    content.writeInto = [data, length](PosixFile& out) {
        if (length && !out.WriteAt(data, 0, length))
            return WriteFailure(out.LastError());
        return Result();
    };
    return Write(path, content, options);
}

Result ReplaceWithCopy(const wxString& path, const wxString& source, const Options& options)
{
    PosixFile from;
    if (!from.Open(source, O_RDONLY))
        return Failure(Error::SourceUnreadable, from.LastError());
    const std::int64_t length = from.Length();
    if (length < 0)
        return Failure(Error::SourceUnreadable, EIO);
    Content content;
    content.ready = true;
    content.length = static_cast<std::uint64_t>(length);
    content.writeInto = [&from, &content](PosixFile& out) { return CopyInto(from, out, content.length); };
    return Write(path, content, options);
}

Result Overwrite(const wxString& path, std::uint64_t length, std::uint64_t reach, const Producer& write,
                 const Options& options)
{
    const WriteSignals::Ignored quiet(SIGXFSZ);
    Target target;
    Result result = Inspect(path, target);
    if (!result.Ok())
        return result;
    if (!target.exists)
        return Failure(Error::CannotCreate, ENOENT);
    PosixFile file;
    if (!file.Open(FromNative(target.path), O_RDWR))
        return OpenFailure(file.LastError());
    const std::int64_t current = file.Length();
    const std::uint64_t reserveFrom = current > 0 ? static_cast<std::uint64_t>(current) : 0;
    // The file is part old, part new until the write is over.
    const WriteSignals::EndingHeld held;
    result = Patch(file, length, reach, std::min(reserveFrom, length),
                   [&write](PosixFile& out) { return Produce(write, out); });
    result.inPlace = true;
    if (result.Ok() && options.keepOpen)
        *options.keepOpen = std::move(file);
    return result;
}

Result CheckTarget(const wxString& path)
{
    Target target;
    return Inspect(path, target);
}
}
