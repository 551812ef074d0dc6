#include "UserMessage.h"

#include "ShownBytes.h"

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
    const std::string shown = ShownBytes::Message(text.utf8_string());
    if (HasDisplay())
        return wxMessageBox(wxString::FromUTF8(shown), caption, style, parent);

    std::fprintf(stderr, "%s\n", shown.c_str());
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

wxString Shortened(const wxString& text)
{
    const wxString ellipsis(L"\u2026");
    const bool tooLong = text.length() > kShortenedChars;
    const std::size_t end = tooLong ? kShortenedChars - 1 : text.length();
    int lines = 1;
    for (std::size_t i = 0; i < end; ++i) {
        // A line ends with LF, CR or CR LF, and is cut before it.
        const wxUniChar c = text[i];
        if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n')
            continue;
        if ((c == '\n' || c == '\r') && ++lines > kShortenedLines)
            return text.Left(i > 0 && c == '\n' && text[i - 1] == '\r' ? i - 1 : i) + ellipsis;
    }
    return tooLong ? text.Left(end) + ellipsis : text;
}
}
