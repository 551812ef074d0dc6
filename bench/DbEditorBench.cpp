// Showing a table in the database viewer: 1,000, 10,001 and 1,000,000 rows
// of 5 columns. The grid shows at most 10,000 rows and the viewer reads at
// most 10,001, so the two large tables must take about the same time. Then
// 2,000 rows of 68,000 characters each (136 MB of text), with the peak
// memory, beside the sqlite3 program reading the same table to /dev/null.
#include "BenchTiming.h"
#include "BenchToolkit.h"
#include "CDbEditorDlg.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/wxsqlite3.h>

#include <cstdio>
#include <cstdlib>

using BenchTiming::PeakRise;
using BenchTiming::Seconds;

namespace
{
// Answers the row-limit notice, so the benchmark runs unattended.
class AnswerOk : public wxModalDialogHook
{
protected:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};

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
    AnswerOk answer;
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
