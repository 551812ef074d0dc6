#include "UserMessage.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include <cstdio>

namespace
{
bool g_console = false;
}

namespace UserMessage
{
void SetConsoleMode(bool console)
{
    g_console = console;
}

bool HasDisplay()
{
    return !g_console && wxTheApp != nullptr;
}

int Show(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    if (HasDisplay())
        return wxMessageBox(text, caption, style, parent);

    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::fprintf(stderr, "%s\n", utf8.data());
    std::fflush(stderr);
    return (style & (wxYES_NO | wxCANCEL)) ? wxCANCEL : wxOK;
}
}
