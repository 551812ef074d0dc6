// Showing a table in the database viewer: 1,000, 10,001 and 1,000,000 rows
// of 5 columns. The grid shows at most 10,000 rows and the viewer reads at
// most 10,001, so the two large tables must take about the same time.
#include "CDbEditorDlg.h"

#include "BenchToolkit.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace
{
double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
        MakeTable(db, "huge", 1000000);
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
