#pragma once
// The database viewer side window: lists the tables and views of a SQLite
// file and shows the rows of the one selected. The file is opened read-only
// and never changed.
#include "dbEditorDlg.h"

#include <wx/wxsqlite3.h>

class CDbEditorDlg : public dbEditorDlg
{
public:
    // The grid shows at most this many rows of a table or view.
    static constexpr int kMaxRows = 10000;

    explicit CDbEditorDlg(wxWindow* parent);
    ~CDbEditorDlg() override;

    // Opens the database at `path` and lists its tables and views; `title`
    // becomes the caption. False, after a "Database Error" message, when the
    // file cannot be opened or read as a database.
    bool LoadFile(const wxString& path, const wxString& title);

    // Fills the grid with the columns and rows of the table or view `name`.
    // Returns false after showing a "Database Error" when it cannot be read.
    bool ShowTable(const wxString& name);

    // `name` as an SQL identifier: in double quotes, inner quotes doubled.
    static wxString QuoteIdentifier(const wxString& name);

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnExport(wxCommandEvent& event) override;
    void OnQuit(wxCommandEvent& event) override;
    void OnTreeSelChanged(wxTreeEvent& event) override;

private:
    std::vector<wxString> ReadNames(const wxString& type);

    wxString m_path;
    wxString m_title;
    wxSQLite3Database m_db;
};
