#pragma once
// Form of the image viewer: the toolbar and the drawing window. Each event
// goes to a virtual handler whose default lets it pass on.
#include <wx/dialog.h>

class wxToolBar;
class wndImageViewer;

class imgViewerDlg : public wxDialog
{
public:
    imgViewerDlg(wxWindow* parent, wxWindowID id = wxID_ANY,
                 const wxString& title = wxEmptyString,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxDEFAULT_DIALOG_STYLE);
    ~imgViewerDlg() override;

    wxToolBar* GetToolBar() const { return m_toolBar; }
    wndImageViewer* GetViewer() const { return m_viewer; }

protected:
    wxToolBar* m_toolBar = nullptr;
    wndImageViewer* m_viewer = nullptr;

    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnExport(wxCommandEvent& event) { event.Skip(); }
    virtual void OnQuit(wxCommandEvent& event) { event.Skip(); }
};
