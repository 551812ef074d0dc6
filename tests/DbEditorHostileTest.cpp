// The database viewer against databases that fight back: a view that never
// ends, one that needs endless temporary space, values far too long for a
// cell, a write-ahead-log database in a folder nobody may write, a file that
// is no database. Each opens or fails within seconds, the window keeps
// answering (the user can cancel, or quit with Ctrl+Q), and the files and
// their folder stay exactly as they were.
#include "DbFixtures.h"
#include "SideWindowTest.h"

#include <wx/dir.h>
#include <wx/grid.h>
#include <wx/progdlg.h>
#include <wx/uiaction.h>

#include <chrono>
#include <dirent.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;
using DbFixtures::MakeDatabase;
using DbFixtures::Select;

namespace
{
const char* const kEndlessView =
    "CREATE VIEW endless AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) "
    "SELECT x FROM c ORDER BY x DESC";
// Grouping an endless input sorts all of it before the first row comes out.
const char* const kGroupedView =
    "CREATE VIEW grouped AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) "
    "SELECT x, count(*) FROM c GROUP BY x";

// Every name in `folder` with its bytes and modification time.
std::map<wxString, FileStamp> Snapshot(const wxString& folder)
{
    std::map<wxString, FileStamp> files;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = dir.GetNext(&name))
        files[name] = StampOf(folder + "/" + name);
    return files;
}

// SQLite's temporary files open in this process (it unlinks them at once,
// so only their descriptors show them).
int OpenTemporaryFiles()
{
    int count = 0;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return 0;
    while (dirent* entry = readdir(fds)) {
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, size_t(n)).find("etilqs_") != std::string::npos)
            ++count;
    }
    closedir(fds);
    return count;
}

wxProgressDialog* ShownProgressDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<wxProgressDialog*>(window))
            if (progress->IsShown())
                return progress;
    return nullptr;
}

// Passes every call on to the window's own progress display, and watches:
// whether the progress dialog came up, whether SQLite opened a temporary
// file, and runs `onDialog` once the dialog is there.
class Watcher : public DbQueryObserver
{
public:
    explicit Watcher(CDbEditorDlg& viewer) : m_reader(viewer.GetReader())
    {
        m_inner = m_reader.GetObserver();
        m_reader.SetObserver(this);
    }
    ~Watcher() override { m_reader.SetObserver(m_inner); }

    bool KeepGoing(double elapsed) override
    {
        temporaryFiles = std::max(temporaryFiles, OpenTemporaryFiles());
        const bool keepGoing = m_inner->KeepGoing(elapsed);
        if (ShownProgressDialog()) {
            sawProgress = true;
            if (onDialog) {
                auto once = std::move(onDialog);
                onDialog = nullptr;
                once();
            }
        }
        return keepGoing;
    }
    void Finished() override { m_inner->Finished(); }

    std::function<void()> onDialog;
    bool sawProgress = false;
    int temporaryFiles = 0;

private:
    DbReader& m_reader;
    DbQueryObserver* m_inner = nullptr;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class DbEditorHostileTest : public SideWindowTest
{
protected:
    void SetUp() override
    {
        SideWindowTest::SetUp();
        // Characters that would end the path inside a URI.
        folder = dir.File("odd ?#% folder");
        wxMkdir(folder);
        MakeDatabase(folder + "/views.sqlite",
                     {"CREATE TABLE plain (a)", "INSERT INTO plain VALUES (1)", kEndlessView,
                      kGroupedView});
        MakeDatabase(
            folder + "/huge.sqlite",
            {"CREATE TABLE notes (id INTEGER, body TEXT)",
             // 200 values of 68,000 characters each.
             "INSERT INTO notes WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
             "WHERE i < 200) SELECT i, hex(zeroblob(34000)) FROM n",
             "INSERT INTO notes VALUES (201, replace(hex(zeroblob(20)), '00', 'line' || char(10)))",
             "INSERT INTO notes VALUES (202, replace(hex(zeroblob(300)), '00', char(233)))"});
        MakeWalDatabase(folder + "/wal.sqlite");
        WriteFile(folder + "/text.sqlite", "SQLite format 3? No: just a few words of text.\n");
        // Nobody but root may write in the folder now; the read-only case
        // runs once more as an ordinary user.
        chmod(folder.fn_str(), 0555);
        chmod(dir.Path().fn_str(), 0711);
    }

    void TearDown() override
    {
        chmod(folder.fn_str(), 0755);
        chmod(dir.Path().fn_str(), 0700);
        SideWindowTest::TearDown();
    }

    static void MakeWalDatabase(const wxString& path)
    {
        wxSQLite3Database db;
        db.Open(path);
        db.ExecuteQuery("PRAGMA journal_mode=WAL");
        db.ExecuteUpdate("CREATE TABLE t (word TEXT)");
        db.ExecuteUpdate("INSERT INTO t VALUES ('ahead'), ('of'), ('the log')");
        db.Close();
        ASSERT_EQ(ReadFile(path).at(18), 2) << "the file must say it is in WAL mode";
    }

    wxString folder;
};

// What one hostile case must show.
struct Case
{
    const char* what;
    const char* file;
    const char* table;   // selected after loading; null when loading must fail
    const char* message; // part of the "Database Error" text, or null for none
    bool slow;           // runs long enough for the progress dialog to come up
    DbQueryLimits limits;
};
}

TEST_F(DbEditorHostileTest, EachOpensOrFailsWithinSecondsAndLeavesTheFilesAlone)
{
    const Case cases[] = {
        {"endless recursive view", "views.sqlite", "endless", "longer than 3 seconds", true,
         {3, 256 << 20}},
        // Slow allocation (the sanitizers) must not let the time limit win.
        {"view needing endless temporary space", "views.sqlite", "grouped", "8 MB of memory",
         false, {60, 8 << 20}},
        {"table of huge text values", "huge.sqlite", "notes", nullptr, false, {3, 16 << 20}},
        {"write-ahead-log database in a read-only folder", "wal.sqlite", "t", nullptr, false,
         {3, 16 << 20}},
        {"a file that is no database", "text.sqlite", nullptr, "not a database", false,
         {3, 16 << 20}},
    };
    const auto before = Snapshot(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        {
            CDbEditorDlg viewer(frame);
            viewer.GetReader().SetLimits(c.limits);
            Watcher watcher(viewer);
            viewer.Show();
            if (!c.table) {
                Dialogs().ExpectMessage(wxID_OK);
                EXPECT_FALSE(viewer.LoadFile(folder + "/" + c.file, c.file));
            } else {
                ASSERT_TRUE(viewer.LoadFile(folder + "/" + c.file, c.file));
                if (c.message)
                    Dialogs().ExpectMessage(wxID_OK);
                Select(viewer, c.table);
                if (!c.message) {
                    EXPECT_GT(viewer.GetGrid()->GetNumberRows(), 0);
                }
                // A long query shows its progress, with Cancel.
                if (c.slow) {
                    EXPECT_TRUE(watcher.sawProgress);
                }
            }
            if (c.message) {
                ASSERT_FALSE(Dialogs().Shown().empty());
                EXPECT_EQ(Dialogs().Shown().back().title, "Database Error");
                EXPECT_TRUE(Dialogs().LastMessage().Contains(c.message))
                    << Dialogs().LastMessage();
            } else {
                EXPECT_TRUE(Dialogs().Shown().empty()) << Dialogs().LastMessage();
            }
            EXPECT_EQ(watcher.temporaryFiles, 0) << "sorting must not spill to disk";
            EXPECT_EQ(ShownProgressDialog(), nullptr);
        }
        // Far from a hang even on a loaded machine under the sanitizers.
        EXPECT_LT(SecondsSince(start), 15.0);
        EXPECT_EQ(Snapshot(folder), before);
        Dialogs().VerifyAndReset();
    }

    // Where root writes anyway, an ordinary user checks the read-only folder.
    const wxString wal = folder + "/wal.sqlite";
    EXPECT_TRUE(RunAsOrdinaryUser([&] {
        DbReader reader;
        wxString error;
        std::vector<wxString> tables, words;
        bool truncated = false;
        return reader.Open(wal, error) && reader.ReadNames("table", tables, error) &&
               tables == std::vector<wxString>{"t"} &&
               reader.ReadRows(
                   "t", 10, [](const std::vector<wxString>&) {},
                   [&](const std::vector<wxString>& cells) {
                       words.push_back(cells[0]);
                       return true;
                   },
                   truncated, error) &&
               words == std::vector<wxString>{"ahead", "of", "the log"};
    }));
    EXPECT_EQ(Snapshot(folder), before);
}

TEST_F(DbEditorHostileTest, HugeValuesAreCutToWhatACellShows)
{
    CDbEditorDlg viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(folder + "/huge.sqlite", ""));
    viewer.Show();
    Select(viewer, "notes");
    wxGrid* grid = viewer.GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 202);

    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    EXPECT_EQ(grid->GetCellValue(0, 1), wxString('0', 256) + ellipsis);
    wxString eightLines;
    for (int i = 0; i < 8; ++i)
        eightLines += i ? "\nline" : "line";
    EXPECT_EQ(grid->GetCellValue(200, 1), eightLines + ellipsis);
    EXPECT_EQ(grid->GetCellValue(201, 1), wxString(wxUniChar(0xE9), 256) + ellipsis);
    EXPECT_EQ(grid->GetCellValue(0, 0), "1");

    for (int c = 0; c < grid->GetNumberCols(); ++c)
        EXPECT_LE(grid->GetColSize(c), CDbEditorDlg::kMaxColumnWidth);
    EXPECT_GT(grid->GetRowSize(200), grid->GetRowSize(0)) << "the eight lines show";
}

TEST_F(DbEditorHostileTest, CancelOrCtrlQStopAnEndlessQuery)
{
    const struct
    {
        const char* what;
        bool quit;
    } cases[] = {{"Cancel button", false}, {"Ctrl+Q", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDbEditorDlg viewer(frame);
        viewer.GetReader().SetLimits({10, 256 << 20});
        ASSERT_TRUE(viewer.LoadFile(folder + "/views.sqlite", ""));
        Watcher watcher(viewer);
        wxUIActionSimulator sim;
        watcher.onDialog = [&] {
            wxProgressDialog* progress = ShownProgressDialog();
            if (c.quit) {
                progress->SetFocus();
                sim.Char('Q', wxMOD_CONTROL);
            } else {
                wxWindow* cancel = progress->FindWindow(wxID_CANCEL);
                ASSERT_NE(cancel, nullptr);
                sim.MouseMove(cancel->GetScreenRect().GetPosition() + cancel->GetSize() / 2);
                sim.MouseClick();
            }
        };
        // Had the time limit stopped the query instead, its message would
        // say so.
        RunModal(viewer, [&] {
            Pump();
            if (!c.quit)
                Dialogs().ExpectMessage(wxID_OK);
            Select(viewer, "endless");
            if (c.quit) {
                EXPECT_FALSE(viewer.IsModal()) << "Ctrl+Q closes the viewer";
                EXPECT_TRUE(Dialogs().Shown().empty());
            } else {
                EXPECT_TRUE(Dialogs().LastMessage().Contains("cancelled"))
                    << Dialogs().LastMessage();
                EXPECT_TRUE(viewer.IsModal());
                Select(viewer, "plain");
                EXPECT_EQ(viewer.GetGrid()->GetNumberRows(), 1) << "the viewer still works";
                viewer.Close();
            }
        });
        Dialogs().VerifyAndReset();
    }
}

namespace
{
// A view of `columns` columns named c1, c2, ... and `rows` rows, each value
// being `value` (SQL over the row number i).
wxString WideView(const wxString& name, int columns, int rows, const wxString& value)
{
    wxString select;
    for (int c = 1; c <= columns; ++c)
        select += wxString::Format("%sv AS c%d", c > 1 ? ", " : "", c);
    return wxString::Format("CREATE VIEW %s AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                            "SELECT i + 1 FROM n WHERE i < %d) SELECT %s FROM (SELECT %s AS v "
                            "FROM n)",
                            name, rows, select, value);
}
}

// Two thousand columns of 256-character values took the grid past 1.6 GB:
// whatever the view, the grid keeps no more cells and bytes of text than its
// bound, fills up to it, and says that it shows only the first rows.
TEST_F(DbEditorHostileTest, TheGridKeepsABoundedPartOfAHugeViewAndSaysSo)
{
    TempDir own;
    const wxString path = own.File("wide.sqlite");
    MakeDatabase(path, {WideView("long_values", 1999, 20000, "hex(zeroblob(128))"),
                        WideView("short_values", 1999, 20000, "i % 10"),
                        WideView("ordinary", 5, 20, "i")});
    EXPECT_LT(ReadFile(path).size(), 64u * 1024) << "a small file";

    CDbEditorDlg viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(path, ""));
    viewer.Show();
    wxGrid* grid = viewer.GetGrid();
    for (const char* view : {"long_values", "short_values"}) {
        SCOPED_TRACE(view);
        Dialogs().ExpectMessage(wxID_OK);
        Select(viewer, view);
        const long long rows = grid->GetNumberRows(), columns = grid->GetNumberCols();
        ASSERT_EQ(columns, 1999);
        ASSERT_GT(rows, 0);
        long long bytes = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                bytes += grid->GetCellValue(r, c).utf8_str().length();
        EXPECT_LE(rows * columns, CDbEditorDlg::kMaxCells);
        EXPECT_LE(bytes, CDbEditorDlg::kMaxTextBytes);
        // Filled up to the bound: one more row of the same would not fit.
        EXPECT_TRUE((rows + 1) * columns > CDbEditorDlg::kMaxCells ||
                    bytes + bytes / rows > CDbEditorDlg::kMaxTextBytes);
        EXPECT_EQ(Dialogs().LastMessage(),
                  wxString::Format("The table is too large to show whole: only its first %lld "
                                   "rows are shown here.",
                                   rows));
        for (int c = 0; c < columns; ++c)
            ASSERT_LE(grid->GetColSize(c), CDbEditorDlg::kMaxColumnWidth) << c;
        Dialogs().VerifyAndReset();
    }
    // An ordinary view shows whole, without a word.
    Select(viewer, "ordinary");
    EXPECT_EQ(grid->GetNumberRows(), 20);
    EXPECT_EQ(grid->GetCellValue(19, 4), "20");
    EXPECT_TRUE(Dialogs().Shown().empty());
}

// SQLite's reason shows once, not after the name of its error code that
// mostly says the same ("database disk image is malformed[11]: database disk
// image is malformed").
TEST_F(DbEditorHostileTest, ADatabaseErrorSaysItsReasonOnce)
{
    TempDir own;
    const wxString path = own.File("damaged.sqlite");
    MakeDatabase(path, {"CREATE TABLE t (x TEXT)",
                        "INSERT INTO t WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                        "FROM n WHERE i < 2000) SELECT hex(zeroblob(50)) FROM n"});
    // The table's first page (the second of the file) becomes noise; the
    // list of tables on the first page stays sound.
    std::string bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 3u * 4096);
    bytes.replace(4096, 4096, std::string(4096, '\xA5'));
    WriteFile(path, bytes);

    const struct
    {
        const char* what;
        wxString file;
        const char* table; // null: opening fails
        const char* message;
    } cases[] = {
        {"damaged table", path, "t", "database disk image is malformed"},
        {"no database", folder + "/text.sqlite", nullptr, "file is not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDbEditorDlg viewer(frame);
        Dialogs().ExpectMessage(wxID_OK);
        if (c.table) {
            ASSERT_TRUE(viewer.LoadFile(c.file, ""));
            Select(viewer, c.table);
        } else {
            EXPECT_FALSE(viewer.LoadFile(c.file, ""));
        }
        ASSERT_EQ(Dialogs().Shown().size(), 1u);
        EXPECT_EQ(Dialogs().Shown()[0].title, "Database Error");
        EXPECT_EQ(Dialogs().LastMessage(), c.message);
        Dialogs().VerifyAndReset();
    }
}

TEST(DbReaderText, UriAndCellText)
{
    EXPECT_EQ(DbReader::ImmutableUri("/tmp/plain.db"), "file:///tmp/plain.db?immutable=1");
    EXPECT_EQ(DbReader::ImmutableUri("/a b/x?y#z%1.db"),
              "file:///a%20b/x%3Fy%23z%251.db?immutable=1");
    EXPECT_EQ(DbReader::ImmutableUri(wxString::FromUTF8("/d\xC3\xA9j\xC3\xA0")),
              "file:///d%C3%A9j%C3%A0?immutable=1");
    EXPECT_TRUE(DbReader::ImmutableUri("relative.db").StartsWith("file:///"));

    const wxString ellipsis = wxString::FromUTF8("\xE2\x80\xA6");
    const struct
    {
        std::string value;
        wxString shown;
    } cells[] = {
        {"", ""},
        {"short", "short"},
        {std::string(256, 'a'), wxString('a', 256)},
        {std::string(257, 'a'), wxString('a', 256) + ellipsis},
        {"a\nb\nc\nd\ne\nf\ng\nh", "a\nb\nc\nd\ne\nf\ng\nh"},
        {"a\nb\nc\nd\ne\nf\ng\nh\ni", "a\nb\nc\nd\ne\nf\ng\nh" + ellipsis},
    };
    for (const auto& c : cells)
        EXPECT_EQ(DbReader::CellText(c.value.data(), c.value.size()), c.shown) << c.value;

    // A cut never splits a character.
    std::string twoByte, fourByte;
    for (int i = 0; i < 300; ++i) {
        twoByte += "\xC3\xA9";
        fourByte += "\xF0\x9F\x98\x80";
    }
    EXPECT_EQ(DbReader::CellText(twoByte.data(), twoByte.size()),
              wxString(wxUniChar(0xE9), 256) + ellipsis);
    const wxString emoji = DbReader::CellText(fourByte.data(), fourByte.size());
    EXPECT_TRUE(emoji.EndsWith(ellipsis));
    EXPECT_EQ(emoji.utf8_str().length(), 256 * 4 + 3);
}
