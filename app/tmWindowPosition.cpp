/*
 * Keeps window geometry in g_config's "/Settings" group: an "x;y;width;height" string under the
 * window's name, a yes/no flag under the name plus "Maxmized", and the screen size under "SCREEN".
 * The constructor loads the stored screen size. Save writes the rectangle together with the
 * current screen. Restore reads the rectangle back through ReadRect, which drops it when the
 * screen size has changed and it no longer fits. Each method sets the group path itself.
 */
#include "tmWindowPosition.h"

#include "SettingsStore.h"

#include <wx/settings.h>
#include <wx/tokenzr.h>
#include <wx/toplevel.h>

namespace
{
const char* const kGroup = "/Settings";

wxSize ScreenSize()
{
    return wxSize(wxSystemSettings::GetMetric(wxSYS_SCREEN_X),
                  wxSystemSettings::GetMetric(wxSYS_SCREEN_Y));
}

int ParseField(const wxArrayString& pieces, size_t index)
{
    long value = -1;
    // Missing, non-numeric or out-of-int-range fields all become -1.
    if (index >= pieces.size() || !pieces[index].ToLong(&value) || value < INT_MIN ||
        value > INT_MAX)
        return -1;
    return static_cast<int>(value);
}
}

tmWindowPosition::tmWindowPosition()
{
    const wxSize screen = ScreenSize();
    wxRect rect(0, 0, screen.x, screen.y);
    // With nothing stored, rect keeps the current screen size, so ReadRect finds no change later.
    ReadRect("SCREEN", rect);
    m_screenWidth = rect.width;
    m_screenHeight = rect.height;
}

bool tmWindowPosition::ReadRect(const wxString& name, wxRect& rect)
{
    g_config->SetPath(kGroup);
    wxString value;
    if (!g_config->Read(name, &value))
        return false;

    const wxArrayString pieces = wxSplit(value, ';', '\0');
    rect = wxRect(ParseField(pieces, 0), ParseField(pieces, 1), ParseField(pieces, 2),
                  ParseField(pieces, 3));
    // The screen entry returns before the comparison, which during construction would run against
    // sizes still zero.
    if (name == "SCREEN")
        return true;

    const wxSize screen = ScreenSize();
    if (screen.x == m_screenWidth && screen.y == m_screenHeight)
        return true;
    // The screen changed: only a rectangle that still lies wholly on it is used.
    const wxRect onScreen(0, 0, screen.x, screen.y);
    // Computed in long so x + width cannot overflow int. With a stored 1920x1080 and now 1280x720,
    // rect 100;100;800;600 gives right 899 and bottom 699 and is kept; x 1000 gives right 1799 and
    // is refused.
    const long right = static_cast<long>(rect.x) + rect.width - 1;
    const long bottom = static_cast<long>(rect.y) + rect.height - 1;
    return onScreen.Contains(rect.x, rect.y) && right >= 0 && bottom >= 0 &&
           right < screen.x && bottom < screen.y;
}

bool tmWindowPosition::Restore(const wxString& name, wxTopLevelWindow* window)
{
    g_config->SetPath(kGroup);
    const wxString maximised = g_config->Read(name + "Maxmized", "no");
    if (maximised == "yes") {
        window->Maximize();
        return true;
    }
    wxRect rect(-1, -1, -1, -1);
    if (!ReadRect(name, rect))
        return false;
    // Position first, then size; -1 with wxSIZE_USE_EXISTING keeps the other pair unchanged.
    window->SetSize(rect.x, rect.y, -1, -1, wxSIZE_USE_EXISTING);
    window->SetSize(-1, -1, rect.width, rect.height, wxSIZE_USE_EXISTING);
    return true;
}

bool tmWindowPosition::Save(const wxString& name, wxTopLevelWindow* window)
{
    g_config->SetPath(kGroup);
    // The rectangle and screen size stored earlier stay as they were.
    if (window->IsMaximized()) {
        g_config->Write(name + "Maxmized", "yes");
        SettingsStore::Flush();
        return true;
    }
    g_config->Write(name + "Maxmized", "no");
    const wxPoint pos = window->GetPosition();
    const wxSize size = window->GetSize();
    WriteRect(name, pos.x, pos.y, size.x, size.y);
    // The next constructor reads this size for ReadRect's comparison.
    SaveScreen();
    SettingsStore::Flush();
    return true;
}

bool tmWindowPosition::WriteRect(const wxString& name, int x, int y, int width, int height)
{
    const wxString value = wxString::Format("%d;%d;%d;%d", x, y, width, height);
    g_config->SetPath(kGroup);
    return g_config->Write(name, value);
}

bool tmWindowPosition::SaveScreen()
{
    const wxSize screen = ScreenSize();
    return WriteRect("SCREEN", 0, 0, screen.x, screen.y);
}
