// The one file writer: each case builds a folder, writes as the user the case
// names (an ordinary user in a child process, or root), and checks what the
// folder holds afterwards: the bytes, the owner, group and mode, the links,
// and that no temporary file is left. Each runs on both routes: the
// temporary file named only once written, and named from the start (file
// systems without unnamed files).
#include "FileWriter.h"
#include "TestSupport.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/utils.h>

using namespace TestSupport;
using FileWriter::Error;

namespace
{
constexpr uid_t kUser = kOrdinaryUser;
constexpr uid_t kRoot = 0;

const std::string kOld = "old bytes";
const std::string kNew = "the new bytes, longer than the old ones";

enum class Shape
{
    None,         // no file at the path
    File,         // a plain file "t"
    Link,         // "t" is a symbolic link to "real"
    DanglingLink, // "t" links to "real", which does not exist
    HardLink,     // "t" and "other" are one file
    Folder,       // "t" is a folder
};

enum class Via
{
    Bytes,
    Producer,
    FailingProducer,
    TargetTurnsIntoFolder, // a producer during which another program puts a folder at the path
    Copy,
    CopyOfMissingFile,
};

struct Case
{
    const char* what;
    bool asRoot; // else as the ordinary user
    uid_t folderOwner;
    mode_t folderMode;
    Shape shape;
    uid_t fileOwner;
    gid_t fileGroup;
    mode_t fileMode;
    Via via;
    rlim_t sizeLimit; // RLIM_INFINITY or bytes
    Error expected;
};

struct Outcome
{
    Error error = Error::None;
    bool reopenedIsTarget = false; // the file handed back is the new one at the path
};

std::string Names(const wxString& folder)
{
    wxArrayString names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name))
        names.Add(name);
    names.Sort();
    std::string all;
    for (const wxString& n : names)
        all += n.utf8_string() + " ";
    return all;
}

struct stat Stat(const wxString& path)
{
    struct stat st = {};
    EXPECT_EQ(stat(path.fn_str(), &st), 0) << path;
    return st;
}

// Builds the case's folder and returns the path to write.
wxString BuildFolder(const Case& c, const wxString& folder)
{
    EXPECT_EQ(mkdir(folder.fn_str(), 0700), 0);
    const wxString t = folder + "/t";
    const wxString real = folder + "/real";
    switch (c.shape) {
    case Shape::None:
        break;
    case Shape::File:
        WriteFile(t, kOld);
        break;
    case Shape::Link:
        WriteFile(real, kOld);
        EXPECT_EQ(symlink("real", t.fn_str()), 0);
        break;
    case Shape::DanglingLink:
        EXPECT_EQ(symlink("real", t.fn_str()), 0);
        break;
    case Shape::HardLink:
        WriteFile(t, kOld);
        EXPECT_EQ(link(t.fn_str(), (folder + "/other").fn_str()), 0);
        break;
    case Shape::Folder:
        EXPECT_EQ(mkdir(t.fn_str(), 0755), 0);
        break;
    }
    const wxString file = c.shape == Shape::Link ? real : t;
    if (c.shape == Shape::File || c.shape == Shape::Link || c.shape == Shape::HardLink) {
        EXPECT_EQ(chown(file.fn_str(), c.fileOwner, c.fileGroup), 0);
        EXPECT_EQ(chmod(file.fn_str(), c.fileMode), 0);
    }
    EXPECT_EQ(chown(folder.fn_str(), c.folderOwner, c.folderOwner), 0);
    EXPECT_EQ(chmod(folder.fn_str(), c.folderMode), 0);
    WriteFile(folder + ".source", kNew);
    chmod((folder + ".source").fn_str(), 0644);
    return t;
}

Outcome Write(const Case& c, const wxString& path, bool unnamedFirst)
{
    if (c.sizeLimit != RLIM_INFINITY) {
        // The signal a write past the limit raises stays at its default,
        // which would end the child: the writer must hold it off itself.
        const struct rlimit limit = {c.sizeLimit, c.sizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    PosixFile reopened;
    FileWriter::Options options;
    options.keepOpen = &reopened;
    options.unnamedFirst = unnamedFirst;
    const auto writeNew = [](PosixFile& out) { return out.WriteAt(kNew.data(), 0, kNew.size()); };
    FileWriter::Result result;
    switch (c.via) {
    case Via::Bytes:
        result = FileWriter::Replace(path, kNew.data(), kNew.size(), options);
        break;
    case Via::Producer:
        result = FileWriter::Replace(path, writeNew, options);
        break;
    case Via::FailingProducer:
        result = FileWriter::Replace(path, [](PosixFile&) { return false; }, options);
        break;
    case Via::TargetTurnsIntoFolder:
        result = FileWriter::Replace(path, [&](PosixFile& out) {
            return unlink(path.fn_str()) == 0 && mkdir(path.fn_str(), 0755) == 0 && writeNew(out);
        }, options);
        break;
    case Via::Copy:
        result = FileWriter::ReplaceWithCopy(path, path.BeforeLast('/') + ".source", options);
        break;
    case Via::CopyOfMissingFile:
        result = FileWriter::ReplaceWithCopy(path, path + ".missing", options);
        break;
    }
    Outcome outcome;
    outcome.error = result.error;
    dev_t device;
    ino_t inode;
    struct stat st;
    std::string bytes(kNew.size(), '\0');
    outcome.reopenedIsTarget = reopened.Identity(device, inode) && stat(path.fn_str(), &st) == 0 &&
                               st.st_ino == inode && st.st_dev == device &&
                               reopened.ReadAt(bytes.data(), 0, bytes.size()) == bytes.size() &&
                               bytes == kNew;
    return outcome;
}

const Case kCases[] = {
    // what                                   root   folder        shape              file owner / group / mode     via                         size limit     expected
    {"a new file in the user's folder",       false, kUser, 0755, Shape::None,         0, 0, 0,                    Via::Bytes,                 RLIM_INFINITY, Error::None},
    {"the mode is kept",                      false, kUser, 0755, Shape::File,         kUser, kUser, 0640,         Via::Bytes,                 RLIM_INFINITY, Error::None},
    {"another owner's file the user may write", false, kUser, 0755, Shape::File,       kRoot, kUser, 0664,         Via::Producer,              RLIM_INFINITY, Error::None},
    {"root saves a user's file",              true,  kUser, 0755, Shape::File,         kUser, kUser, 0600,         Via::Bytes,                 RLIM_INFINITY, Error::None},
    {"root saves a user's linked file",       true,  kUser, 0755, Shape::HardLink,     kUser, kUser, 0640,         Via::Producer,              RLIM_INFINITY, Error::None},
    {"a symbolic link stays a link",          false, kUser, 0755, Shape::Link,         kUser, kUser, 0640,         Via::Bytes,                 RLIM_INFINITY, Error::None},
    {"a link to a missing file creates it",   false, kUser, 0755, Shape::DanglingLink, 0, 0, 0,                    Via::Producer,              RLIM_INFINITY, Error::None},
    {"every hard link sees the new bytes",    false, kUser, 0755, Shape::HardLink,     kUser, kUser, 0644,         Via::Producer,              RLIM_INFINITY, Error::None},
    {"a closed folder: written in place",     false, kRoot, 0755, Shape::File,         kUser, kUser, 0644,         Via::Producer,              RLIM_INFINITY, Error::None},
    {"a closed folder: copied in place",      false, kRoot, 0755, Shape::File,         kUser, kUser, 0644,         Via::Copy,                  RLIM_INFINITY, Error::None},
    {"a closed folder without the file",      false, kRoot, 0755, Shape::None,         0, 0, 0,                    Via::Bytes,                 RLIM_INFINITY, Error::CannotCreate},
    {"a read-only file",                      false, kUser, 0755, Shape::File,         kUser, kUser, 0444,         Via::Bytes,                 RLIM_INFINITY, Error::ReadOnly},
    {"a read-only file in a closed folder",   false, kRoot, 0755, Shape::File,         kUser, kUser, 0444,         Via::Producer,              RLIM_INFINITY, Error::ReadOnly},
    {"a folder at the path",                  false, kUser, 0755, Shape::Folder,       0, 0, 0,                    Via::Bytes,                 RLIM_INFINITY, Error::NotAFile},
    {"a short write",                         false, kUser, 0755, Shape::File,         kUser, kUser, 0644,         Via::Bytes,                 16,            Error::WriteFailed},
    {"a short write from a producer",         false, kUser, 0755, Shape::File,         kUser, kUser, 0644,         Via::Producer,              16,            Error::WriteFailed},
    {"a short write in place",                false, kUser, 0755, Shape::HardLink,     kUser, kUser, 0644,         Via::Bytes,                 16,            Error::WriteFailed},
    {"the producer gives up",                 false, kUser, 0755, Shape::File,         kUser, kUser, 0644,         Via::FailingProducer,       RLIM_INFINITY, Error::ProducerFailed},
    {"the producer gives up, in place",       false, kRoot, 0755, Shape::File,         kUser, kUser, 0644,         Via::FailingProducer,       RLIM_INFINITY, Error::ProducerFailed},
    {"the rename fails",                      false, kUser, 0755, Shape::File,         kUser, kUser, 0644,         Via::TargetTurnsIntoFolder, RLIM_INFINITY, Error::RenameFailed},
    {"a copy of a file",                      false, kUser, 0755, Shape::File,         kUser, kUser, 0600,         Via::Copy,                  RLIM_INFINITY, Error::None},
    {"a copy of a missing file",              false, kUser, 0755, Shape::File,         kUser, kUser, 0600,         Via::CopyOfMissingFile,     RLIM_INFINITY, Error::SourceUnreadable},
};
}

TEST(FileWriterTest, Cases)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the cases set owners: run as root (CI does)";
    TempDir dir;
    ASSERT_EQ(chmod(dir.Path().fn_str(), 0755), 0);
    const mode_t mask = umask(022);
    wxString temporaryBefore;
    wxGetEnv("TMPDIR", &temporaryBefore);
    int number = 0;
    for (const bool unnamedFirst : {true, false})
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(unnamedFirst ? "unnamed first" : "named from the start");
        const wxString folder = dir.File(wxString::Format("%d", ++number));
        const wxString path = BuildFolder(c, folder);
        // The temporary folder, where a copy goes that the folder refuses.
        const wxString temporary = folder + ".tmp";
        ASSERT_EQ(mkdir(temporary.fn_str(), 0700), 0);
        ASSERT_EQ(chmod(temporary.fn_str(), 01777), 0);
        wxSetEnv("TMPDIR", temporary);
        const std::string namesBefore = Names(folder);
        const wxString file = c.shape == Shape::Link || c.shape == Shape::DanglingLink ? folder + "/real" : path;
        struct stat before = {};
        const bool existed = stat(file.fn_str(), &before) == 0 && S_ISREG(before.st_mode);

        // The ordinary user's child tells its outcome through its exit status.
        const auto asExpected = [&c, &path, unnamedFirst] {
            const Outcome o = Write(c, path, unnamedFirst);
            if (o.error != c.expected)
                fprintf(stderr, "%s: error %d\n", c.what, static_cast<int>(o.error));
            return o.error == c.expected && (c.expected != Error::None || o.reopenedIsTarget);
        };
        EXPECT_TRUE(c.asRoot ? asExpected() : RunAsOrdinaryUser(asExpected));

        // Nothing is left beside the file, whatever happened.
        const bool created = c.expected == Error::None && (c.shape == Shape::None || c.shape == Shape::DanglingLink);
        EXPECT_EQ(Names(folder), !created ? namesBefore : c.shape == Shape::None ? "t " : "real t ");
        EXPECT_EQ(Names(temporary), "");
        if (c.via == Via::TargetTurnsIntoFolder)
            continue;

        const bool written = c.expected == Error::None;
        EXPECT_EQ(ReadFile(file), written ? kNew : existed ? kOld : "");
        if (c.shape == Shape::HardLink) {
            EXPECT_EQ(ReadFile(folder + "/other"), written ? kNew : kOld);
        }
        if (c.shape == Shape::Link || c.shape == Shape::DanglingLink) {
            struct stat st;
            ASSERT_EQ(lstat(path.fn_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        }
        if (existed) {
            const struct stat after = Stat(file);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
        } else if (written) {
            const struct stat after = Stat(file);
            EXPECT_EQ(after.st_mode & 07777, 0644u);
            EXPECT_EQ(after.st_uid, c.asRoot ? kRoot : kUser);
        }
    }
    umask(mask);
    if (temporaryBefore.empty())
        wxUnsetEnv("TMPDIR");
    else
        wxSetEnv("TMPDIR", temporaryBefore);
}

// A naming policy that runs out of names fails and leaves everything as it
// was; one that finds its first names taken takes the next.
TEST(FileWriterTest, TemporaryNamesNeverOverwriteAFile)
{
    for (const bool unnamedFirst : {true, false}) {
        SCOPED_TRACE(unnamedFirst ? "unnamed first" : "named from the start");
        TempDir dir;
        const wxString target = dir.File("t");
        WriteFile(target, kOld);
        WriteFile(target + ".tmp0", "someone else's");
        int offered = 0;
        FileWriter::Options options;
        options.unnamedFirst = unnamedFirst;
        options.tempName = [&](const wxString& t, int attempt) {
            ++offered;
            return attempt < 2 ? wxString::Format("%s.tmp%d", t, attempt) : wxString();
        };
        EXPECT_TRUE(FileWriter::Replace(target, kNew.data(), kNew.size(), options).Ok());
        EXPECT_EQ(offered, 2);
        EXPECT_EQ(ReadFile(target), kNew);
        EXPECT_EQ(ReadFile(target + ".tmp0"), "someone else's");

        WriteFile(target + ".tmp1", "");
        EXPECT_EQ(FileWriter::Replace(target, kOld.data(), kOld.size(), options).error, Error::NoFreeName);
        EXPECT_EQ(ReadFile(target), kNew);
        EXPECT_EQ(ReadFile(target + ".tmp1"), "");
        EXPECT_EQ(Names(dir.Path()), "t t.tmp0 t.tmp1 ");
    }
}

// What the folder holds while the producer writes: only the target when the
// file it writes has no name yet, so that a killed save leaves nothing; and
// where the name the policy gives is too long for the folder, the written
// bytes go to the target in place, the producer having run once. A file
// named while written bears a name that no finished file bears.
TEST(FileWriterTest, TheNewBytesHaveNoNameWhileWritten)
{
    struct Route
    {
        const char* what;
        bool unnamedFirst;
        std::size_t nameLength;
        const char* namedWhileWritten; // after the target's name, "?" for a random character
        bool inPlace;
    };
    const Route routes[] = {
        {"unnamed first", true, 1, nullptr, false},
        {"named from the start", false, 1, ".tavrel-??????", false},
        {"unnamed first, no room for a temporary name", true, 250, nullptr, true},
        {"named from the start, no room for a temporary name", false, 250, "tavrel-saved-#-??????.part", true},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        TempDir dir;
        const std::string name(route.nameLength, 't');
        const wxString target = dir.File(name);
        WriteFile(target, kOld);
        const std::string inode = std::to_string(Stat(target).st_ino);
        FileWriter::Options options;
        options.unnamedFirst = route.unnamedFirst;
        int runs = 0;
        std::string whileWriting;
        const FileWriter::Result result = FileWriter::Replace(target, [&](PosixFile& out) {
            ++runs;
            whileWriting = Names(dir.Path());
            return out.WriteAt(kNew.data(), 0, kNew.size());
        }, options);
        EXPECT_TRUE(result.Ok());
        EXPECT_EQ(result.inPlace, route.inPlace);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(ReadFile(target), kNew);
        EXPECT_EQ(Names(dir.Path()), name + " ");
        std::string expected = name + " ";
        if (route.namedWhileWritten) {
            // A name too long for the folder leaves the target's name out.
            std::string named = route.nameLength > 100 ? route.namedWhileWritten : name + route.namedWhileWritten;
            const std::size_t inodeAt = named.find('#');
            if (inodeAt != std::string::npos)
                named.replace(inodeAt, 1, inode);
            expected = route.nameLength > 100 ? named + " " + name + " " : name + " " + named + " ";
        }
        for (std::size_t at = 0; at < expected.size() && at < whileWriting.size(); ++at)
            if (expected[at] == '?')
                whileWriting[at] = '?';
        EXPECT_EQ(whileWriting, expected);
    }
}

TEST(FileWriterTest, PipesAndTerminalsAreWrittenDirectly)
{
    // They hold nothing to lose and cannot be replaced: the whole content
    // goes into them. A FIFO nobody reads is refused rather than waited for,
    // unless the caller waits (a command line).
    TempDir dir;
    const wxString fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    FileWriter::Result result = FileWriter::Replace(fifo, "abc", 3);
    EXPECT_EQ(result.error, Error::NoReader);
    EXPECT_EQ(FileWriter::Describe(result), "No program reads from the pipe.");

    const int reader = open(fifo.fn_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const std::string content(100000, 'x'); // more than a pipe holds at once
    std::string received;
    std::thread drain([reader, &received, &content] {
        char buffer[4096];
        while (received.size() < content.size()) {
            const ssize_t n = read(reader, buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, static_cast<std::size_t>(n));
            else
                usleep(1000);
        }
    });
    result = FileWriter::Replace(fifo, content.data(), content.size());
    drain.join();
    close(reader);
    EXPECT_TRUE(result.Ok()) << FileWriter::Describe(result);
    EXPECT_EQ(received, content);
    EXPECT_EQ(Names(dir.Path()), "fifo ") << "nothing left beside it";

    // A reader that stops reading is waited for a while, then the write
    // fails and says the bytes went in part; it never hangs a window.
    const int idle = open(fifo.fn_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(idle, 0);
    FileWriter::Options impatient;
    impatient.stalledReaderMs = 200;
    result = FileWriter::Replace(fifo, content.data(), content.size(), impatient);
    close(idle);
    EXPECT_EQ(result.error, Error::NoReader);
    EXPECT_TRUE(result.targetTouched);

    // A pipe whose reader is gone fails; it does not end the program.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    result = FileWriter::Replace(wxString::Format("/proc/self/fd/%d", ends[1]), "abc", 3);
    close(ends[1]);
    EXPECT_EQ(result.error, Error::WriteFailed);
    EXPECT_EQ(result.systemError, EPIPE);

    EXPECT_TRUE(FileWriter::Replace("/dev/null", "abc", 3).Ok());
    PosixFile reopened;
    FileWriter::Options keep;
    keep.keepOpen = &reopened;
    EXPECT_EQ(FileWriter::Replace("/dev/null", "abc", 3, keep).error, Error::NotAFile);
}

// The whole copies a write in place cut short left: found beside the file
// by its inode or its name, and in the temporary folder by its inode (and
// its name, where the copy's name holds one), the newest first; a copy
// the file holds whole is deleted, nothing else ever is. What merely looks
// like a copy - another file's, one half written, another user's in a folder
// everyone may write, a link - is not one.
TEST(FileWriterTest, LeftoverCopiesAreFoundByTheirFile)
{
    TempDir dir;
    const wxString folder = dir.File("documents");
    const wxString temporary = dir.File("tmp");
    ASSERT_EQ(mkdir(folder.fn_str(), 0755), 0);
    ASSERT_EQ(mkdir(temporary.fn_str(), 0755), 0);
    const wxString target = folder + "/doc.plist";
    WriteFile(target, kOld);
    ASSERT_EQ(link(target.fn_str(), (folder + "/twin.plist").fn_str()), 0);
    const std::string inode = std::to_string(Stat(target).st_ino);
    WriteFile(folder + "/unrelated", kOld);
    const std::string otherInode = std::to_string(Stat(folder + "/unrelated").st_ino);

    struct Copy
    {
        const char* what;
        wxString path;
        std::string bytes;
        bool found;
        bool kept;
    };
    const std::vector<Copy> copies = {
        {"beside", folder + "/doc.plist.tavrel-saved-" + inode + "-aaaaaa", kNew, true, true},
        {"beside, through another name", folder + "/twin.plist.tavrel-saved-" + inode + "-bbbbbb", kNew + "2", true, true},
        {"beside, without a name", folder + "/tavrel-saved-" + inode + "-cccccc", kNew + "3", true, true},
        {"in the temporary folder", temporary + "/doc.plist.tavrel-saved-" + inode + "-dddddd", kNew + "4", true, true},
        {"in the temporary folder, without a name", temporary + "/tavrel-saved-" + inode + "-eeeeee", kNew + "5", true, true},
        {"the file holds it whole", folder + "/doc.plist.tavrel-saved-" + inode + "-ffffff", kOld, false, false},
        {"of another file", folder + "/unrelated.tavrel-saved-" + otherInode + "-gggggg", kNew, false, true},
        {"named after it, from before it was replaced", folder + "/doc.plist.tavrel-saved-" + otherInode + "-llllll", kNew + "6", true, true},
        {"named after it in the temporary folder, of another file", temporary + "/doc.plist.tavrel-saved-" + otherInode + "-mmmmmm", kNew, false, true},
        {"another file's, in the temporary folder", temporary + "/other.plist.tavrel-saved-" + inode + "-hhhhhh", kNew, false, true},
        {"half written", folder + "/doc.plist.tavrel-saved-" + inode + "-iiiiii.part", kNew, false, true},
        {"a random part too short", folder + "/doc.plist.tavrel-saved-" + inode + "-jjjjj", kNew, false, true},
    };
    // Written in this order, a second apart in time, so the last is the newest.
    struct timespec when = {1700000000, 0};
    for (const Copy& copy : copies) {
        WriteFile(copy.path, copy.bytes);
        const struct timespec times[2] = {when, when};
        ASSERT_EQ(utimensat(AT_FDCWD, copy.path.fn_str(), times, 0), 0);
        ++when.tv_sec;
    }
    // A link where a copy would be, and another name of the file itself.
    ASSERT_EQ(symlink(copies[0].path.fn_str(), (folder + "/doc.plist.tavrel-saved-" + inode + "-kkkkkk").fn_str()), 0);
    const wxString sameFile = folder + "/doc.plist.tavrel-saved-" + inode + "-nnnnnn";
    ASSERT_EQ(link(target.fn_str(), sameFile.fn_str()), 0);

    wxString temporaryBefore;
    const bool hadTemporary = wxGetEnv("TMPDIR", &temporaryBefore);
    wxSetEnv("TMPDIR", temporary);
    std::vector<wxString> found = FileWriter::LeftoverCopies(target);
    std::vector<wxString> expected;
    for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy)
        if (copy->found)
            expected.push_back(copy->path);
    EXPECT_EQ(found, expected);
    for (const Copy& copy : copies) {
        SCOPED_TRACE(copy.what);
        EXPECT_EQ(Exists(copy.path), copy.kept);
    }
    EXPECT_TRUE(Exists(sameFile));
    // Through the file's other name only the inode ties, and in the
    // temporary folder (which holds files of every folder) only copies that
    // name that other name or no file count.
    for (const Copy& namedOnly : {copies[3], copies[7]})
        expected.erase(std::remove(expected.begin(), expected.end(), namedOnly.path), expected.end());
    EXPECT_EQ(FileWriter::LeftoverCopies(folder + "/twin.plist"), expected) << "the other name of the file";

    // Another user's copy in a folder everyone may write.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(copies[3].path.fn_str(), kOrdinaryUser, kOrdinaryUser), 0);
        found = FileWriter::LeftoverCopies(target);
        EXPECT_EQ(std::count(found.begin(), found.end(), copies[3].path), 0);
    }
    if (hadTemporary)
        wxSetEnv("TMPDIR", temporaryBefore);
    else
        wxUnsetEnv("TMPDIR");
}
