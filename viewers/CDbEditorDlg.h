#pragma once
// The database viewer side window: lists the tables and views of a SQLite
// file and shows the rows of the one selected. The file is opened read-only
// and never changed; every query is bounded and can be cancelled.
#include "DbReader.h"
#include "dbEditorDlg.h"

#include <memory>

class CDbEditorDlg : public dbEditorDlg
{
public:
    // The grid shows at most this many rows of a table or view.
    static constexpr int kMaxRows = 10000;
    // Nor more cells (rows times columns), nor more bytes of values (UTF-8)
    // in all, than these; a table cut short by them says so, as one cut at
    // kMaxRows does. The grid then holds some 12 MB whatever the table.
    static constexpr long long kMaxCells = 500000;
    static constexpr long long kMaxTextBytes = 8000000;
    // Auto-sizing makes no column wider than this, in pixels; the user can
    // still drag it wider.
    static constexpr int kMaxColumnWidth = 320;

    explicit CDbEditorDlg(wxWindow* parent);
    ~CDbEditorDlg() override;

    // Opens the database at `path` and lists its tables and views; `title`
    // becomes the caption. False, after a "Database Error" message, when the
    // file cannot be opened or read as a database.
    bool LoadFile(const wxString& path, const wxString& title);

    // Fills the grid with the columns and rows of the table or view `name`.
    // Returns false after showing a "Database Error" when it cannot be read
    // or its query was stopped.
    bool ShowTable(const wxString& name);

    // The connection, with its query limits and observer (the window's
    // progress display unless replaced).
    DbReader& GetReader() { return m_db; }

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnExport(wxCommandEvent& event) override;
    void OnQuit(wxCommandEvent& event) override;
    void OnTreeSelChanged(wxTreeEvent& event) override;

private:
    class QueryProgress;

    void OnGridKey(wxKeyEvent& event);

    wxString m_path;
    wxString m_title;
    std::unique_ptr<QueryProgress> m_progress;
    DbReader m_db;
};
