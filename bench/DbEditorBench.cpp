// Showing a table in the database viewer: 1,000, 10,001 and 1,000,000 rows
// of 5 columns. The grid shows at most 10,000 rows and the viewer reads at
// most 10,001, so the two large tables must take about the same time. Then
// 2,000 rows of 68,000 characters each (136 MB of text), with the peak
// memory, beside the sqlite3 program reading the same table to /dev/null.
// Then two hostile views: 700 columns x 10,000 rows, timed until the window
// answers again, beside the second it may take; and 1,999 columns x 20,000
// rows of 256-character values, with the peak memory beside what the grid's
// bound on cells and text allows.
#include "BenchTiming.h"
#include "BenchToolkit.h"
#include "CDbEditorDlg.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/msgdlg.h>
#include <wx/wxsqlite3.h>

#include <cstdio>
#include <malloc.h>
#include <cstdlib>

using BenchTiming::PeakRise;
using BenchTiming::Seconds;

namespace
{
// A view of `columns` columns and `rows` rows, every value being `value`.
void MakeWideView(wxSQLite3Database& db, const wxString& name, int columns, int rows,
                  const wxString& value)
{
    wxString select;
    for (int c = 1; c <= columns; ++c)
        select += wxString::Format("%sv AS c%d", c > 1 ? ", " : "", c);
    db.ExecuteUpdate(wxString::Format(
        "CREATE VIEW %s AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < %d) SELECT %s FROM (SELECT %s AS v FROM n)",
        name, rows, select, value));
}

// Shows `table` and waits until the window has drawn it and answers events.
double ShowUntilAnswering(CDbEditorDlg& viewer, const wxString& table)
{
    return Seconds([&] {
        viewer.ShowTable(table);
        viewer.Update();
        wxYield();
    });
}

void MakeTable(wxSQLite3Database& db, const wxString& name, int rows)
{
    db.ExecuteUpdate("CREATE TABLE " + name +
                     " (id INTEGER, name TEXT, city TEXT, amount REAL, note TEXT)");
    db.ExecuteUpdate(wxString::Format(
        "INSERT INTO %s WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < %d) SELECT i, 'name ' || i, 'city ' || (i %% 97), i * 0.5, NULL FROM n",
        name, rows));
}
}

int main(int argc, char** argv)
{
    if (!BenchToolkit::Start(argc, argv))
        return 2;
    BenchToolkit::AnswerOk answer;
    answer.Register();

    const wxString path = wxFileName::CreateTempFileName("tavrel-dbbench");
    {
        wxSQLite3Database db;
        db.Open(path);
        db.Begin();
        MakeTable(db, "small", 1000);
        MakeTable(db, "capped", 10001);
        MakeTable(db, "huge", static_cast<int>(BenchTiming::Scaled(1000000, 20000)));
        db.ExecuteUpdate("CREATE TABLE notes (id INTEGER, body TEXT)");
        db.ExecuteUpdate("INSERT INTO notes WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                         "SELECT i + 1 FROM n WHERE i < 2000) SELECT i, hex(zeroblob(34000)) "
                         "FROM n");
        MakeWideView(db, "wide", 700, static_cast<int>(BenchTiming::Scaled(10000, 1000)),
                     "'value ' || i");
        MakeWideView(db, "hostile", 1999, static_cast<int>(BenchTiming::Scaled(20000, 1000)),
                     "hex(zeroblob(128))");
        db.Commit();
        db.Close();
    }

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    frame->Show();
    {
        CDbEditorDlg viewer(frame);
        double load = Seconds([&] { viewer.LoadFile(path, ""); });
        std::printf("LoadFile %8.1f ms\n", load * 1e3);
        viewer.Show();
        // First, while the process holds no freed memory it could reuse.
        double show = 0;
        const long long peak = PeakRise([&] { show = Seconds([&] { viewer.ShowTable("notes"); }); });
        std::printf("ShowTable notes  %8.1f ms  peak +%.0f MB  (2,000 values of 68,000 chars)\n",
                    show * 1e3, peak / 1e6);
        const wxString cli = "sqlite3 '" + path + "' 'SELECT * FROM notes' > /dev/null";
        const double peer = Seconds([&] { std::system(cli.utf8_str()); });
        std::printf("sqlite3 program  %8.1f ms  (the same rows to /dev/null)\n", peer * 1e3);
        BenchTiming::Row("Database viewer: a table of 2,000 values of 68,000 chars", show * 1e3,
                         "sqlite3 program, same rows to /dev/null", peer * 1e3, "ms");
        {
            // Memory freed by the table before goes back to the system first,
            // so that reusing it cannot hide this peak.
            viewer.ShowTable("small");
            malloc_trim(0);
            double hostile = 0;
            const long long rise =
                PeakRise([&] { hostile = ShowUntilAnswering(viewer, "hostile"); });
            const int shown = viewer.GetGrid()->GetNumberRows();
            // Where each value ends, and the values' text.
            const double bound = (8.0 * double(CDbEditorDlg::kMaxCells) +
                                  double(CDbEditorDlg::kMaxTextBytes)) / 1e6;
            std::printf("ShowTable hostile %7.1f ms  peak +%.0f MB  (%d x %d shown)\n",
                        hostile * 1e3, rise / 1e6, shown, viewer.GetGrid()->GetNumberCols());
            BenchTiming::Row("Database viewer: peak memory, a view of 1,999 columns of 256 chars",
                             rise / 1e6, "the grid's bound on cells and text", bound, "MB");

            bool truncated = false;
            wxString error;
            const double bare = Seconds([&] {
                viewer.GetReader().ReadRows(
                    "hostile", shown, [](const std::vector<wxString>&) {},
                    [](const std::vector<wxString>&) { return true; }, truncated, error);
            });
            BenchTiming::Row("Database viewer: the same view, until the window answers",
                             hostile * 1e3, "reading the rows shown, without the grid",
                             bare * 1e3, "ms");
        }
        {
            const double wide = ShowUntilAnswering(viewer, "wide");
            std::printf("ShowTable wide   %8.1f ms  (%d x %d shown)\n", wide * 1e3,
                        viewer.GetGrid()->GetNumberRows(), viewer.GetGrid()->GetNumberCols());
            BenchTiming::Row("Database viewer: a view of 700 columns, until the window answers",
                             wide * 1e3, "the second it may take", 1000, "ms");
        }
        for (const char* table : {"small", "capped", "huge"}) {
            const double show = Seconds([&] { viewer.ShowTable(table); });
            std::printf("ShowTable %-6s %8.1f ms  (%d grid rows)\n", table, show * 1e3,
                        viewer.GetGrid()->GetNumberRows());
        }
    }
    frame->Destroy();
    wxRemoveFile(path);
    answer.Unregister();
    wxEntryCleanup();
    return 0;
}
