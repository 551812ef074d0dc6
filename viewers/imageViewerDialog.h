#pragma once
// The image viewer side window: shows one image file fitted to the window and
// exports it under a new name. It never writes the file it shows.
#include "imgViewerDlg.h"

class imageViewerDialog : public imgViewerDlg
{
public:
    explicit imageViewerDialog(wxWindow* parent);
    ~imageViewerDialog() override;

    // Shows the image at `path` with `title` as the caption; false when the
    // file holds no image the toolkit can decode.
    bool LoadFile(const wxString& path, const wxString& title);

protected:
    void OnClose(wxCloseEvent& event) override;
    void OnExport(wxCommandEvent& event) override;
    void OnQuit(wxCommandEvent& event) override;

private:
    wxString m_title;
    wxString m_path;
};
