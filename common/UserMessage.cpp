/*
 * Shows messages and questions as the toolkit's message boxes once an application object exists,
 * and otherwise prints them to standard error and answers as though cancelled. Every text passes
 * through ShownBytes::Message before either route. ConfirmSaveChanges builds on Show.
 */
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

namespace
{
// `text` as a box shows it; without a display it goes to standard error and
// the result is empty.
wxString ForTheBox(const wxString& text)
{
    const std::string shown = ShownBytes::Message(text.utf8_string());
    if (HasDisplay())
        return wxString::FromUTF8(shown);
    // Without a display the escaped text is printed here, so Show and Ask only pick the answer.
    std::fprintf(stderr, "%s\n", shown.c_str());
    std::fflush(stderr);
    return wxString();
}
}

int Show(const wxString& text, const wxString& caption, long style, wxWindow* parent)
{
    const wxString shown = ForTheBox(text);
    if (!HasDisplay())
        return (style & (wxYES_NO | wxCANCEL)) ? wxCANCEL : wxOK;
    return wxMessageBox(shown, caption, style, parent);
}

int Ask(const wxString& text, const wxString& caption, const wxString& yes, const wxString& no, wxWindow* parent)
{
    const wxString shown = ForTheBox(text);
    if (!HasDisplay())
        return wxCANCEL;
    wxMessageDialog box(parent, shown, caption, wxYES_NO | wxCANCEL | wxCENTRE | wxICON_QUESTION);
    box.SetYesNoCancelLabels(yes, no, _("Cancel"));
    switch (box.ShowModal()) {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    // Closing the box lands here as Cancel.
    default:
        return wxCANCEL;
    }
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
    // The cut leaves room for the ellipsis: a 61-character text keeps 59 characters plus "…", 60
    // in all.
    const std::size_t end = tooLong ? kShortenedChars - 1 : text.length();
    int lines = 1;
    for (std::size_t i = 0; i < end; ++i) {
        // A line ends with LF, CR or CR LF, and is cut before it.
        const wxUniChar c = text[i];
        // The CR of CR LF is passed over so that the LF counts the line once.
        if (c == '\r' && i + 1 < text.length() && text[i + 1] == '\n')
            continue;
        if ((c == '\n' || c == '\r') && ++lines > kShortenedLines)
            return text.Left(i > 0 && c == '\n' && text[i - 1] == '\r' ? i - 1 : i) + ellipsis;
    }
    return tooLong ? text.Left(end) + ellipsis : text;
}
}
