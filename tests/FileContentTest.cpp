// The hex editor's file content: undo history and saved mark, the factory,
// the disk-backed block list against a plain byte array, and the save routes.
#include "ByteArrayModel.h"
#include "FakeContentHost.h"
#include "FileContentBuffered.h"
#include "FileContentDisk.h"
#include "TestSupport.h"

#include <wx/dir.h>

#include <fcntl.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <random>
#include <sys/resource.h>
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

// Bytes that differ from place to place, cheap enough for megabytes in a
// debug build.
Bytes Pattern(std::size_t size, unsigned seed = 1)
{
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    Bytes bytes(size, '\0');
    for (char& c : bytes) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        c = static_cast<char>(x >> 56);
    }
    return bytes;
}

// Where two byte strings first differ, or "same": a failure that prints
// megabytes of bytes helps no one.
std::string Difference(const Bytes& got, const Bytes& want)
{
    if (got == want)
        return "same";
    const auto at = std::mismatch(got.begin(), got.begin() + std::min(got.size(), want.size()), want.begin());
    return "sizes " + std::to_string(got.size()) + " / " + std::to_string(want.size()) + ", first difference at " +
           std::to_string(at.first - got.begin());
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

namespace
{
struct RandomRun
{
    unsigned seed;
    bool disk;
    std::size_t size;
    bool sparse;   // data islands between holes, around the 1 MiB marks
    int steps;
    int saveEvery;
};
}

// Random edits on both kinds of content, checked against the plain model
// after every step; saves now and then by whichever route applies, and by
// every route at the end. The large runs place edits on and across the
// 1 MiB write pieces and 4 KiB pages of a file with holes, with phases of
// overwrites only, so the in-place route is taken too.
TEST_F(FileContentTest, RandomEditsMatchAPlainByteArray)
{
    constexpr std::size_t MiB = 1 << 20;
    const RandomRun runs[] = {
        {1, true, 300, false, 1500, 250},   {2, false, 300, false, 1500, 250},
        {3, true, 300, false, 1500, 250},   {4, false, 300, false, 1500, 250},
        {5, true, 3 * MiB + 5, true, 360, 60},
    };
    for (const RandomRun& run : runs) {
        SCOPED_TRACE(testing::Message() << "seed " << run.seed << (run.disk ? " disk " : " buffered ") << run.size);
        std::mt19937 rng(run.seed);
        const wxString path = dir.File(wxString::Format("r%u", run.seed));
        if (run.sparse) {
            WriteFile(path, "");
            ASSERT_EQ(truncate(path.fn_str(), static_cast<off_t>(run.size)), 0);
            PosixFile file;
            ASSERT_TRUE(file.Open(path, O_RDWR));
            // Data across the first 1 MiB mark and the 4 KiB pages, holes between.
            constexpr std::size_t island = 300000;
            for (std::size_t at : {std::size_t(0), MiB - island / 2, 2 * MiB + 4000, run.size - 10})
                ASSERT_TRUE(file.WriteAt(Pattern(island, at).data(), at, std::min(island, run.size - at)));
        } else {
            WriteFile(path, Pattern(run.size, run.seed));
        }
        ByteArrayModel model(ReadFile(path));
        std::unique_ptr<FileContentBase> content = run.disk ? std::unique_ptr<FileContentBase>(OpenDisk(path))
                                                            : OpenBuffered(path);
        // Near a 1 MiB or 4 KiB mark, or anywhere.
        auto place = [&](std::size_t limit) -> std::size_t {
            if (!limit)
                return 0;
            const std::size_t mark = rng() % 2 ? MiB : 4096;
            const std::size_t near = (rng() % (limit / mark + 1)) * mark + rng() % 9 - 4;
            return (run.size > MiB && rng() % 3 ? near : rng()) % limit;
        };
        // Mostly a few bytes; now and then more than a write piece.
        auto length = [&]() -> std::size_t {
            const unsigned kind = rng() % 20;
            if (kind < 15 || run.size < MiB)
                return 1 + rng() % 6;
            return kind < 19 ? 1 + rng() % (run.size / 50) : MiB + rng() % MiB;
        };
        // Compares the whole content with the model, or only around `at`.
        auto same = [&](std::size_t at, bool whole) {
            const Bytes& want = model.bytes();
            if (whole)
                return Contents(*content) == want;
            const std::size_t from = at > 64 ? at - 64 : 0;
            const std::size_t n = std::min<std::size_t>(8192, want.size() - std::min(from, want.size()));
            Bytes got(n, '\0');
            return content->Read(got.data(), from, n) == n && got == want.substr(from, n);
        };

        for (int step = 0; step < run.steps; ++step) {
            const Bytes& now = model.bytes();
            // The large run goes in phases from save to save: any edit;
            // overwrites only (saved in place); whole pages only (the bytes
            // after an edit stay on page boundaries, copied by the kernel).
            const int phase = run.sparse ? (step / run.saveEvery) % 3 : 0;
            const bool overwritesOnly = phase == 1;
            const int op = overwritesOnly ? 0 : static_cast<int>(rng() % 10);
            const std::size_t len = phase == 2 ? 4096 * (1 + rng() % 3) : length();
            const Bytes data = Pattern(len, rng());
            std::size_t at = 0;
            if (op < 3) {
                if (now.empty())
                    continue;
                at = place(now.size());
                const std::size_t n = std::min(len, now.size() - at);
                ASSERT_EQ(content->Write(cursor, data.data(), at, len), n);
                model.Record(at, n, data.substr(0, n));
            } else if (op < 5) {
                at = place(now.size() + 1);
                ASSERT_EQ(content->Add(cursor, at, len, data.data()), len);
                model.Record(at, 0, data);
            } else if (op < 7) {
                at = place(now.size() + 2);
                const std::size_t n = at < now.size() ? std::min(len, now.size() - at) : 0;
                ASSERT_EQ(content->Remove(cursor, at, len), n);
                if (n)
                    model.Record(at, n, Bytes());
            } else if (op < 9) {
                ASSERT_EQ(content->Undo() != nullptr, model.Undo());
            } else {
                ASSERT_EQ(content->Redo() != nullptr, model.Redo());
            }
            if (run.disk) {
                ASSERT_TRUE(static_cast<FileContentDisk*>(content.get())->ConsistencyCheck()) << step;
            }
            ASSERT_TRUE(same(at, step % 40 == 0)) << "step " << step;

            if (step % run.saveEvery == run.saveEvery - 1) {
                const ino_t before = Inode(path);
                ASSERT_TRUE(content->WriteFile(path));
                EXPECT_FALSE(content->IsModified());
                if (overwritesOnly) {
                    EXPECT_EQ(Inode(path), before) << "saved in place, step " << step;
                }
                ASSERT_EQ(Difference(ReadFile(path), model.bytes()), "same") << "step " << step;
                ASSERT_TRUE(same(0, true));
            }
        }

        // Every route at the end: export, overwrite in place, rewrite.
        ASSERT_TRUE(content->WriteFile(dir.File("export")));
        EXPECT_EQ(Difference(ReadFile(dir.File("export")), model.bytes()), "same");
        ASSERT_TRUE(content->WriteFile(path));
        EXPECT_EQ(Difference(ReadFile(path), model.bytes()), "same");
        const ino_t inode = Inode(path);
        content->Write(cursor, "Q", 0, 1);
        ASSERT_TRUE(content->WriteFile(path));
        if (run.disk) {
            EXPECT_EQ(Inode(path), inode);
        }
        content->Remove(cursor, 0, 1);
        ASSERT_TRUE(content->WriteFile(path));
        EXPECT_EQ(Difference(ReadFile(path), Contents(*content)), "same");
        while (content->Undo()) {
        }
        while (model.Undo()) {
        }
        EXPECT_TRUE(same(0, true));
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
    // The name of the temporary file: the last one the hex editor's policy
    // offered (the writer takes the first that is free).
    wxString used;
    FileWriter::Options options = FileContentBase::WriteOptions();
    options.tempName = [&used](const wxString& t, int attempt) {
        return used = FileContentBase::TempFileName(t, attempt);
    };
    ASSERT_TRUE(FileWriter::Replace(target, "y", 1, options).Ok());
    EXPECT_EQ(used, target + ".hexTemp");
    WriteFile(target + ".hexTemp", "");
    WriteFile(target + ".hexTemp.000", "");
    ASSERT_TRUE(FileWriter::Replace(target, "z", 1, options).Ok());
    EXPECT_EQ(used, target + ".hexTemp.001");
    EXPECT_EQ(ReadFile(target), "z");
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
    for (const char* name : {"small", "large", "locked-small", "locked-large", "unlocked-later"}) {
        WriteFile(dir.File(name), Pattern(3000));
        ASSERT_EQ(chown(dir.File(name).fn_str(), kOrdinaryUser, kOrdinaryUser), 0);
    }
    chmod(dir.File("locked-small").fn_str(), 0444);
    chmod(dir.File("locked-large").fn_str(), 0444);
    chmod(dir.File("unlocked-later").fn_str(), 0444);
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
        ok = ok && host.messages.size() == 3;
        // Opened while it was read-only, then made writable: saved in place,
        // though the file was first opened for reading only.
        FileContentDisk later;
        later.SetHost(host);
        ok = ok && later.ReadFile(dir.File("unlocked-later")) && chmod(dir.File("unlocked-later").fn_str(), 0644) == 0;
        later.Write(cursor, "Z", 5, 1);
        return ok && later.WriteFile(dir.File("unlocked-later")) && host.messages.size() == 3;
    }));
    EXPECT_EQ(ReadFile(dir.File("small")), Pattern(3000).substr(1));
    EXPECT_EQ(ReadFile(dir.File("large")), Pattern(3000).substr(1));
    EXPECT_EQ(ReadFile(dir.File("locked-small")), Pattern(3000));
    EXPECT_EQ(ReadFile(dir.File("locked-large")), Pattern(3000));
    EXPECT_EQ(ReadFile(dir.File("unlocked-later")), Pattern(3000).replace(5, 1, "Z"));
    EXPECT_EQ(FilesIn(dir.Path()).size(), 5u);
}

// A save broken off by the file size limit, on every route: the file keeps
// its bytes (an export target never appears), the content and its history
// stay as they were, the user is told why, and the same save succeeds once
// the limit is lifted. Each case runs in a child: the limit must not outlive
// it, and a signal that ended the child would fail it.
TEST_F(FileContentTest, SaveBrokenOffByTheSizeLimitChangesNothing)
{
    const std::size_t size = 200000;
    const Bytes original = Pattern(size);
    struct Case
    {
        const char* name;
        bool disk;
        bool hardLink; // the file writer overwrites such a file in place
        char edit;     // r: remove the first byte (rewrite), w: overwrite near the end, a: append
        bool exportTo;
        rlim_t limit;
    } cases[] = {
        {"memory", false, false, 'r', false, size / 2},
        {"memory-linked", false, true, 'r', false, size / 2},
        {"memory-export", false, false, 'w', true, size / 2},
        {"disk-rewrite", true, false, 'r', false, size / 2},
        {"disk-linked", true, true, 'r', false, size / 2},
        {"disk-in-place", true, false, 'w', false, size / 2},
        {"disk-growing", true, false, 'a', false, size},
        {"disk-export", true, false, 'w', true, size / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = dir.File(c.name);
        WriteFile(path, original);
        if (c.hardLink) {
            ASSERT_EQ(link(path.fn_str(), (path + ".twin").fn_str()), 0);
        }
        std::unique_ptr<FileContentBase> content =
            c.disk ? std::unique_ptr<FileContentBase>(OpenDisk(path)) : OpenBuffered(path);
        switch (c.edit) {
        case 'r': content->Remove(cursor, 0, 1); break;
        case 'w': content->Write(cursor, "XY", size - 10, 2); break;
        case 'a': content->Add(cursor, size, 3, "end"); break;
        }
        const Bytes edited = Contents(*content);
        const wxString target = c.exportTo ? path + ".out" : path;
        const std::size_t filesBefore = FilesIn(dir.Path()).size();
        host.messages.clear();

        EXPECT_TRUE(RunInChild([&] {
            const rlimit low = {c.limit, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &low) != 0 || content->WriteFile(target))
                return false;
            bool told = false;
            for (const auto& m : host.messages)
                told = told || m.text.Contains("larger than this system allows");
            const bool whole = ReadFile(path) == original && Exists(target) == !c.exportTo &&
                               FilesIn(dir.Path()).size() == filesBefore && Contents(*content) == edited &&
                               content->IsModified() && content->Undo() && Contents(*content) == original &&
                               content->Redo() && Contents(*content) == edited;
            const rlimit high = {RLIM_INFINITY, RLIM_INFINITY};
            const bool retried = setrlimit(RLIMIT_FSIZE, &high) == 0 && content->WriteFile(target) &&
                                 ReadFile(target) == edited && !content->IsModified();
            std::fprintf(stderr, "%s: told %d, whole %d, retried %d\n", c.name, told, whole, retried);
            return told && whole && retried;
        }));
    }
}

// Another program changed the file after it was read: Save asks first. No
// leaves the other program's file alone; Yes writes the whole content as the
// editor shows it, never only the changed blocks over the other bytes.
TEST_F(FileContentTest, SavingAFileChangedByAnotherProgramAsksFirst)
{
    enum Other
    {
        Shortened,
        Replaced,
        Removed,
        Overwritten,
    };
    const char* const questions[] = {
        "Another program has changed the file since it was opened.",
        "Another program has replaced the file since it was opened.",
        "Another program has removed or renamed the file since it was opened.",
        "Another program has changed the file since it was opened.",
    };
    const Bytes original = Pattern(300000);
    int n = 0;
    for (bool disk : {true, false}) {
        for (Other other : {Shortened, Replaced, Removed, Overwritten}) {
            for (bool yes : {true, false}) {
                SCOPED_TRACE(testing::Message() << (disk ? "disk " : "memory ") << other << (yes ? " yes" : " no"));
                const wxString path = dir.File(wxString::Format("f%d", n++));
                WriteFile(path, original);
                std::unique_ptr<FileContentBase> content =
                    disk ? std::unique_ptr<FileContentBase>(OpenDisk(path)) : OpenBuffered(path);
                content->Write(cursor, "A", 1000, 1); // in place, on the disk content
                switch (other) {
                case Shortened:
                    ASSERT_EQ(truncate(path.fn_str(), 100000), 0);
                    break;
                case Replaced:
                    WriteFile(path + ".new", "theirs");
                    ASSERT_EQ(rename((path + ".new").fn_str(), path.fn_str()), 0);
                    break;
                case Removed:
                    ASSERT_EQ(unlink(path.fn_str()), 0);
                    break;
                case Overwritten: {
                    PosixFile file;
                    ASSERT_TRUE(file.Open(path, O_RDWR));
                    ASSERT_TRUE(file.WriteAt("THEIRS", 5000, 6));
                    // A clock that did not move would hide the change; it did move.
                    const timespec later[2] = {{0, UTIME_OMIT}, {time(nullptr) + 10, 0}};
                    ASSERT_EQ(futimens(file.Fd(), later), 0);
                    break;
                }
                }
                const Bytes theirs = Exists(path) ? ReadFile(path) : "(none)";
                const Bytes shown = Contents(*content);
                host.messages.clear();
                host.answerYes = yes;

                EXPECT_EQ(content->WriteFile(path), yes);
                ASSERT_EQ(host.messages.size(), 1u);
                EXPECT_EQ(host.messages[0].caption, "File changed on disk");
                EXPECT_EQ(host.messages[0].text,
                          wxString(questions[other]) + "\nDo you want to save your version anyway?");
                if (!yes) {
                    EXPECT_EQ(Exists(path) ? ReadFile(path) : "(none)", theirs);
                    EXPECT_TRUE(content->IsModified());
                    continue;
                }
                EXPECT_EQ(Difference(ReadFile(path), shown), "same");
                EXPECT_FALSE(content->IsModified());
                // The file as saved is the one known now: no question next time.
                content->Write(cursor, "B", 2000, 1);
                EXPECT_TRUE(content->WriteFile(path));
                EXPECT_EQ(host.messages.size(), 1u);
            }
        }
    }
}

// Failures name what went wrong in the words of the route that failed:
// exporting, saving through a temporary file, reopening the written file.
TEST_F(FileContentTest, FailedWritesSayWhyInTheirRoutesWords)
{
    WriteFile(dir.File("small"), "abc");
    WriteFile(dir.File("large"), Pattern(3000));
    auto small = OpenBuffered(dir.File("small"));
    auto large = OpenDisk(dir.File("large"));
    const wxString nowhere = dir.File("missing/out");
    for (FileContentBase* content : {small.get(), static_cast<FileContentBase*>(large.get())}) {
        host.messages.clear();
        EXPECT_FALSE(content->WriteFile(nowhere));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "Can not create output file.\nThe folder does not exist.");
    }

    // The own file's folder went away: saving says it could not make the
    // temporary file (after asking, as the file is gone).
    TempDir gone;
    WriteFile(gone.File("f"), "xyz");
    auto orphan = OpenBuffered(gone.File("f"));
    orphan->Write(cursor, "Q", 0, 1);
    ASSERT_EQ(system(("rm -rf '" + gone.Path() + "'").fn_str()), 0);
    host.messages.clear();
    EXPECT_FALSE(orphan->WriteFile(gone.File("f")));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].text, "Couldn't create temporary file.\nThe folder does not exist.");

    if (geteuid() != 0)
        GTEST_SKIP() << "the rest needs root to set the owners up";
    // A file its owner may write but not read, with a second name: written in
    // place, but it cannot be reopened to go on from.
    ASSERT_EQ(chmod(dir.Path().fn_str(), 0755), 0);
    const auto writeOnly = [&](const wxString& path, const Bytes& bytes) {
        WriteFile(path, bytes);
        EXPECT_EQ(link(path.fn_str(), (path + ".twin").fn_str()), 0);
        EXPECT_EQ(chown(path.fn_str(), kOrdinaryUser, kOrdinaryUser), 0);
    };
    writeOnly(dir.File("export"), "old");
    writeOnly(dir.File("own"), Pattern(3000));
    auto own = OpenDisk(dir.File("own"));
    ASSERT_EQ(chmod(dir.File("export").fn_str(), 0200), 0);
    ASSERT_EQ(chmod(dir.File("own").fn_str(), 0200), 0);
    own->Remove(cursor, 0, 1);
    host.messages.clear();
    EXPECT_TRUE(RunAsOrdinaryUser([&] {
        // Export: the content stays with the file it came from.
        const bool exported = !large->WriteFile(dir.File("export")) && host.messages.size() == 1 &&
                              host.messages[0].text == "Couldn't reopen file after save." &&
                              large->FileName() == dir.File("large") && Contents(*large) == Pattern(3000);
        // Save: the file holds the new bytes, and the content reads them.
        const bool saved = !own->WriteFile(dir.File("own")) && host.messages.size() == 2 &&
                           host.messages[1].text == "Couldn't reopen file after save" &&
                           Contents(*own) == Pattern(3000).substr(1);
        std::fprintf(stderr, "exported %d, saved %d\n", exported, saved);
        return exported && saved;
    }));
    EXPECT_EQ(ReadFile(dir.File("export.twin")), Pattern(3000));
    EXPECT_EQ(ReadFile(dir.File("own.twin")), Pattern(3000).substr(1));
}
