#pragma once
// Stores and restores a top-level window's rectangle and maximised state in
// g_config under the window's name, group "/Settings".
#include <wx/gdicmn.h>
#include <wx/object.h>
#include <wx/string.h>

class wxTopLevelWindow;

class tmWindowPosition : public wxObject
{
public:
    // Reads the screen size stored with the last saved position (or takes
    // the current one); leaves "/Settings" the current group of g_config.
    tmWindowPosition();

    bool Restore(const wxString& name, wxTopLevelWindow* window);
    bool Save(const wxString& name, wxTopLevelWindow* window);

    // "%d;%d;%d;%d" under `name`; fields that are missing or not whole
    // numbers read as -1. False when nothing is stored, or when the screen
    // changed since and the rectangle no longer fits on it.
    bool ReadRect(const wxString& name, wxRect& rect);
    bool WriteRect(const wxString& name, int x, int y, int width, int height);
    bool SaveScreen();

    int GetStoredScreenWidth() const { return m_screenWidth; }
    int GetStoredScreenHeight() const { return m_screenHeight; }

private:
    int m_screenWidth = 0;
    int m_screenHeight = 0;
};
