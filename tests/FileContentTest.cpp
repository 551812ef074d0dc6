// The hex editor's file content: undo history and saved mark, the factory,
// the disk-backed block list against a plain byte array, and the save routes.
#include "FakeContentHost.h"
#include "FileContentBuffered.h"
#include "FileContentDisk.h"
#include "TestSupport.h"

#include <wx/dir.h>

#include <fcntl.h>

#include <climits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace
{
using Bytes = std::string;

Bytes Contents(FileContentBase& content)
{
    Bytes bytes(content.GetSize(), '\0');
    EXPECT_EQ(content.Read(bytes.data(), 0, bytes.size()), bytes.size());
    return bytes;
}

ino_t Inode(const wxString& path)
{
    struct stat st;
    return stat(path.fn_str(), &st) == 0 ? st.st_ino : 0;
}

Bytes Pattern(std::size_t size, unsigned seed = 1)
{
    std::mt19937 rng(seed);
    Bytes bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng());
    return bytes;
}

wxArrayString FilesIn(const wxString& dir)
{
    wxArrayString files;
    wxDir::GetAllFiles(dir, &files);
    files.Sort();
    return files;
}

class FileContentTest : public GuiTest
{
protected:
    std::unique_ptr<FileContentDisk> OpenDisk(const wxString& path)
    {
        auto content = std::make_unique<FileContentDisk>();
        content->SetHost(host);
        EXPECT_TRUE(content->ReadFile(path));
        return content;
    }
    std::unique_ptr<FileContentBase> OpenBuffered(const wxString& path)
    {
        auto content = std::make_unique<FileContentBuffered>();
        content->SetHost(host);
        EXPECT_TRUE(content->ReadFile(path));
        return content;
    }

    TempDir dir;
    FakeContentHost host;
    UndoCursorState cursor;
};
}

// Each step: c = change a byte, s = save, u = undo, r = redo, m = mark
// modified, n = mark not modified. The expected flags follow each step.
TEST_F(FileContentTest, SavedMarkFollowsTheHistory)
{
    struct Case
    {
        const char* steps;
        const char* modified;
    } cases[] = {
        {"cur", "101"},
        {"csur", "1010"},
        {"csurr", "10100"},
        {"cucu", "1011"},          // a new change drops the undone one
        {"csucu", "10111"},        // save, undo, new change, undo: still differs from the file
        {"cscuu", "10101"},
        {"csuuc", "10111"},
        {"cucsu", "10101"},
        {"mur", "111"},
        {"cmun", "1110"},
        {"ccsuucrr", "11011111"},  // the dropped records lay before the saved state
    };
    for (const Case& c : cases) {
        WriteFile(dir.File("f"), "abcdef");
        auto content = OpenBuffered(dir.File("f"));
        std::string got;
        char next = 'A';
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
            case 'c': content->Write(cursor, &next, 1, 1); ++next; break;
            case 's': ASSERT_TRUE(content->WriteFile(dir.File("f"))); break;
            case 'u': content->Undo(); break;
            case 'r': content->Redo(); break;
            case 'm': content->SetModified(true); break;
            case 'n': content->SetModified(false); break;
            }
            got += content->IsModified() ? '1' : '0';
        }
        std::string want = c.modified;
        want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
        EXPECT_EQ(got, want) << c.steps;
    }
}

TEST_F(FileContentTest, UndoAndRedoHandBackTheCursorState)
{
    WriteFile(dir.File("f"), "abc");
    auto content = OpenBuffered(dir.File("f"));
    EXPECT_FALSE(content->CanUndo());
    EXPECT_FALSE(content->CanRedo());
    EXPECT_EQ(content->Undo(), nullptr);
    EXPECT_EQ(content->Redo(), nullptr);

    UndoCursorState state;
    state.m_PosBefore = 1;
    state.m_BitBefore = 4;
    state.m_PosAfter = 2;
    EXPECT_EQ(content->Write(state, "X", 1, 1), 1u);
    const UndoCursorState* undone = content->Undo();
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->m_PosBefore, 1u);
    EXPECT_EQ(undone->m_BitBefore, 4);
    EXPECT_EQ(content->Redo(), undone);
    EXPECT_EQ(Contents(*content), "aXc");
}

TEST_F(FileContentTest, FactoryHoldsUpTo4MiBInMemory)
{
    struct Case
    {
        off_t size;
        bool buffered;
    } cases[] = {{0, true}, {0x400000, true}, {0x400001, false}};
    for (const Case& c : cases) {
        WriteFile(dir.File("f"), "");
        ASSERT_EQ(truncate(dir.File("f").fn_str(), c.size), 0);
        auto content = FileContentBase::CreateForFile(dir.File("f"));
        ASSERT_TRUE(content);
        EXPECT_EQ(dynamic_cast<FileContentBuffered*>(content.get()) != nullptr, c.buffered) << c.size;
        ASSERT_TRUE(content->ReadFile(dir.File("f")));
        EXPECT_EQ(content->GetSize(), static_cast<FileContentBase::OffsetT>(c.size));
    }
    EXPECT_FALSE(FileContentBase::CreateForFile(dir.File("missing")));
}

TEST_F(FileContentTest, ChangesAtTheEndAreCutOrRefused)
{
    WriteFile(dir.File("f"), "abcd");
    auto buffered = OpenBuffered(dir.File("f"));
    auto disk = OpenDisk(dir.File("f"));
    for (FileContentBase* content : {buffered.get(), static_cast<FileContentBase*>(disk.get())}) {
        EXPECT_EQ(content->Write(cursor, "XY", 4, 2), 0u);
        EXPECT_EQ(content->Remove(cursor, 4, 1), 0u);
        EXPECT_EQ(content->Remove(cursor, 9, 1), 0u);
        EXPECT_FALSE(content->CanUndo());
        EXPECT_EQ(content->Write(cursor, "XYZ", 2, 3), 2u);
        EXPECT_EQ(content->Remove(cursor, 3, 5), 1u);
        EXPECT_EQ(content->Add(cursor, 3, 2, nullptr), 2u);
        EXPECT_EQ(Contents(*content), std::string("abX\0\0", 5));
        content->Undo();
        content->Undo();
        EXPECT_EQ(Contents(*content), "abXY");
        char out[8];
        EXPECT_EQ(content->Read(out, 4, 2), 0u);
        EXPECT_EQ(content->Read(out, 3, 5), 1u);
    }
}

TEST_F(FileContentTest, DiskBlocksSplitAndMerge)
{
    WriteFile(dir.File("f"), Pattern(100));
    auto content = OpenDisk(dir.File("f"));
    content->Write(cursor, "A", 50, 1);
    EXPECT_EQ(content->Blocks().size(), 3u);
    content->Write(cursor, "B", 51, 1);
    EXPECT_EQ(content->Blocks().size(), 3u);
    content->Add(cursor, 0, 1, "C");
    EXPECT_EQ(content->Blocks().size(), 4u);
    EXPECT_EQ(content->Blocks()[1].start, 1u);
    EXPECT_TRUE(content->ConsistencyCheck());

    // Emptied, then filled again.
    content->Remove(cursor, 0, content->GetSize());
    EXPECT_EQ(content->GetSize(), 0u);
    EXPECT_TRUE(content->ConsistencyCheck());
    content->Add(cursor, 0, 2, "xy");
    EXPECT_TRUE(content->ConsistencyCheck());
    EXPECT_EQ(Contents(*content), "xy");
    content->Undo();
    content->Undo();
    EXPECT_TRUE(content->ConsistencyCheck());
    EXPECT_EQ(content->GetSize(), 101u);
}

// Random edits on both kinds of content, compared after every step with a
// plain byte array that keeps every state of the history; saves now and then
// by whichever route applies, and by every route at the end.
TEST_F(FileContentTest, RandomEditsMatchAPlainByteArray)
{
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const bool disk = seed % 2;
        SCOPED_TRACE(testing::Message() << "seed " << seed << (disk ? " disk" : " buffered"));
        std::mt19937 rng(seed);
        const wxString path = dir.File(wxString::Format("r%u", seed));
        std::vector<Bytes> states{Pattern(300, seed)};
        std::size_t current = 0;
        WriteFile(path, states[0]);
        std::unique_ptr<FileContentBase> content = disk ? std::unique_ptr<FileContentBase>(OpenDisk(path))
                                                        : OpenBuffered(path);
        auto pick = [&rng](std::size_t n) { return n ? rng() % n : 0; };

        for (int step = 0; step < 1500; ++step) {
            Bytes now = states[current];
            const int op = static_cast<int>(rng() % 10);
            const std::size_t len = 1 + rng() % 6;
            const Bytes data = Pattern(len, rng());
            bool recorded = false;
            if (op < 3 && !now.empty()) {
                const std::size_t pos = pick(now.size());
                const std::size_t n = std::min(len, now.size() - pos);
                recorded = content->Write(cursor, data.data(), pos, len) == n;
                now.replace(pos, n, data, 0, n);
            } else if (op < 5) {
                const std::size_t pos = pick(now.size() + 1);
                recorded = content->Add(cursor, pos, len, data.data()) == len;
                now.insert(pos, data);
            } else if (op < 7) {
                const std::size_t pos = pick(now.size() + 2);
                const std::size_t n = pos < now.size() ? std::min(len, now.size() - pos) : 0;
                const auto got = content->Remove(cursor, pos, len);
                EXPECT_EQ(got, n);
                recorded = n > 0;
                if (n)
                    now.erase(pos, n);
            } else if (op < 9) {
                if (content->Undo()) {
                    --current;
                } else {
                    EXPECT_EQ(current, 0u);
                }
            } else {
                if (content->Redo()) {
                    ++current;
                } else {
                    EXPECT_EQ(current + 1, states.size());
                }
            }
            if (recorded) {
                states.resize(current + 1);
                states.push_back(now);
                ++current;
            }
            if (disk) {
                ASSERT_TRUE(static_cast<FileContentDisk*>(content.get())->ConsistencyCheck()) << step;
            }
            ASSERT_EQ(Contents(*content), states[current]) << "step " << step;

            if (step % 250 == 249) {
                ASSERT_TRUE(content->WriteFile(path));
                EXPECT_FALSE(content->IsModified());
                EXPECT_EQ(ReadFile(path), states[current]);
            }
        }

        // Every route at the end: export, overwrite in place, rewrite.
        ASSERT_TRUE(content->WriteFile(dir.File("export")));
        EXPECT_EQ(ReadFile(dir.File("export")), states[current]);
        ASSERT_TRUE(content->WriteFile(path));
        EXPECT_EQ(ReadFile(path), states[current]);
        const ino_t inode = Inode(path);
        content->Write(cursor, "Q", 0, 1);
        ASSERT_TRUE(content->WriteFile(path));
        if (disk) {
            EXPECT_EQ(Inode(path), inode);
        }
        content->Remove(cursor, 0, 1);
        ASSERT_TRUE(content->WriteFile(path));
        EXPECT_EQ(ReadFile(path), Contents(*content));
        while (content->Undo()) {
        }
        EXPECT_EQ(Contents(*content), states[0]);
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FileContentTest, DiskSaveRoutes)
{
    const Bytes original = Pattern(5000);
    WriteFile(dir.File("f"), original);
    auto content = OpenDisk(dir.File("f"));
    const ino_t inode = Inode(dir.File("f"));

    // Unchanged, then overwritten bytes: in place, same file.
    ASSERT_TRUE(content->WriteFile(dir.File("f")));
    content->Write(cursor, "ZZ", 10, 2);
    content->Add(cursor, 5000, 3, "end");
    ASSERT_TRUE(content->WriteFile(dir.File("f")));
    EXPECT_EQ(Inode(dir.File("f")), inode);
    EXPECT_EQ(content->Blocks().size(), 1u);
    Bytes expected = original;
    expected.replace(10, 2, "ZZ");
    expected += "end";
    EXPECT_EQ(ReadFile(dir.File("f")), expected);

    // A removal moves bytes: through a temporary file, none left behind.
    content->Remove(cursor, 0, 1);
    ASSERT_TRUE(content->WriteFile(dir.File("f")));
    EXPECT_NE(Inode(dir.File("f")), inode);
    EXPECT_EQ(ReadFile(dir.File("f")), expected.substr(1));
    EXPECT_EQ(FilesIn(dir.Path()).size(), 1u);
    EXPECT_FALSE(content->IsModified());

    // Export to another spelling of the same file is a save, not a truncation.
    content->Write(cursor, "E", 0, 1);
    ASSERT_EQ(symlink(dir.File("f").fn_str(), dir.File("link").fn_str()), 0);
    ASSERT_TRUE(content->WriteFile(dir.Path() + "/./f"));
    ASSERT_TRUE(content->WriteFile(dir.File("link")));
    EXPECT_EQ(ReadFile(dir.File("f")), "E" + expected.substr(2));
    EXPECT_EQ(content->FileName(), dir.File("f"));

    // Export moves the backing to the new file; Save writes the own path again.
    content->Write(cursor, "X", 1, 1);
    ASSERT_TRUE(content->WriteFile(dir.File("copy")));
    EXPECT_FALSE(content->IsModified());
    EXPECT_EQ(content->FileName(), dir.File("copy"));
    EXPECT_EQ(ReadFile(dir.File("f")), "E" + expected.substr(2));
    content->Write(cursor, "Y", 2, 1);
    ASSERT_TRUE(content->WriteFile(dir.File("f")));
    EXPECT_EQ(content->FileName(), dir.File("f"));
    EXPECT_EQ(ReadFile(dir.File("f")), "EXY" + expected.substr(4));
    EXPECT_EQ(ReadFile(dir.File("copy")), "EX" + expected.substr(3));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_GT(host.progressStarted, 0);
}

TEST_F(FileContentTest, FreeSpaceBoundary)
{
    WriteFile(dir.File("f"), Pattern(1000));
    auto content = OpenDisk(dir.File("f"));
    content->Remove(cursor, 0, 1); // forces the temporary-file route
    const auto needed = content->GetSize() + FileContentDisk::kFreeSpaceMargin;

    host.freeBytes = needed - 1;
    EXPECT_FALSE(content->WriteFile(dir.File("f")));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Not enough free space");
    EXPECT_TRUE(content->IsModified());
    EXPECT_EQ(ReadFile(dir.File("f")).size(), 1000u);

    host.freeSpaceKnown = false;
    host.answerYes = false;
    EXPECT_FALSE(content->WriteFile(dir.File("f")));
    EXPECT_EQ(host.messages.back().caption, "Error while querying for free space");
    host.answerYes = true;
    EXPECT_TRUE(content->WriteFile(dir.File("f")));

    host.freeSpaceKnown = true;
    host.freeBytes = needed - 1; // the content is one byte shorter now
    content->Remove(cursor, 0, 1);
    host.messages.clear();
    EXPECT_TRUE(content->WriteFile(dir.File("f")));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(ReadFile(dir.File("f")).size(), 998u);
}

TEST_F(FileContentTest, TemporaryNamesSkipExistingFiles)
{
    const wxString target = dir.File("t");
    WriteFile(target, "x");
    // The name of the temporary file, seen from inside the writer.
    wxString used;
    const auto record = [&used](PosixFile& out) {
        char name[PATH_MAX];
        const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(out.Fd())).c_str(), name, sizeof name);
        used = wxString::FromUTF8(name, n > 0 ? static_cast<std::size_t>(n) : 0);
        return true;
    };
    ASSERT_TRUE(FileWriter::Replace(target, record, FileContentBase::WriteOptions()).Ok());
    EXPECT_EQ(used, target + ".hexTemp");
    WriteFile(target + ".hexTemp", "");
    WriteFile(target + ".hexTemp.000", "");
    ASSERT_TRUE(FileWriter::Replace(target, record, FileContentBase::WriteOptions()).Ok());
    EXPECT_EQ(used, target + ".hexTemp.001");
    for (int i = 1; i <= 999; ++i)
        WriteFile(wxString::Format("%s.hexTemp.%03d", target, i), "");

    // With every name taken the save fails and changes nothing.
    WriteFile(target, Pattern(100));
    auto content = OpenBuffered(target);
    content->Write(cursor, "A", 0, 1);
    EXPECT_FALSE(content->WriteFile(target));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
              "Couldn't create temporary file.\nAny temporary name proposition was invalid");
    EXPECT_TRUE(content->IsModified());
    EXPECT_EQ(ReadFile(target), Pattern(100));
    EXPECT_EQ(ReadFile(target + ".hexTemp"), "");
}

TEST_F(FileContentTest, SavingKeepsPermissionsAndFollowsLinks)
{
    WriteFile(dir.File("f"), "abcdef");
    ASSERT_EQ(chmod(dir.File("f").fn_str(), 0640), 0);
    ASSERT_EQ(symlink(dir.File("f").fn_str(), dir.File("link").fn_str()), 0);
    auto content = OpenBuffered(dir.File("link"));
    content->Remove(cursor, 0, 1);
    ASSERT_TRUE(content->WriteFile(dir.File("link")));
    struct stat st;
    ASSERT_EQ(lstat(dir.File("link").fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(dir.File("f").fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFile(dir.File("f")), "bcdef");
}

TEST_F(FileContentTest, RewriteKeepsTheBytesAroundHolesOfASparseFile)
{
    const wxString path = dir.File("sparse");
    WriteFile(path, "head");
    ASSERT_EQ(truncate(path.fn_str(), 3 << 20), 0);
    {
        PosixFile file;
        ASSERT_TRUE(file.Open(path, O_RDWR));
        ASSERT_TRUE(file.WriteAt("middle", 2 << 20, 6));
    }
    Bytes expected = ReadFile(path);
    auto content = OpenDisk(path);
    content->Remove(cursor, 1, 2);
    content->Add(cursor, (3 << 20) - 2, 3, "END");
    ASSERT_TRUE(content->WriteFile(path));
    expected.erase(1, 2);
    expected.insert(expected.size(), "END");
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(Contents(*content), expected);
}

TEST_F(FileContentTest, EveryRouteKeepsHardLinksAndTheOwner)
{
    const bool root = geteuid() == 0;
    const auto linked = [&](const char* name, const Bytes& bytes) {
        WriteFile(dir.File(name), bytes);
        EXPECT_EQ(link(dir.File(name).fn_str(), (dir.File(name) + ".twin").fn_str()), 0);
        if (root) {
            EXPECT_EQ(chown(dir.File(name).fn_str(), kOrdinaryUser, kOrdinaryUser), 0);
        }
    };
    const auto check = [&](const char* name, const Bytes& bytes) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadFile(dir.File(name) + ".twin"), bytes);
        struct stat st;
        ASSERT_EQ(stat(dir.File(name).fn_str(), &st), 0);
        if (root) {
            EXPECT_EQ(st.st_uid, kOrdinaryUser);
        }
    };

    linked("memory", "abc");
    auto buffered = OpenBuffered(dir.File("memory"));
    buffered->Remove(cursor, 0, 1);
    ASSERT_TRUE(buffered->WriteFile(dir.File("memory")));
    check("memory", "bc");

    // A removal moves bytes: the route through a temporary file.
    linked("disk", Pattern(3000));
    auto disk = OpenDisk(dir.File("disk"));
    disk->Remove(cursor, 0, 1);
    ASSERT_TRUE(disk->WriteFile(dir.File("disk")));
    check("disk", Pattern(3000).substr(1));
    EXPECT_EQ(Contents(*disk), Pattern(3000).substr(1)); // still readable from its file

    linked("export", "old");
    ASSERT_TRUE(disk->WriteFile(dir.File("export")));
    check("export", Pattern(3000).substr(1));
    EXPECT_TRUE(host.messages.empty());
}

// As an ordinary user: a file in a folder that takes no new files is saved in
// place on every route; a read-only file is refused on every route, saying why.
TEST_F(FileContentTest, ClosedFolderAndReadOnlyFileAsAnOrdinaryUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to set the owners up";
    ASSERT_EQ(chmod(dir.Path().fn_str(), 0755), 0);
    for (const char* name : {"small", "large", "locked-small", "locked-large"}) {
        WriteFile(dir.File(name), Pattern(3000));
        ASSERT_EQ(chown(dir.File(name).fn_str(), kOrdinaryUser, kOrdinaryUser), 0);
    }
    chmod(dir.File("locked-small").fn_str(), 0444);
    chmod(dir.File("locked-large").fn_str(), 0444);
    auto small = OpenBuffered(dir.File("small"));
    auto large = OpenDisk(dir.File("large"));
    auto lockedSmall = OpenBuffered(dir.File("locked-small"));
    auto lockedLarge = OpenDisk(dir.File("locked-large"));

    EXPECT_TRUE(RunAsOrdinaryUser([&] {
        bool ok = true;
        small->Remove(cursor, 0, 1);
        large->Remove(cursor, 0, 1);
        ok = ok && small->WriteFile(dir.File("small")) && large->WriteFile(dir.File("large"));
        ok = ok && host.messages.empty();
        const wxString readOnly = "The file could not be saved.\nThe file is read-only.";
        lockedSmall->Write(cursor, "A", 0, 1);
        ok = ok && !lockedSmall->WriteFile(dir.File("locked-small")) && host.messages.back().text == readOnly;
        lockedLarge->Write(cursor, "A", 0, 1); // the in-place route
        ok = ok && !lockedLarge->WriteFile(dir.File("locked-large")) && host.messages.back().text == readOnly;
        lockedLarge->Remove(cursor, 0, 1); // the temporary-file route
        ok = ok && !lockedLarge->WriteFile(dir.File("locked-large")) && host.messages.back().text == readOnly;
        return ok && host.messages.size() == 3;
    }));
    EXPECT_EQ(ReadFile(dir.File("small")), Pattern(3000).substr(1));
    EXPECT_EQ(ReadFile(dir.File("large")), Pattern(3000).substr(1));
    EXPECT_EQ(ReadFile(dir.File("locked-small")), Pattern(3000));
    EXPECT_EQ(ReadFile(dir.File("locked-large")), Pattern(3000));
    EXPECT_EQ(FilesIn(dir.Path()).size(), 4u);
}
