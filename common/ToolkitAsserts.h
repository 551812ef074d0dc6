#pragma once
// What a failed check inside the toolkit does in our programs. The toolkit
// as Debian builds it keeps its checks (wxASSERT) in release builds, and by
// default a failed one opens a box whose Stop ends the program at once,
// with every unsaved document in it; in a program without windows it writes
// the check's text to standard error as it is, control characters of file
// data included. Such a check says the toolkit was asked something it did
// not expect; the program can go on, and the user must not lose work for it.
//
// Here a failed check becomes one line on standard error, in the form every
// message of ours has (control characters and bytes that are no UTF-8 as
// escapes), and the same line goes to the toolkit's log at the status level,
// which never opens a box: the window program shows it in the main window's
// status line, and while the log is switched off (at start-up, while a side
// window is open) only standard error has it. Then the program goes on.
// Each place in the toolkit is reported once, and at most kMostPlaces
// places: a check that fails at every paint or in a loop of the toolkit's
// own cannot flood the terminal. A check that fails while one is being
// reported (in the log, say) is passed over, so a report never recurses.
#include <wx/debug.h>
#include <wx/string.h>

#include <string>

namespace ToolkitAsserts
{
constexpr int kMostPlaces = 20;

// Makes failed checks of the toolkit reported and passed over, as above;
// with `toLog` false only standard error gets the line (a program whose log
// would only print it there a second time). Returns the handler before.
wxAssertHandler_t ReportAndGoOn(bool toLog = true);

// The line, without its line end, that reports a failed check.
std::string Report(const wxString& file, int line, const wxString& function,
                   const wxString& condition, const wxString& message);
}
