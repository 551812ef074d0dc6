#pragma once
// Form of the database viewer: toolbar, and a splitter with the tree of
// tables and views on the left and the row grid on the right. Each event goes
// to a virtual handler whose default lets it pass on.
#include <wx/dialog.h>

class wxGrid;
class wxPanel;
class wxSplitterWindow;
class wxToolBar;
class wxTreeCtrl;
class wxTreeEvent;

class dbEditorDlg : public wxDialog
{
public:
    dbEditorDlg(wxWindow* parent, wxWindowID id = wxID_ANY,
                const wxString& title = wxEmptyString,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE);
    ~dbEditorDlg() override;

    wxTreeCtrl* GetTree() const { return m_treeCtrl; }
    wxGrid* GetGrid() const { return m_grid; }
    wxSplitterWindow* GetSplitter() const { return m_splitter; }

protected:
    static constexpr int kSashPosition = 237;

    wxToolBar* m_toolBar = nullptr;
    wxSplitterWindow* m_splitter = nullptr;
    wxPanel* m_treePanel = nullptr;
    wxTreeCtrl* m_treeCtrl = nullptr;
    wxPanel* m_gridPanel = nullptr;
    wxGrid* m_grid = nullptr;

    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnExport(wxCommandEvent& event) { event.Skip(); }
    virtual void OnQuit(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTreeSelChanged(wxTreeEvent& event);

    // The splitter knows its real width only once it is laid out: place the
    // sash at the first idle time, once.
    void OnSplitterIdle(wxIdleEvent& event);
};
