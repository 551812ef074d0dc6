#pragma once
// Messages for the user, as message boxes. Before the toolkit is up (no
// application object) the same text goes to standard error.
#include <wx/string.h>
#include <wx/defs.h>

#include <cstddef>
#include <functional>

class wxWindow;

namespace UserMessage
{
// Shows `text`, a control character in it other than a line end or a tab as
// an escape (the pieces of a file or a name it holds are quoted already; this
// is the last guard), and returns the message box's answer (wxOK, wxYES, wxNO or
// wxCANCEL). Without a display the text is written to standard error and the
// answer is wxOK, or wxCANCEL for a question.
int Show(const wxString& text, const wxString& caption = "Message",
         long style = wxOK | wxCENTRE, wxWindow* parent = nullptr);

// Asks `text` under `caption` with three buttons: `yes`, `no` and Cancel.
// Returns wxYES, wxNO or wxCANCEL (closing the box is Cancel). Without a
// display the text goes to standard error and the answer is wxCANCEL.
int Ask(const wxString& text, const wxString& caption, const wxString& yes, const wxString& no,
        wxWindow* parent = nullptr);

// The question every window asks before unsaved changes would go: "The file
// has changed.\nDo you want to save the changes?" under `caption`, with Yes,
// No and Cancel, asked only when `modified`. Yes runs `save`, which tells the
// user itself why it failed. True when the caller may go on: nothing was
// modified, No, or Yes and the save worked.
bool ConfirmSaveChanges(bool modified, const wxString& caption, const std::function<bool()>& save);

// True once the toolkit's GUI is up and message boxes can be shown.
bool HasDisplay();

// The most characters and lines of a text the user gave (a search text)
// that a message repeats.
constexpr std::size_t kShortenedChars = 60;
constexpr int kShortenedLines = 3;
// `text` as a message repeats it: a longer one is cut to its first
// kShortenedChars characters (the ellipsis "\u2026" that ends it included)
// or kShortenedLines lines, so that the box fits on the screen whatever was
// typed or pasted.
wxString Shortened(const wxString& text);
}
