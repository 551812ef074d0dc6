#include "imageViewerDialog.h"

#include "SideWindow.h"
#include "wndImageViewer.h"


imageViewerDialog::imageViewerDialog(wxWindow* parent)
    : imgViewerDlg(parent, wxID_ANY, "Image Viewer", wxDefaultPosition, wxSize(711, 558),
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    SideWindow::SetUpViewer(*this, "imageViewer");
}

imageViewerDialog::~imageViewerDialog()
{
    // The position is saved on the destroy event, which must come while this
    // is still a whole top-level window, not from a base destructor.
    SendDestroyEvent();
}

bool imageViewerDialog::LoadFile(const wxString& path, const wxString& title)
{
    m_title = title;
    m_path = path;
    SetTitle(m_title);
    return m_viewer->LoadImage(path);
}

void imageViewerDialog::OnClose(wxCloseEvent&)
{
    SideWindow::Close(*this);
}

void imageViewerDialog::OnQuit(wxCommandEvent&)
{
    SideWindow::Close(*this);
}

void imageViewerDialog::OnExport(wxCommandEvent&)
{
    SideWindow::ExportCopy(this, m_path, m_title);
}
