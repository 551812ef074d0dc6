#include "TavrelFrame.h"

#include "SettingsStore.h"

TavrelFrame::TavrelFrame(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, "Tavrel", wxDefaultPosition, wxSize(800, 600))
{
    SetMinSize(wxSize(640, 480));
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        g_windowPosition->Save("MainFrame", this);
        Destroy();
    });
}

TavrelFrame::~TavrelFrame() = default;

void TavrelFrame::LoadRecentFiles()
{
}

bool TavrelFrame::OpenFile(const wxString& path)
{
    SetTitle(path);
    return true;
}
