#pragma once
// The main window. (Minimal for now: the full window with its menus, toolbar
// and notebook replaces this.)
#include <wx/frame.h>

class TavrelFrame : public wxFrame
{
public:
    explicit TavrelFrame(wxWindow* parent);
    ~TavrelFrame() override;

    void LoadRecentFiles();
    bool OpenFile(const wxString& path);
};
