// Saves killed outright (SIGKILL: no handler, no clean-up) at moments along
// the way: before the new bytes exist, while they are written, once they are
// complete. The file must then hold its old bytes or all of the new ones,
// never a mix, never nothing, and no temporary file may be left beside it.
#include "CPlistXml.h"
#include "FakeContentHost.h"
#include "FileContentBase.h"
#include "FileWriter.h"
#include "PlistFixtures.h"
#include "TestSupport.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

namespace
{
// Where the save has got to, as seen from outside: the temporary file the
// writer fills, with or without a name.
struct Progress
{
    bool tempExists = false;
    long long tempSize = 0;

    void Saw(const char* path)
    {
        struct stat st;
        if (stat(path, &st) == 0) {
            tempExists = true;
            tempSize = std::max<long long>(tempSize, st.st_size);
        }
    }
};

// A moment to kill the saving process at.
struct Moment
{
    const char* name;
    std::function<bool(const Progress&, long long finalSize)> reached;
};

const Moment kMoments[] = {
    {"while the new bytes are made", [](const Progress& p, long long) { return !p.tempExists; }},
    {"as the temporary file appears", [](const Progress& p, long long) { return p.tempExists; }},
    {"with the first bytes written", [](const Progress& p, long long) { return p.tempSize > 0; }},
    {"half way", [](const Progress& p, long long size) { return p.tempSize >= size / 2; }},
    {"with every byte written", [](const Progress& p, long long size) { return p.tempSize >= size; }},
};

// The files beside `target` whose names begin with its name and `marker`.
std::vector<wxString> TempsBeside(const wxString& target, const wxString& marker)
{
    wxArrayString all;
    wxDir::GetAllFiles(wxFileName(target).GetPath(), &all, wxString(), wxDIR_FILES);
    std::vector<wxString> temps;
    for (const wxString& name : all)
        if (name.StartsWith(target + marker))
            temps.push_back(name);
    return temps;
}

// The named temporary files beside `target`, and the files `pid` holds open
// in its folder without a name (the kernel shows them as "<folder>/#<inode>
// (deleted)").
Progress Look(pid_t pid, const wxString& target, const wxString& marker)
{
    Progress progress;
    for (const wxString& temp : TempsBeside(target, marker))
        progress.Saw(temp.fn_str());
    char folder[PATH_MAX];
    if (!realpath(wxFileName(target).GetPath().fn_str(), folder))
        return progress;
    const std::string unnamed = std::string(folder) + "/#";
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (!dir)
        return progress;
    while (const dirent* entry = readdir(dir)) {
        const std::string fd = fds + "/" + entry->d_name;
        char link[PATH_MAX];
        const ssize_t n = readlink(fd.c_str(), link, sizeof link);
        if (n > 0 && std::string(link, static_cast<std::size_t>(n)).rfind(unnamed, 0) == 0)
            progress.Saw(fd.c_str());
    }
    closedir(dir);
    return progress;
}

// Runs `save` in a child process and kills it when `moment` is reached, as
// watched every 100 microseconds. The child must not touch the toolkit.
// True when it was killed with its temporary file begun.
bool KilledWhileWriting(const std::function<void()>& save, const wxString& target, const wxString& marker,
                        const Moment& moment, long long finalSize)
{
    const pid_t child = fork();
    if (child == 0) {
        save();
        _exit(0);
    }
    EXPECT_GT(child, 0);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        const Progress progress = Look(child, target, marker);
        if (moment.reached(progress, finalSize) || std::chrono::steady_clock::now() > limit) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return progress.tempExists;
        }
        usleep(100);
    }
    return false;
}

// Kills `save` at every moment and checks that `target` then holds `before`
// or `after` and that nothing is left beside it, unless `namedFromTheStart`:
// the temporary file of a file system without unnamed files stays. Returns
// how many kills found the temporary file begun.
int CheckEveryMoment(const std::function<void()>& save, const wxString& target, const wxString& marker,
                     const std::string& before, const std::string& after, bool namedFromTheStart = false)
{
    int interrupted = 0;
    for (const Moment& moment : kMoments) {
        SCOPED_TRACE(moment.name);
        WriteFile(target, before);
        if (KilledWhileWriting(save, target, marker, moment, static_cast<long long>(after.size())))
            ++interrupted;
        const std::string now = ReadFile(target);
        EXPECT_TRUE(now == before || now == after)
            << "a mix of " << now.size() << " bytes (old " << before.size() << ", new "
            << after.size() << ")";
        const std::vector<wxString> temps = TempsBeside(target, marker);
        if (!namedFromTheStart) {
            EXPECT_TRUE(temps.empty()) << temps.front();
        }
        for (const wxString& temp : temps)
            wxRemoveFile(temp);
    }
    return interrupted;
}

// A property list of `count` strings, as XML text.
std::string ManyStrings(int count)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    for (int i = 0; i < count; ++i)
        xml += "\t<string>entry number " + std::to_string(i) + " of the new document</string>\n";
    return xml + "</array>\n</plist>\n";
}
}

TEST(InterruptedSave, PropertyListKeepsTheOldOrTheNewFile)
{
    TempDir dir;
    const wxString target = dir.File("doc.plist");
    const std::string xml = ManyStrings(150000);

    // The old document, and the new one as an uninterrupted save writes it.
    CPlistXml converter;
    const std::string small = ManyStrings(3);
    ASSERT_TRUE(converter.SaveFile(target, small.data(), small.size(), PLIST_FILE_BINARY));
    const std::string before = ReadFile(target);
    ASSERT_TRUE(converter.SaveFile(target, xml.data(), xml.size(), PLIST_FILE_BINARY));
    const std::string after = ReadFile(target);
    ASSERT_GT(after.size(), 2000000u);

    const int interrupted = CheckEveryMoment(
        [&] {
            NotedMessages quiet;
            CPlistXml saver(quiet);
            saver.SaveFile(target, xml.data(), xml.size(), PLIST_FILE_BINARY);
        },
        target, ".tavrel-", before, after);
    // The moments were met, not passed by: most kills found a half-made file.
    EXPECT_GE(interrupted, 3);
}

// The hex editor's two routes that write a whole new file: a small file held
// in memory, and a large one read from disk whose bytes moved (one inserted
// at the front), which is rewritten through a temporary file.
TEST(InterruptedSave, HexEditorKeepsTheOldOrTheNewFile)
{
    struct Route
    {
        const char* name;
        std::size_t size;
    };
    const Route routes[] = {
        {"in memory", static_cast<std::size_t>(FileContentBase::kMaxBufferedSize - 1)},
        {"through a temporary file", 24u << 20},
    };
    TempDir dir;
    const wxString target = dir.File("data.bin");
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        std::string before(route.size, '\0');
        for (std::size_t i = 0; i < before.size(); ++i)
            before[i] = static_cast<char>(i * 131 + i / 4096);
        const std::string after = "X" + before;

        const int interrupted = CheckEveryMoment(
            [&] {
                FakeContentHost host;
                std::unique_ptr<FileContentBase> content = FileContentBase::CreateForFile(target);
                if (!content)
                    return;
                content->SetHost(host);
                UndoCursorState cursor;
                if (content->ReadFile(target) && content->Add(cursor, 0, 1, "X") == 1)
                    content->WriteFile(target);
            },
            target, ".hexTemp", before, after);
        EXPECT_GE(interrupted, 1);
    }
}

// A file system without unnamed files: the temporary file has its name from
// the start and a kill leaves it, but never the target half written.
TEST(InterruptedSave, NamedTemporaryFileKeepsTheOldOrTheNewFile)
{
    TempDir dir;
    const wxString target = dir.File("data.bin");
    const std::string before = "the old bytes";
    std::string after(24u << 20, '\0');
    for (std::size_t i = 0; i < after.size(); ++i)
        after[i] = static_cast<char>(i * 7 + i / 65536);

    const int interrupted = CheckEveryMoment(
        [&] {
            FileWriter::Options options;
            options.unnamedFirst = false;
            FileWriter::Replace(target, [&](PosixFile& out) {
                constexpr std::size_t kPiece = 1u << 16;
                for (std::size_t at = 0; at < after.size(); at += kPiece)
                    if (!out.WriteAt(after.data() + at, at, std::min(kPiece, after.size() - at)))
                        return false;
                return true;
            }, options);
        },
        target, ".tavrel-", before, after, true);
    EXPECT_GE(interrupted, 3);
}

// A document with a second name, or in a folder where the user may not
// create files, is written where it lies. Killed outright at moments of that
// save (SIGKILL: no handler, no clean-up), the document holds its old bytes
// or all of the new ones, or a whole copy of the new ones lies beside it (in
// the temporary folder where the folder takes none); a copy is never in
// part, and a finished save leaves none.
TEST(InterruptedSave, FileWrittenInPlaceKeepsTheOldTheNewOrAWholeCopy)
{
    struct Place
    {
        const char* what;
        bool closedFolder; // else the document has a second name
    };
    for (const Place place : {Place{"a second name", false}, Place{"a closed folder", true}}) {
        SCOPED_TRACE(place.what);
        if (place.closedFolder && geteuid() != 0)
            GTEST_SKIP() << "a closed folder needs another user: run as root (CI does)";
        TempDir dir;
        ASSERT_EQ(chmod(dir.Path().fn_str(), 0755), 0);
        const wxString folder = dir.File("documents");
        const wxString temporary = dir.File("tmp");
        ASSERT_EQ(mkdir(folder.fn_str(), 0755), 0);
        ASSERT_EQ(mkdir(temporary.fn_str(), 0700), 0);
        ASSERT_EQ(chmod(temporary.fn_str(), 01777), 0);
        const wxString target = folder + "/doc.plist";
        const wxString other = folder + "/other name.plist";
        const std::string small = ManyStrings(3);
        CPlistXml converter;
        ASSERT_TRUE(converter.SaveFile(target, small.data(), small.size(), PLIST_FILE_BINARY));
        const std::string before = ReadFile(target);
        if (place.closedFolder) {
            ASSERT_EQ(chown(target.fn_str(), kOrdinaryUser, kOrdinaryUser), 0);
        } else {
            ASSERT_EQ(link(target.fn_str(), other.fn_str()), 0);
        }
        // The copies beside the document and in the temporary folder.
        const auto copies = [&] {
            std::vector<wxString> found = TempsBeside(target, ".tavrel-");
            wxArrayString all;
            wxDir::GetAllFiles(temporary, &all, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
            found.insert(found.end(), all.begin(), all.end());
            return found;
        };

        // When the document is held open for writing, and a little later.
        const int delaysUs[] = {0, 1000, 5000, 20000};
        int caughtWriting = 0;
        for (std::size_t megabytes = 16; caughtWriting < 2 && megabytes <= 64; megabytes *= 2) {
            const std::string xml = LargeDataPlist(megabytes, false);
            ASSERT_TRUE(converter.SaveFile(target, xml.data(), xml.size(), PLIST_FILE_BINARY));
            const std::string after = ReadFile(target);
            EXPECT_EQ(copies(), std::vector<wxString>()) << "a finished save left a copy";
            for (const int delayUs : delaysUs) {
                SCOPED_TRACE(testing::Message() << megabytes << " MB, " << delayUs << " us after the document opened");
                WriteFile(target, before);
                const pid_t child = fork();
                if (child == 0) {
                    setenv("TMPDIR", temporary.fn_str(), 1);
                    if (place.closedFolder &&
                        (setgroups(0, nullptr) != 0 || setgid(kOrdinaryUser) != 0 || setuid(kOrdinaryUser) != 0))
                        _exit(1);
                    NotedMessages quiet;
                    CPlistXml saver(quiet);
                    _exit(saver.SaveFile(target, xml.data(), xml.size(), PLIST_FILE_BINARY) ? 0 : 1);
                }
                ASSERT_GT(child, 0);
                int status = 0;
                while (waitpid(child, &status, WNOHANG) == 0) {
                    if (HoldsOpen(child, target)) {
                        usleep(static_cast<useconds_t>(delayUs));
                        if (waitpid(child, &status, WNOHANG) == 0) {
                            kill(child, SIGKILL);
                            waitpid(child, &status, 0);
                            ++caughtWriting;
                        }
                        break;
                    }
                    usleep(100);
                }
                EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "the save failed";
                const std::string now = ReadFile(target);
                if (!place.closedFolder) {
                    EXPECT_EQ(ReadFile(other), now);
                }
                const std::vector<wxString> left = copies();
                EXPECT_LE(left.size(), 1u);
                for (const wxString& copy : left) {
                    EXPECT_TRUE(ReadFile(copy) == after) << copy << " is not whole";
                    wxRemoveFile(copy);
                }
                EXPECT_TRUE(now == before || now == after || !left.empty())
                    << "a mix of " << now.size() << " bytes (old " << before.size() << ", new " << after.size()
                    << ") and no copy";
            }
        }
        EXPECT_GE(caughtWriting, 2) << "the document was never caught while written";
    }
}
