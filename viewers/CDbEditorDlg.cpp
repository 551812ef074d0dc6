#include "CDbEditorDlg.h"

#include "DbGridFill.h"
#include "SideWindow.h"
#include "UserMessage.h"

#include <wx/grid.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/progdlg.h>
#include <wx/treectrl.h>

namespace
{
void ShowDatabaseError(const wxString& reason)
{
    UserMessage::Show(reason, _("Database Error"));
}

// The keys with which the grid moves its cursor or selects.
bool MovesOrSelects(int key)
{
    switch (key) {
    case WXK_LEFT: case WXK_RIGHT: case WXK_UP: case WXK_DOWN:
    case WXK_HOME: case WXK_END: case WXK_PAGEUP: case WXK_PAGEDOWN:
    case WXK_NUMPAD_LEFT: case WXK_NUMPAD_RIGHT: case WXK_NUMPAD_UP: case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_HOME: case WXK_NUMPAD_END: case WXK_NUMPAD_PAGEUP: case WXK_NUMPAD_PAGEDOWN:
    case WXK_SPACE: case WXK_NUMPAD_SPACE:
        return true;
    default:
        return false;
    }
}
}

// The progress display of a query that takes a while: a dialog with Cancel
// that keeps the windows drawn and answering while SQLite works. Cancel and
// Escape stop the query; Ctrl+Q stops it and closes the viewer.
class CDbEditorDlg::QueryProgress : public DbQueryObserver
{
public:
    // Quick queries finish without a dialog flashing up.
    static constexpr double kDelaySeconds = 0.4;

    explicit QueryProgress(wxWindow& owner) : m_owner(owner) {}

    // Starts a query described by `what`.
    void Begin(const wxString& what)
    {
        m_what = what;
        m_quit = false;
    }
    bool QuitRequested() const { return m_quit; }

    bool KeepGoing(double elapsedSeconds) override
    {
        if (elapsedSeconds < kDelaySeconds)
            return true;
        if (!m_dialog) {
            // Application-modal: while it runs, no other window takes input,
            // so nothing can start a second query on the connection.
            m_dialog = std::make_unique<wxProgressDialog>(
                "Database Editor", m_what, 100, &m_owner,
                wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
            m_dialog->Bind(wxEVT_CHAR_HOOK, &QueryProgress::OnKey, this);
        }
        return m_dialog->Pulse() && !m_quit;
    }

    void Finished() override { m_dialog.reset(); }

private:
    void OnKey(wxKeyEvent& event)
    {
        if (event.GetModifiers() == wxMOD_CONTROL && event.GetKeyCode() == 'Q')
            m_quit = true;
        else
            event.Skip();
    }

    wxWindow& m_owner;
    wxString m_what;
    bool m_quit = false;
    std::unique_ptr<wxProgressDialog> m_dialog;
};

CDbEditorDlg::CDbEditorDlg(wxWindow* parent)
    : dbEditorDlg(parent, wxID_ANY, "Database Editor", wxDefaultPosition, wxSize(711, 534),
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_progress(std::make_unique<QueryProgress>(*this))
{
    SideWindow::SetUpViewer(*this, "dbEditor");
    m_db.SetObserver(m_progress.get());
    // Bound on the grid, this sees its keys before the grid's own handling.
    m_grid->Bind(wxEVT_KEY_DOWN, &CDbEditorDlg::OnGridKey, this);
}

CDbEditorDlg::~CDbEditorDlg()
{
    // The position is saved on the destroy event, which must come while this
    // is still a whole top-level window, not from a base destructor.
    SendDestroyEvent();
    m_db.Close();
}

bool CDbEditorDlg::LoadFile(const wxString& path, const wxString& title)
{
    m_path = path;
    m_title = title;
    SetTitle(m_title);

    m_progress->Begin(_("Reading the database..."));
    std::vector<wxString> tables, views;
    wxString error;
    if (!m_db.Open(path, error) || !m_db.ReadNames("table", tables, error) ||
        !m_db.ReadNames("view", views, error)) {
        m_db.Close();
        if (!m_progress->QuitRequested())
            ShowDatabaseError(error);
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
    m_grid->BeginBatch();
    // The rows are gathered beside the grid, which shows the table before
    // until they replace it.
    DbGridFill fill(kMaxCells, kMaxTextBytes);
    const auto addColumns = [&](const std::vector<wxString>& labels) { fill.AddColumns(labels); };
    const auto addRow = [&](const std::vector<wxString>& cells) { return fill.AddRow(cells); };

    m_progress->Begin(wxString::Format(_("Reading \"%s\"..."), name));
    bool truncated = false;
    wxString error;
    const bool ok = m_db.ReadRows(name, kMaxRows, addColumns, addRow, truncated, error);
    // After a failure too: the grid shows what was read until then.
    fill.Show(*m_grid, kMaxColumnWidth);
    if (ok) {
        if (fill.IsFull())
            UserMessage::Show(
                wxString::Format(_("The table is too large to show whole: only its first %d "
                                   "rows are shown here."),
                                 fill.Rows()),
                "Message");
        else if (truncated)
            UserMessage::Show(
                _("The table contain more than 10000 rows, only show 10000 rows here."),
                "Message");
    } else if (!m_progress->QuitRequested()) {
        ShowDatabaseError(error);
    }

    m_grid->EndBatch();
    m_gridPanel->Layout();
    if (m_progress->QuitRequested())
        SideWindow::Close(*this);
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

void CDbEditorDlg::OnGridKey(wxKeyEvent& event)
{
    // On a grid without rows or without columns (an empty table, or none
    // chosen yet) the toolkit's grid asserts at Ctrl+Down and Shift+Space,
    // which look for a cell that is not there, and at Ctrl+Left and Ctrl+Up
    // it searches for one without end. Nothing is there to move to.
    if ((m_grid->GetNumberRows() == 0 || m_grid->GetNumberCols() == 0) &&
        MovesOrSelects(event.GetKeyCode()))
        return;
    event.Skip();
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
