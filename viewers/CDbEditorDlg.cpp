#include "CDbEditorDlg.h"

#include "SideWindow.h"
#include "UserMessage.h"

#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/treectrl.h>

namespace
{
void ShowDatabaseError(const wxSQLite3Exception& e)
{
    UserMessage::Show(e.GetMessage(), _("Database Error"));
}
}

CDbEditorDlg::CDbEditorDlg(wxWindow* parent)
    : dbEditorDlg(parent, wxID_ANY, "Database Editor", wxDefaultPosition, wxSize(711, 534),
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    SideWindow::SetUpViewer(*this, "dbEditor");
}

CDbEditorDlg::~CDbEditorDlg()
{
    // The position is saved on the destroy event, which must come while this
    // is still a whole top-level window, not from a base destructor.
    SendDestroyEvent();
    try {
        if (m_db.IsOpen())
            m_db.Close();
    } catch (const wxSQLite3Exception&) {
        // Nothing was written, so there is nothing to lose.
    }
}

wxString CDbEditorDlg::QuoteIdentifier(const wxString& name)
{
    wxString quoted = name;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

std::vector<wxString> CDbEditorDlg::ReadNames(const wxString& type)
{
    wxSQLite3Statement query =
        m_db.PrepareStatement("SELECT name FROM sqlite_master WHERE type=? ORDER BY name");
    query.Bind(1, type);
    wxSQLite3ResultSet rows = query.ExecuteQuery();
    std::vector<wxString> names;
    while (rows.NextRow())
        names.push_back(rows.GetString(0, wxEmptyString));
    return names;
}

bool CDbEditorDlg::LoadFile(const wxString& path, const wxString& title)
{
    m_path = path;
    m_title = title;
    SetTitle(m_title);

    std::vector<wxString> tables, views;
    try {
        // Read-only: viewing must never change the file, nor create one
        // where there was none.
        m_db.Open(path, wxEmptyString, WXSQLITE_OPEN_READONLY);
        if (!m_db.IsOpen())
            return false;
        tables = ReadNames("table");
        views = ReadNames("view");
    } catch (const wxSQLite3Exception& e) {
        ShowDatabaseError(e);
        return false;
    }

    const wxTreeItemId root = m_treeCtrl->AddRoot(_("Database"));
    const wxTreeItemId tableGroup = m_treeCtrl->AppendItem(root, _("Tables"));
    const wxTreeItemId viewGroup = m_treeCtrl->AppendItem(root, _("Views"));
    for (const wxString& name : tables)
        m_treeCtrl->AppendItem(tableGroup, name);
    for (const wxString& name : views)
        m_treeCtrl->AppendItem(viewGroup, name);
    m_treeCtrl->ExpandAll();
    return true;
}

bool CDbEditorDlg::ShowTable(const wxString& name)
{
    bool ok = true;
    m_grid->BeginBatch();
    if (m_grid->GetNumberRows() > 0)
        m_grid->DeleteRows(0, m_grid->GetNumberRows());
    if (m_grid->GetNumberCols() > 0)
        m_grid->DeleteCols(0, m_grid->GetNumberCols());

    try {
        // One prepared statement: a name read from the file is quoted as an
        // identifier, so it can neither break the query nor add statements.
        wxSQLite3Statement query = m_db.PrepareStatement("SELECT * FROM " + QuoteIdentifier(name));
        wxSQLite3ResultSet rows = query.ExecuteQuery();

        const int columns = rows.GetColumnCount();
        m_grid->AppendCols(columns);
        for (int c = 0; c < columns; ++c)
            m_grid->SetColLabelValue(c, rows.GetColumnName(c));

        // Read one row past the limit to learn whether there are more.
        std::vector<std::vector<wxString>> values;
        bool truncated = false;
        while (rows.NextRow()) {
            if (int(values.size()) == kMaxRows) {
                truncated = true;
                break;
            }
            std::vector<wxString> row(columns);
            for (int c = 0; c < columns; ++c)
                row[c] = rows.GetString(c, wxEmptyString);
            values.push_back(std::move(row));
        }
        if (truncated)
            UserMessage::Show(
                _("The table contain more than 10000 rows, only show 10000 rows here."),
                "Message");

        m_grid->AppendRows(int(values.size()));
        bool multiLine = false;
        for (int r = 0; r < int(values.size()); ++r)
            for (int c = 0; c < columns; ++c) {
                multiLine = multiLine || values[r][c].Contains("\n");
                m_grid->SetCellValue(r, c, values[r][c]);
            }
        // Measuring every row's height costs more than all the rest together
        // and changes nothing while each value is one line high.
        m_grid->AutoSizeColumns(false);
        if (multiLine)
            m_grid->AutoSizeRows(false);
    } catch (const wxSQLite3Exception& e) {
        ShowDatabaseError(e);
        ok = false;
    }

    m_grid->EndBatch();
    m_gridPanel->Layout();
    return ok;
}

void CDbEditorDlg::OnTreeSelChanged(wxTreeEvent& event)
{
    event.Skip();
    const wxTreeItemId item = event.GetItem();
    const wxTreeItemId root = m_treeCtrl->GetRootItem();
    if (!item.IsOk() || item == root || m_treeCtrl->GetItemParent(item) == root)
        return;
    ShowTable(m_treeCtrl->GetItemText(item));
}

void CDbEditorDlg::OnClose(wxCloseEvent&)
{
    SideWindow::Close(*this);
}

void CDbEditorDlg::OnQuit(wxCommandEvent&)
{
    SideWindow::Close(*this);
}

void CDbEditorDlg::OnExport(wxCommandEvent&)
{
    SideWindow::ExportCopy(this, m_path, m_title);
}
