// The database viewer side window: listing, showing rows, awkward names,
// the row limit, errors, export, closing, and never writing the file.
#include "CDbEditorDlg.h"
#include "DbFixtures.h"
#include "SideWindowTest.h"

#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>
#include <wx/wxsqlite3.h>

#include <vector>

using namespace TestSupport;
using DbFixtures::Find;
using DbFixtures::MakeDatabase;
using DbFixtures::Select;

namespace
{
// Names that break an unquoted query, and one that would run a second
// statement if it were pasted into the SQL text.
const char* const kOddTable = "odd \"quoted\" name";
const char* const kSemicolonTable = "x; DROP TABLE plain; --";
const char* const kSpacedView = "my view";

class DbEditorTest : public SideWindowTest
{
protected:
    void SetUp() override
    {
        SideWindowTest::SetUp();
        database = dir.File("fixture.sqlite");
        MakeDatabase(database,
                     {"CREATE TABLE plain (id INTEGER, name TEXT)",
                      "INSERT INTO plain VALUES (1, 'one'), (2, NULL), (NULL, 'three')",
                      "CREATE TABLE \"odd \"\"quoted\"\" name\" (\"a b\" TEXT)",
                      "INSERT INTO \"odd \"\"quoted\"\" name\" VALUES ('odd row')",
                      "CREATE TABLE \"x; DROP TABLE plain; --\" (v INTEGER)",
                      "INSERT INTO \"x; DROP TABLE plain; --\" VALUES (7), (8)",
                      "CREATE TABLE empty (c1 TEXT, c2 TEXT)",
                      "CREATE VIEW \"my view\" AS SELECT name, id FROM plain WHERE id IS NOT NULL",
                      "CREATE TABLE gone (x)",
                      "CREATE VIEW broken AS SELECT x FROM gone",
                      "DROP TABLE gone"});
    }

    // Texts of the children of `parent`, in order.
    static std::vector<wxString> Children(wxTreeCtrl* tree, const wxTreeItemId& parent)
    {
        std::vector<wxString> texts;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk();
             c = tree->GetNextChild(parent, cookie))
            texts.push_back(tree->GetItemText(c));
        return texts;
    }

    // The grid as rows of cells, the column labels first.
    static std::vector<std::vector<wxString>> Contents(wxGrid* grid)
    {
        std::vector<std::vector<wxString>> rows(1);
        for (int c = 0; c < grid->GetNumberCols(); ++c)
            rows[0].push_back(grid->GetColLabelValue(c));
        for (int r = 0; r < grid->GetNumberRows(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < grid->GetNumberCols(); ++c)
                rows.back().push_back(grid->GetCellValue(r, c));
        }
        return rows;
    }

    wxString database;
};

using Rows = std::vector<std::vector<wxString>>;
}

TEST_F(DbEditorTest, ListsTablesAndViewsAndShowsEachOnesRows)
{
    const FileStamp before = StampOf(database);
    {
        CDbEditorDlg viewer(frame);
        EXPECT_EQ(viewer.GetTitle(), "Database Editor");
        ASSERT_TRUE(viewer.LoadFile(database, "fixture.sqlite"));
        EXPECT_EQ(viewer.GetTitle(), "fixture.sqlite");
        viewer.Show();
        Pump();

        wxTreeCtrl* tree = viewer.GetTree();
        const wxTreeItemId root = tree->GetRootItem();
        EXPECT_EQ(tree->GetItemText(root), "Database");
        EXPECT_EQ(Children(tree, root), (std::vector<wxString>{"Tables", "Views"}));
        EXPECT_EQ(Children(tree, Find(tree, root, "Tables")),
                  (std::vector<wxString>{"empty", kOddTable, "plain", kSemicolonTable}));
        EXPECT_EQ(Children(tree, Find(tree, root, "Views")),
                  (std::vector<wxString>{"broken", kSpacedView}));
        EXPECT_TRUE(tree->IsExpanded(Find(tree, root, "Tables")));

        const struct
        {
            const char* name;
            Rows rows;
        } cases[] = {
            {"plain", {{"id", "name"}, {"1", "one"}, {"2", ""}, {"", "three"}}},
            {kOddTable, {{"a b"}, {"odd row"}}},
            {kSemicolonTable, {{"v"}, {"7"}, {"8"}}},
            {kSpacedView, {{"name", "id"}, {"one", "1"}, {"", "2"}}},
            {"empty", {{"c1", "c2"}}},
            {"plain", {{"id", "name"}, {"1", "one"}, {"2", ""}, {"", "three"}}},
        };
        for (const auto& c : cases) {
            Select(viewer, c.name);
            EXPECT_EQ(Contents(viewer.GetGrid()), c.rows) << c.name;
        }

        // Group items and the root leave the grid as it is.
        for (const char* group : {"Tables", "Views", "Database"}) {
            Select(viewer, group);
            EXPECT_EQ(Contents(viewer.GetGrid()), cases[0].rows) << group;
        }
    }
    EXPECT_EQ(StampOf(database), before);
}

TEST_F(DbEditorTest, UnreadableViewReportsDatabaseErrorAndStaysUsable)
{
    CDbEditorDlg viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(database, ""));
    viewer.Show();
    Select(viewer, "plain");

    Dialogs().ExpectMessage(wxID_OK);
    Select(viewer, "broken");
    ASSERT_EQ(Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Dialogs().Shown()[0].title, "Database Error");
    EXPECT_TRUE(Dialogs().LastMessage().Contains("gone")) << Dialogs().LastMessage();
    EXPECT_EQ(viewer.GetGrid()->GetNumberRows(), 0);

    Select(viewer, "plain");
    EXPECT_EQ(viewer.GetGrid()->GetNumberRows(), 3);
}

TEST_F(DbEditorTest, ShowsAtMostTenThousandRowsWithANotice)
{
    const wxString big = dir.File("big.sqlite");
    MakeDatabase(big, {"CREATE TABLE over (i INTEGER)",
                       "INSERT INTO over " + DbFixtures::Numbers(10001),
                       "CREATE TABLE exact (i INTEGER)",
                       "INSERT INTO exact " + DbFixtures::Numbers(10000)});
    CDbEditorDlg viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(big, ""));
    viewer.Show();

    Dialogs().ExpectMessage(wxID_OK);
    Select(viewer, "over");
    EXPECT_EQ(Dialogs().LastMessage(),
              "The table contain more than 10000 rows, only show 10000 rows here.");
    EXPECT_EQ(viewer.GetGrid()->GetNumberRows(), 10000);
    EXPECT_EQ(viewer.GetGrid()->GetCellValue(9999, 0), "10000");
    // The grid stays inside the window and scrolls.
    EXPECT_LE(viewer.GetGrid()->GetSize().y, viewer.GetSplitter()->GetClientSize().y);

    Select(viewer, "exact");
    EXPECT_EQ(Dialogs().Shown().size(), 1u) << "no notice for exactly 10000 rows";
    EXPECT_EQ(viewer.GetGrid()->GetNumberRows(), 10000);
}

TEST_F(DbEditorTest, ColumnsFitTheirValuesAndMultiLineRowsGrow)
{
    const wxString notes = dir.File("notes.sqlite");
    MakeDatabase(notes, {"CREATE TABLE notes (short TEXT, long TEXT)",
                         "INSERT INTO notes VALUES ('a', 'one line'), "
                         "('b', 'first line' || char(10) || 'second line')"});
    CDbEditorDlg viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(notes, ""));
    viewer.Show();
    Select(viewer, "notes");
    wxGrid* grid = viewer.GetGrid();
    EXPECT_GT(grid->GetColSize(1), grid->GetColSize(0));
    EXPECT_GT(grid->GetRowSize(1), grid->GetRowSize(0));
}

TEST_F(DbEditorTest, FilesThatAreNoDatabaseFailToLoadWithAMessage)
{
    const wxString text = dir.File("notes.txt");
    WriteFile(text, "This is a plain text file and certainly not a database.\n");
    const FileStamp before = StampOf(text);

    const struct
    {
        const char* what;
        wxString path;
    } cases[] = {{"text file", text}, {"missing file", dir.File("missing.sqlite")}};
    for (const auto& c : cases) {
        CDbEditorDlg viewer(frame);
        Dialogs().ExpectMessage(wxID_OK);
        EXPECT_FALSE(viewer.LoadFile(c.path, "title")) << c.what;
        EXPECT_EQ(Dialogs().Shown().back().title, "Database Error") << c.what;
        EXPECT_FALSE(Dialogs().LastMessage().empty()) << c.what;
        EXPECT_EQ(viewer.GetTitle(), "title");
    }
    EXPECT_EQ(StampOf(text), before);
    EXPECT_FALSE(Exists(dir.File("missing.sqlite"))) << "opening must not create a database";
}

TEST_F(DbEditorTest, EmptyDatabaseShowsTheTwoEmptyGroupsExpanded)
{
    const wxString empty = dir.File("empty.sqlite");
    MakeDatabase(empty, {"PRAGMA user_version = 1"});
    CDbEditorDlg viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(empty, ""));
    wxTreeCtrl* tree = viewer.GetTree();
    EXPECT_EQ(Children(tree, tree->GetRootItem()), (std::vector<wxString>{"Tables", "Views"}));
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));
    EXPECT_EQ(tree->GetCount(), 3u);
}

TEST_F(DbEditorTest, ExportCopiesTheFile)
{
    CDbEditorDlg viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(database, "/some/folder/data.sqlite3"));
    Dialogs().ExpectDialog("export dialog", [&](wxDialog* d) {
        auto* files = static_cast<wxFileDialog*>(d);
        EXPECT_EQ(files->GetMessage(), "Export to");
        EXPECT_EQ(files->GetFilename(), "data.sqlite3");
        files->SetPath(dir.File("copy.sqlite3"));
        return wxID_OK;
    });
    wxCommandEvent exportCmd(wxEVT_MENU, wxID_SAVEAS);
    viewer.ProcessWindowEvent(exportCmd);
    EXPECT_EQ(ReadFile(dir.File("copy.sqlite3")), ReadFile(database));
}

TEST_F(DbEditorTest, QuitAndCloseEndTheModalRunAndTheSashIsPlaced)
{
    const FileStamp before = StampOf(database);
    {
        CDbEditorDlg viewer(frame);
        EXPECT_EQ(viewer.GetName(), "dbEditor");
        EXPECT_EQ(viewer.GetSize(), wxSize(711, 534));
        ASSERT_TRUE(viewer.LoadFile(database, ""));
        EXPECT_EQ(RunModal(viewer, [&] {
                      Pump();
                      EXPECT_EQ(viewer.GetSplitter()->GetSashPosition(), 237);
                      Select(viewer, "plain");
                      wxCommandEvent quit(wxEVT_MENU, wxID_CANCEL);
                      viewer.ProcessWindowEvent(quit);
                  }),
                  wxID_CANCEL);
        viewer.SetSize(600, 450);
    }
    {
        CDbEditorDlg viewer(frame);
        EXPECT_EQ(viewer.GetSize(), wxSize(600, 450)) << "size persists under dbEditor";
        ASSERT_TRUE(viewer.LoadFile(database, ""));
        EXPECT_EQ(RunModal(viewer, [&] { viewer.Close(); }), wxID_CANCEL);
    }
    EXPECT_EQ(StampOf(database), before);
}

TEST(DbEditorQuoting, IdentifiersAreQuotedWithInnerQuotesDoubled)
{
    EXPECT_EQ(DbReader::QuoteIdentifier("plain"), "\"plain\"");
    EXPECT_EQ(DbReader::QuoteIdentifier("a \"b\""), "\"a \"\"b\"\"\"");
    EXPECT_EQ(DbReader::QuoteIdentifier(""), "\"\"");
}
