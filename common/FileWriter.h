#pragma once
// The one way this program replaces the contents of a file. Nothing of what
// the user owns is lost on the way:
// - the new bytes go to a temporary file beside the target, reach the disk,
//   and a rename puts them in place, so the target holds either its old bytes
//   or all of the new ones;
// - that file has no name while the bytes are written: it is given one only
//   just before the rename, and SIGTERM, SIGINT and SIGHUP wait from the name
//   to the rename, so a program ended by one leaves no temporary file behind.
//   Only what no program can wait for - a kill outright, a crash, a power
//   loss - can come in that instant and leave it, with all of the new bytes
//   in it and the target as it was. On file systems without unnamed files
//   (some network and FUSE ones) it is named from the start, and a kill
//   leaves it half written;
// - the target keeps its mode, owner and group; a symbolic link stays a link
//   and the file it points at gets the bytes;
// - where a rename would lose something (a file with several hard links, an
//   owner this user cannot give a new file) or is impossible (a folder where
//   this user may not create files), the file is written in place. First
//   the whole new content goes into a copy, "<name>.tavrel-saved-<inode>-"
//   and six random characters, which reaches the disk with its name: beside
//   the target, or in the temporary folder where the target's folder takes
//   no file of ours (or has no room for content that is whole already).
//   Then the room for the content is reserved, the target overwritten and
//   synced, and the copy removed. SIGTERM, SIGINT and SIGHUP wait from the
//   copy's name to its removal, then do what they would have done, so only
//   a kill outright, a crash or a power loss can cut such a write short:
//   it leaves the target old, or new, or in part new beside a whole copy of
//   the new content. LeftoverCopies finds such copies. A write that fails
//   after the target began to change keeps its copy and says where
//   (Result::keptCopy);
// - a file this user may not write is refused before anything is written;
// - a pipe, a FIFO or a terminal (/dev/stdout) holds no bytes to lose and
//   cannot be replaced: once the whole new content is ready, it is written
//   to it directly;
// - every temporary file it creates is gone when it returns, but for a copy
//   kept as above.
// It uses no window: the command-line converter shares it. Callers turn the
// result into their own message.
#include "PosixFile.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace FileWriter
{
enum class Error
{
    None,
    ReadOnly,         // the target exists and this user may not write it
    NotAFile,         // the target is a folder, a disk or a socket (or a pipe, where it must be a file)
    NoReader,         // the target is a pipe that no program reads
    CannotCreate,     // no file can be made at the target (missing or closed folder)
    NoFreeName,       // every temporary name the naming policy offers is taken
    NoSpace,          // the drive (or the user's quota) is full
    WriteFailed,      // any other failure to write or flush the bytes
    ProducerFailed,   // the caller's producer gave up (it has said why itself)
    SourceUnreadable, // the file to copy cannot be read
    RenameFailed,     // the finished copy could not replace the target
    ReopenFailed,     // written, but the file cannot be opened again as asked
};

struct Result
{
    Error error = Error::None;
    int systemError = 0;       // the errno behind the error, 0 when none
    bool inPlace = false;      // the existing file was overwritten, not replaced
    bool targetTouched = false; // a failure came after the target's bytes began to change
    wxString keptCopy;          // then, where a write in place kept the whole new content
    bool Ok() const { return error == Error::None; }
};

// Why a write failed, as one sentence for the user; empty on success and for
// ProducerFailed.
wxString Describe(const Result& result);
// `message`, followed on a line of its own by why the write failed, and by
// where the whole new content was kept when the target was left damaged.
wxString Explain(const wxString& message, const Result& result);

// Names the temporary file beside `target` for the `attempt`-th try (0, 1, ...).
// An empty name ends the search: every name is taken.
using TempNamer = std::function<wxString(const wxString& target, int attempt)>;
// "<target>.tavrel-" followed by six random characters, 100 tries.
wxString DefaultTempName(const wxString& target, int attempt);

struct Options
{
    TempNamer tempName = DefaultTempName;
    // When given, receives the written file open for reading and writing
    // (error ReopenFailed when that is impossible; the bytes are written).
    PosixFile* keepOpen = nullptr;
    // False names the temporary file from the start, as on file systems that
    // have no unnamed files.
    bool unnamedFirst = true;
    // A FIFO that no program reads yet is waited for, as a command line
    // does; otherwise it is refused (NoReader), so that a window never
    // hangs on it.
    bool waitForReader = false;
    // Without waitForReader, how long a reader that stopped reading is
    // waited for before the write fails (NoReader).
    int stalledReaderMs = 10000;
};

// Writes the whole new content into an empty file, from offset 0. False on
// failure; a producer may tell the user why before returning.
using Producer = std::function<bool(PosixFile& out)>;

Result Replace(const wxString& path, const Producer& produce, const Options& options = {});
Result Replace(const wxString& path, const void* data, std::size_t length,
               const Options& options = {});
// Replaces `path` with a byte copy of the file at `source`.
Result ReplaceWithCopy(const wxString& path, const wxString& source, const Options& options = {});

// Changes the bytes of the file at `path` where they lie, for a caller that
// knows which stretches differ: the rest of the file keeps its bytes.
// `write` gets the file open for reading and writing, writes nothing at or
// past `reach`, and the file then gets `length` bytes and reaches the disk.
// What Replace would refuse is refused here too, and so is a change that the
// file size limit or the free space cannot take, all before the first byte
// changes; the size limit's signal cannot end the program meanwhile. The file
// goes to `options.keepOpen` on success; the naming policy is not used.
Result Overwrite(const wxString& path, std::uint64_t length, std::uint64_t reach, const Producer& write,
                 const Options& options = {});

// What Replace would refuse before writing anything (ReadOnly, NotAFile), for
// a caller that changes a file's bytes itself: a pipe or a terminal is
// NotAFile here, as it is for Overwrite and for Replace with keepOpen.
Result CheckTarget(const wxString& path);

// The whole copies of new content that writes in place of the file at `path`
// left when they were cut short (see the top), the newest first: beside the
// file, and in the temporary folder. Only copies made by this user or by
// the file's owner count. A copy whose every byte the file holds already is
// of no more use: it is deleted, never one that differs.
std::vector<wxString> LeftoverCopies(const wxString& path);
}
