// The database viewer side window: listing, showing rows, awkward names,
// the row limit, errors, export, closing, and never writing the file.
#include "CDbEditorDlg.h"
#include "DbFixtures.h"
#include "KeyInput.h"
#include "SideWindowTest.h"

#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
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

// Each test starts from a fresh fixture.sqlite in the test's directory; the frame, dir, Pump and
// Dialogs come from SideWindowTest.
class DbEditorTest : public SideWindowTest
{
protected:
    void SetUp() override
    {
        SideWindowTest::SetUp();
        database = dir.File("fixture.sqlite");
        // The fixture holds a table with NULLs in both columns, the two awkward names, a table
        // with columns but no rows, a view that reorders columns and drops the row whose id is
        // NULL, and a view named broken whose table gone is dropped after the view is made, so
        // reading the view fails while listing it still works.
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
        // Only the direct children are read, unlike Find, which searches every depth.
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
        // Row 0 is made up front for the column labels, so a table with no rows still yields one
        // row: {{"c1", "c2"}} for empty.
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
    // The stamp is taken before the viewer exists and compared after its scope ends, so anything
    // the viewer writes on load, browse or destruction shows up.
    const FileStamp before = StampOf(database);
    {
        CDbEditorDlg viewer(frame);
        EXPECT_EQ(viewer.GetTitle(), "Database Editor");
        // The second argument of LoadFile becomes the title; before loading the title is "Database
        // Editor".
        ASSERT_TRUE(viewer.LoadFile(database, "fixture.sqlite"));
        EXPECT_EQ(viewer.GetTitle(), "fixture.sqlite");
        viewer.Show();
        Pump();

        wxTreeCtrl* tree = viewer.GetTree();
        const wxTreeItemId root = tree->GetRootItem();
        EXPECT_EQ(tree->GetItemText(root), "Database");
        EXPECT_EQ(Children(tree, root), (std::vector<wxString>{"Tables", "Views"}));
        // Both groups list their items sorted by name: "empty" < "odd…" < "plain" < "x;…", and
        // "broken" < "my view".
        EXPECT_EQ(Children(tree, Find(tree, root, "Tables")),
                  (std::vector<wxString>{"empty", kOddTable, "plain", kSemicolonTable}));
        EXPECT_EQ(Children(tree, Find(tree, root, "Views")),
                  (std::vector<wxString>{"broken", kSpacedView}));
        EXPECT_TRUE(tree->IsExpanded(Find(tree, root, "Tables")));

        // NULL cells show as empty text, the view keeps its own column order (name, id), and plain
        // comes last again so switching back replaces the previous table's rows. The semicolon
        // table showing 7 and 8 while plain keeps its three rows shows that its name never ran as
        // a second statement.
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
        // Rows deleted through the grid (as it does before another table
        // replaces them) leave the others whole.
        viewer.GetGrid()->DeleteRows(1, 1);
        // Deleting row 1 of three leaves the rows for ids 1 and NULL, in order.
        EXPECT_EQ(Contents(viewer.GetGrid()), (Rows{{"id", "name"}, {"1", "one"}, {"", "three"}}));
    }
    // The file's stamp after the viewer is gone must equal the one taken before it was opened.
    EXPECT_EQ(StampOf(database), before);
}

TEST_F(DbEditorTest, UnreadableViewReportsDatabaseErrorAndStaysUsable)
{
    CDbEditorDlg viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(database, ""));
    viewer.Show();
    Select(viewer, "plain");

    // The queued answer closes the message box that the broken view raises, so selecting it does
    // not block.
    Dialogs().ExpectMessage(wxID_OK);
    Select(viewer, "broken");
    // Exactly one dialog is shown for the failed view, titled Database Error, and its text names
    // the missing table.
    ASSERT_EQ(Dialogs().Shown().size(), 1u);
    EXPECT_EQ(Dialogs().Shown()[0].title, "Database Error");
    EXPECT_TRUE(Dialogs().LastMessage().Contains("gone")) << Dialogs().LastMessage();
    // The failed view leaves the grid with no rows rather than the previous table's.
    EXPECT_EQ(viewer.GetGrid()->GetNumberRows(), 0);

    // The viewer still works after the error: plain shows its three rows again.
    Select(viewer, "plain");
    EXPECT_EQ(viewer.GetGrid()->GetNumberRows(), 3);
}

TEST_F(DbEditorTest, ShowsAtMostTenThousandRowsWithANotice)
{
    const wxString big = dir.File("big.sqlite");
    // over has one row more than the limit and exact has exactly the limit: 10001 and 10000 rows
    // of i counting from 1.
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
    // The last row shown is index 9999, which holds i = 10000, so the first 10000 rows are kept
    // and row 10001 is dropped.
    EXPECT_EQ(viewer.GetGrid()->GetNumberRows(), 10000);
    EXPECT_EQ(viewer.GetGrid()->GetCellValue(9999, 0), "10000");
    // The grid stays inside the window and scrolls.
    EXPECT_LE(viewer.GetGrid()->GetSize().y, viewer.GetSplitter()->GetClientSize().y);

    Select(viewer, "exact");
    // The count is still the single notice from over, so exactly 10000 rows raises none.
    EXPECT_EQ(Dialogs().Shown().size(), 1u) << "no notice for exactly 10000 rows";
    EXPECT_EQ(viewer.GetGrid()->GetNumberRows(), 10000);
}

TEST_F(DbEditorTest, ColumnsFitTheirValuesAndMultiLineRowsGrow)
{
    const wxString notes = dir.File("notes.sqlite");
    // The second row's long value holds a newline (char(10)), so that row must be taller and the
    // long column wider than the one-letter column.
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
        // Both a non-database file and a missing path make LoadFile return false with a Database
        // Error message, yet the title is still set.
        EXPECT_FALSE(viewer.LoadFile(c.path, "title")) << c.what;
        EXPECT_EQ(Dialogs().Shown().back().title, "Database Error") << c.what;
        EXPECT_FALSE(Dialogs().LastMessage().empty()) << c.what;
        EXPECT_EQ(viewer.GetTitle(), "title");
    }
    EXPECT_EQ(StampOf(text), before);
    // The missing path must still not exist afterwards, so opening is done without creating the
    // file.
    EXPECT_FALSE(Exists(dir.File("missing.sqlite"))) << "opening must not create a database";
}

TEST_F(DbEditorTest, EmptyDatabaseShowsTheTwoEmptyGroupsExpanded)
{
    const wxString empty = dir.File("empty.sqlite");
    // Setting user_version writes a database file with no tables or views.
    MakeDatabase(empty, {"PRAGMA user_version = 1"});
    CDbEditorDlg viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(empty, ""));
    wxTreeCtrl* tree = viewer.GetTree();
    EXPECT_EQ(Children(tree, tree->GetRootItem()), (std::vector<wxString>{"Tables", "Views"}));
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));
    // Three items: the root and the two empty groups.
    EXPECT_EQ(tree->GetCount(), 3u);
}

TEST_F(DbEditorTest, ExportCopiesTheFile)
{
    CDbEditorDlg viewer(frame);
    // Only the file name of the title path is offered as the export dialog's default name.
    ASSERT_TRUE(viewer.LoadFile(database, "/some/folder/data.sqlite3"));
    Dialogs().ExpectDialog("export dialog", [&](wxDialog* d) {
        auto* files = static_cast<wxFileDialog*>(d);
        EXPECT_EQ(files->GetMessage(), "Export to");
        EXPECT_EQ(files->GetFilename(), "data.sqlite3");
        // The handler picks the target path and answers OK, as the user would.
        files->SetPath(dir.File("copy.sqlite3"));
        return wxID_OK;
    });
    wxCommandEvent exportCmd(wxEVT_MENU, wxID_SAVEAS);
    viewer.ProcessWindowEvent(exportCmd);
    // The export is a byte-for-byte copy of the loaded database.
    EXPECT_EQ(ReadFile(dir.File("copy.sqlite3")), ReadFile(database));
}

TEST_F(DbEditorTest, QuitAndCloseEndTheModalRunAndTheSashIsPlaced)
{
    const FileStamp before = StampOf(database);
    {
        CDbEditorDlg viewer(frame);
        EXPECT_EQ(viewer.GetName(), "dbEditor");
        // Before any saved size exists the window opens at 711 x 534 and is named dbEditor.
        EXPECT_EQ(viewer.GetSize(), wxSize(711, 534));
        ASSERT_TRUE(viewer.LoadFile(database, ""));
        EXPECT_EQ(RunModal(viewer, [&] {
                      Pump();
                      // After the first pump the splitter's sash sits at 237.
                      EXPECT_EQ(viewer.GetSplitter()->GetSashPosition(), 237);
                      Select(viewer, "plain");
                      // The cancel menu command ends the modal run, which returns wxID_CANCEL.
                      wxCommandEvent quit(wxEVT_MENU, wxID_CANCEL);
                      viewer.ProcessWindowEvent(quit);
                  }),
                  wxID_CANCEL);
        // This size is set after the run, while the window still exists, and the next viewer opens
        // at it, so the size is stored under the window's name.
        viewer.SetSize(600, 450);
    }
    {
        CDbEditorDlg viewer(frame);
        EXPECT_EQ(viewer.GetSize(), wxSize(600, 450)) << "size persists under dbEditor";
        ASSERT_TRUE(viewer.LoadFile(database, ""));
        // Closing the window also ends the modal run with wxID_CANCEL.
        EXPECT_EQ(RunModal(viewer, [&] { viewer.Close(); }), wxID_CANCEL);
    }
    // Neither run changed the database file.
    EXPECT_EQ(StampOf(database), before);
}

namespace
{
// The viewer shown on a database of a big table and a small one, driven by
// real clicks and keys. The grid keeps a current cell and a selection across
// the tables it shows; the toolkit's grid asserts when either lies outside
// the table shown (any assert fails the test).
class DbEditorInputTest : public DbEditorTest
{
protected:
    // The input tables: big has 50 rows of (i, 2*i, "row i"), bigger has 60 rows, small has three,
    // and none has two columns and no rows.
    void SetUp() override
    {
        DbEditorTest::SetUp();
        tables = dir.File("tables.sqlite");
        MakeDatabase(tables, {"CREATE TABLE big (i INTEGER, twice INTEGER, label TEXT)",
                              "INSERT INTO big SELECT i, 2 * i, 'row ' || i FROM (" +
                                  DbFixtures::Numbers(50) + ")",
                              "CREATE TABLE bigger (i INTEGER, label TEXT)",
                              "INSERT INTO bigger SELECT i, 'line ' || i FROM (" +
                                  DbFixtures::Numbers(60) + ")",
                              "CREATE TABLE small (x TEXT)",
                              "INSERT INTO small VALUES ('a'), ('b'), ('c')",
                              "CREATE TABLE none (y TEXT, z TEXT)"});
        // The viewer is made with new because TearDown destroys it through Destroy, which only
        // deletes it once events are pumped.
        viewer = new CDbEditorDlg(frame);
        ASSERT_TRUE(viewer->LoadFile(tables, "tables.sqlite"));
        viewer->Show();
        Pump();
    }

    void TearDown() override
    {
        viewer->Destroy();
        // The pump lets the deferred deletion run before the base fixture tears down the frame.
        Pump();
        DbEditorTest::TearDown();
    }

    wxGrid* Grid() const { return viewer->GetGrid(); }

    // Clicks the table `name` in the tree and waits for its rows.
    void ClickTable(const wxString& name, int rows)
    {
        wxTreeCtrl* tree = viewer->GetTree();
        const wxTreeItemId item = Find(tree, tree->GetRootItem(), name);
        ASSERT_TRUE(item.IsOk()) << name;
        wxRect rect;
        ASSERT_TRUE(tree->GetBoundingRect(item, rect, true)) << name;
        EXPECT_TRUE(ClickAt(tree, rect.GetPosition() + rect.GetSize() / 2, [&] {
            return tree->GetItemText(tree->GetSelection()) == name &&
                   Grid()->GetNumberRows() == rows;
        })) << name;
    }

    // The centre of the cell (`row`, `col`) in the grid's drawing area.
    wxPoint CellCentre(int row, int col) const
    {
        // CellToRect gives unscrolled grid coordinates; CalcScrolledPosition turns them into the
        // grid window's own coordinates for the click.
        const wxRect rect = Grid()->CellToRect(row, col);
        return Grid()->CalcScrolledPosition(rect.GetPosition() + rect.GetSize() / 2);
    }

    // Clicks the cell (`row`, `col`), which is in sight.
    void ClickCell(int row, int col)
    {
        // The click counts only once the grid's current cell becomes (row, col).
        EXPECT_TRUE(ClickAt(Grid()->GetGridWindow(), CellCentre(row, col),
                            [&] { return Cursor() == Cell(row, col); }))
            << row << ", " << col;
    }

    wxGridCellCoords Cursor() const
    {
        return {Grid()->GetGridCursorRow(), Grid()->GetGridCursorCol()};
    }
    static wxGridCellCoords Cell(int row, int col) { return {row, col}; }

    // The current cell lies in the table shown, or there is none.
    void ExpectCursorInside() const
    {
        // When there is a current cell it must lie inside the shown table's rows and columns, and
        // no selection may be left over from an earlier table.
        const wxGridCellCoords at = Cursor();
        if (at == wxGridNoCellCoords)
            return;
        EXPECT_TRUE(at.GetRow() >= 0 && at.GetRow() < Grid()->GetNumberRows() &&
                    at.GetCol() >= 0 && at.GetCol() < Grid()->GetNumberCols())
            << "current cell " << at.GetRow() << ", " << at.GetCol() << " in "
            << Grid()->GetNumberRows() << " x " << Grid()->GetNumberCols();
        EXPECT_FALSE(Grid()->IsSelection());
    }

    wxString tables;
    CDbEditorDlg* viewer = nullptr;
};
}

TEST_F(DbEditorInputTest, ClickDeepInABigTableThenInASmallOne)
{
    ClickTable("big", 50);
    // Two clicks deep in big put the current cell at row 12 of 50, far outside the three rows of
    // small.
    ClickCell(7, 2);
    ClickCell(12, 1);
    // A block selected with Shift, to its far corner.
    wxUIActionSimulator sim;
    // Shift held while clicking extends a block from the current cell (12, 1) to (14, 2).
    sim.KeyDown(WXK_SHIFT);
    ClickAt(Grid()->GetGridWindow(), CellCentre(14, 2), [&] { return Grid()->IsSelection(); });
    sim.KeyUp(WXK_SHIFT);
    EXPECT_TRUE(Grid()->IsInSelection(14, 2));

    // Switching to small must not leave the cursor or the block from big pointing past small's
    // three rows.
    ClickTable("small", 3);
    ExpectCursorInside();
    ClickCell(1, 0);
    // Row 1 of small holds "b".
    EXPECT_EQ(Grid()->GetCellValue(Cursor()), "b");
    sim.KeyDown(WXK_SHIFT);
    // A Shift-click on row 2 selects rows 1 and 2 only, from the current cell, and leaves row 0
    // out.
    ClickAt(Grid()->GetGridWindow(), CellCentre(2, 0), [&] { return Grid()->IsSelection(); });
    sim.KeyUp(WXK_SHIFT);
    EXPECT_TRUE(Grid()->IsInSelection(1, 0) && Grid()->IsInSelection(2, 0));
    EXPECT_FALSE(Grid()->IsInSelection(0, 0));

    // An empty table, then back to big, with no leftover cell from small.
    ClickTable("none", 0);
    ExpectCursorInside();
    ClickTable("big", 50);
    ClickCell(9, 1);
    // Row 9 of big holds i = 10, so its twice column reads 20.
    EXPECT_EQ(Grid()->GetCellValue(Cursor()), "20");
}

TEST_F(DbEditorInputTest, KeysToTheLastCellOfABigTableThenASwitchByKeys)
{
    ClickTable("big", 50);
    ClickCell(0, 0);
    // Ctrl+End reaches the last cell of big: row 49, column 2.
    EXPECT_TRUE(PressKey(Grid(), WXK_END, wxMOD_CONTROL,
                         [&] { return Cursor() == Cell(49, 2); }));

    // Down in the tree goes from "big" to "bigger", "none" and "small".
    // Each is shown from its first row.
    wxTreeCtrl* tree = viewer->GetTree();
    // The tree is sorted, so Down from big visits bigger, none and small in turn.
    for (const char* name : {"bigger", "none", "small"}) {
        EXPECT_TRUE(PressKey(tree, WXK_DOWN, wxMOD_NONE,
                             [&] { return tree->GetItemText(tree->GetSelection()) == name; }))
            << name;
        ExpectCursorInside();
        // Each table starts scrolled to its top-left corner, not at big's last row.
        EXPECT_EQ(Grid()->GetViewStart(), wxPoint(0, 0)) << name;
    }
    ASSERT_EQ(Grid()->GetNumberRows(), 3);
    // These keys may not move the cursor, so no wait is given; the test only checks where it ends.
    for (const int key : {WXK_UP, WXK_LEFT, WXK_DOWN, WXK_END})
        PressKey(Grid(), key);
    ExpectCursorInside();
    EXPECT_EQ(Cursor(), Cell(1, 0));
    EXPECT_TRUE(PressKey(Grid(), WXK_HOME, wxMOD_CONTROL,
                         [&] { return Cursor() == Cell(0, 0); }));
}

// Before any table is chosen the grid has no cell, and an empty table has
// columns but no rows: the keys that move or select have nothing to go to.
TEST_F(DbEditorInputTest, KeysOnAGridWithoutCells)
{
    // An empty name means no table is clicked, so the first pass runs on the grid as loaded.
    for (const char* table : {"", "none"}) {
        SCOPED_TRACE(table);
        if (*table)
            ClickTable(table, 0);
        const struct
        {
            int key;
            int modifiers;
        } keys[] = {{WXK_DOWN, wxMOD_CONTROL}, {WXK_SPACE, wxMOD_SHIFT},
                    {WXK_SPACE, wxMOD_CONTROL}, {WXK_RIGHT, wxMOD_CONTROL},
                    {WXK_END, wxMOD_CONTROL},   {WXK_PAGEDOWN, wxMOD_NONE},
                    {WXK_UP, wxMOD_CONTROL},    {WXK_LEFT, wxMOD_CONTROL}};
        // These keys move or extend the selection; with no cells they must leave no current cell.
        for (const auto& k : keys)
            PressKey(Grid(), k.key, k.modifiers);
        EXPECT_EQ(Cursor(), wxGridNoCellCoords);
    }
    ClickTable("small", 3);
    // After an empty grid the keys work again: Ctrl+End in small reaches its last row, (2, 0).
    EXPECT_TRUE(PressKey(Grid(), WXK_END, wxMOD_CONTROL, [&] { return Cursor() == Cell(2, 0); }));
}

TEST(DbEditorQuoting, IdentifiersAreQuotedWithInnerQuotesDoubled)
{
    // The name is wrapped in double quotes and each inner double quote is doubled; an empty name
    // still gets the two quotes.
    EXPECT_EQ(DbReader::QuoteIdentifier("plain"), "\"plain\"");
    EXPECT_EQ(DbReader::QuoteIdentifier("a \"b\""), "\"a \"\"b\"\"\"");
    EXPECT_EQ(DbReader::QuoteIdentifier(""), "\"\"");
}
