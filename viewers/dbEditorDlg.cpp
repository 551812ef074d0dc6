/*
 * The constructor builds the database viewer form: a toolbar on top, then a splitter with the tree
 * panel on the left and the grid panel on the right. It binds the close event, the wxID_SAVEAS and
 * wxID_CANCEL menu commands and the tree's selection change to virtual handlers, and the
 * destructor unbinds each of them. A one-time idle handler places the sash once the splitter has
 * its real width.
 */
#include "dbEditorDlg.h"

#include "SideWindow.h"

#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

namespace
{
constexpr wxWindowID kTreeId = 1000;
constexpr wxWindowID kGridId = 1001;
}

dbEditorDlg::dbEditorDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                         const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    m_toolBar = SideWindow::CreateExportQuitToolBar(this, "Export current table/database.(CTRL+E)",
                                                    "Close Database Editor Window.(CTRL+Q)");
    mainSizer->Add(m_toolBar, 0, wxEXPAND, 5);

    auto* splitterSizer = new wxBoxSizer(wxHORIZONTAL);
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D,
                                      "splitter");
    // The idle handler bound here runs once and then unbinds itself.
    m_splitter->Connect(wxEVT_IDLE, wxIdleEventHandler(dbEditorDlg::OnSplitterIdle), nullptr,
                        this);

    m_treePanel = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL, "panel");
    auto* treeSizer = new wxBoxSizer(wxVERTICAL);
    m_treeCtrl = new wxTreeCtrl(m_treePanel, kTreeId, wxDefaultPosition, wxDefaultSize,
                                wxTR_DEFAULT_STYLE, wxDefaultValidator, "treeCtrl");
    // The controls grow to the size of their content (the grid's AutoSize does
    // so outright); a fixed minimum keeps the sizers from following them out of
    // the window, so the controls scroll instead.
    m_treeCtrl->SetMinSize(wxSize(50, 50));
    treeSizer->Add(m_treeCtrl, 1, wxEXPAND, 5);
    m_treePanel->SetSizer(treeSizer);
    m_treePanel->Layout();
    treeSizer->Fit(m_treePanel);

    m_gridPanel = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL, "panel");
    auto* gridSizer = new wxBoxSizer(wxVERTICAL);
    m_grid = new wxGrid(m_gridPanel, kGridId, wxDefaultPosition, wxDefaultSize, 0, "grid");
    // The grid starts with no rows or columns and cannot be edited or resized as a whole; only
    // single columns and rows can be dragged to a new size.
    m_grid->CreateGrid(0, 0);
    m_grid->EnableEditing(false);
    m_grid->EnableGridLines(true);
    m_grid->EnableDragGridSize(false);
    m_grid->SetMargins(0, 0);
    m_grid->EnableDragColMove(false);
    m_grid->EnableDragColSize(true);
    m_grid->SetColLabelSize(30);
    m_grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_grid->EnableDragRowSize(true);
    m_grid->SetRowLabelSize(80);
    m_grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    m_grid->SetMinSize(wxSize(50, 50));
    gridSizer->Add(m_grid, 1, wxEXPAND, 5);
    m_gridPanel->SetSizer(gridSizer);
    m_gridPanel->Layout();
    gridSizer->Fit(m_gridPanel);

    // The sash is placed 237 pixels from the left now, but the splitter has no real width yet, so
    // the idle handler places it again.
    m_splitter->SplitVertically(m_treePanel, m_gridPanel, kSashPosition);
    splitterSizer->Add(m_splitter, 1, wxEXPAND, 5);
    mainSizer->Add(splitterSizer, 1, wxEXPAND, 5);

    SetSizer(mainSizer);
    Layout();
    Centre(wxBOTH);

    // The handlers are virtual, so the member pointers bound here reach a derived class's
    // overrides.
    Connect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(dbEditorDlg::OnClose));
    Connect(wxID_SAVEAS, wxEVT_MENU, wxCommandEventHandler(dbEditorDlg::OnExport));
    Connect(wxID_CANCEL, wxEVT_MENU, wxCommandEventHandler(dbEditorDlg::OnQuit));
    m_treeCtrl->Connect(wxEVT_TREE_SEL_CHANGED, wxTreeEventHandler(dbEditorDlg::OnTreeSelChanged),
                        nullptr, this);
}

dbEditorDlg::~dbEditorDlg()
{
    // The tree and the splitter still exist here: child windows are destroyed by the base window
    // destructor, after this body.
    Disconnect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(dbEditorDlg::OnClose));
    Disconnect(wxID_SAVEAS, wxEVT_MENU, wxCommandEventHandler(dbEditorDlg::OnExport));
    Disconnect(wxID_CANCEL, wxEVT_MENU, wxCommandEventHandler(dbEditorDlg::OnQuit));
    m_treeCtrl->Disconnect(wxEVT_TREE_SEL_CHANGED,
                           wxTreeEventHandler(dbEditorDlg::OnTreeSelChanged), nullptr, this);
    m_splitter->Disconnect(wxEVT_IDLE, wxIdleEventHandler(dbEditorDlg::OnSplitterIdle), nullptr,
                           this);
}

void dbEditorDlg::OnTreeSelChanged(wxTreeEvent& event)
{
    // Skip lets the selection event go on to any other handler; a derived class overrides this.
    event.Skip();
}

void dbEditorDlg::OnSplitterIdle(wxIdleEvent& event)
{
    m_splitter->SetSashPosition(kSashPosition, true);
    // Unbinding stops the handler from running at later idle times, so a sash the user moves
    // afterwards stays where it is.
    m_splitter->Disconnect(wxEVT_IDLE, wxIdleEventHandler(dbEditorDlg::OnSplitterIdle), nullptr,
                           this);
    event.Skip();
}
