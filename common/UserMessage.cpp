#include "UserMessage.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <cstdio>

namespace UserMessage
{
bool HasDisplay()
{
    return wxTheApp != nullptr;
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

bool ConfirmSaveChanges(bool modified, const wxString& caption, const std::function<bool()>& save)
{
    if (!modified)
        return true;
    switch (Show(_("The file has changed.\nDo you want to save the changes?"), caption,
                 wxYES_NO | wxCANCEL | wxCENTRE)) {
    case wxYES:
        return save();
    case wxNO:
        return true;
    default:
        return false;
    }
}
}
