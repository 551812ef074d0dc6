/*
 * The constructor builds the image viewer form, a toolbar above a scrolled drawing window, and
 * binds the close event and the wxID_SAVEAS and wxID_CANCEL menu commands to virtual handlers, so
 * a derived class's overrides receive them; the destructor unbinds the same three.
 */
#include "imgViewerDlg.h"

#include "SideWindow.h"
#include "wndImageViewer.h"

#include <wx/sizer.h>
#include <wx/toolbar.h>

imgViewerDlg::imgViewerDlg(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    m_toolBar = SideWindow::CreateExportQuitToolBar(this, "Export current image file.(CTRL+E)",
                                                    "Close Image Viewer Window.(CTRL+Q)");
    mainSizer->Add(m_toolBar, 0, wxEXPAND, 5);

    auto* viewerSizer = new wxBoxSizer(wxHORIZONTAL);
    m_viewer = new wndImageViewer(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxHSCROLL | wxVSCROLL);
    // Scrolling moves 5 pixels per unit, and the sizer keeps a 5-pixel border around the viewer on
    // every side.
    m_viewer->SetScrollRate(5, 5);
    viewerSizer->Add(m_viewer, 1, wxALL | wxEXPAND, 5);
    mainSizer->Add(viewerSizer, 1, wxEXPAND, 5);

    SetSizer(mainSizer);
    Layout();
    Centre(wxBOTH);

    Connect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(imgViewerDlg::OnClose));
    Connect(wxID_SAVEAS, wxEVT_MENU, wxCommandEventHandler(imgViewerDlg::OnExport));
    Connect(wxID_CANCEL, wxEVT_MENU, wxCommandEventHandler(imgViewerDlg::OnQuit));
}

imgViewerDlg::~imgViewerDlg()
{
    Disconnect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(imgViewerDlg::OnClose));
    Disconnect(wxID_SAVEAS, wxEVT_MENU, wxCommandEventHandler(imgViewerDlg::OnExport));
    Disconnect(wxID_CANCEL, wxEVT_MENU, wxCommandEventHandler(imgViewerDlg::OnQuit));
}
