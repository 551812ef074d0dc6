#pragma once
// What the side windows share: closing without tearing down a running modal
// loop, and exporting the shown file under a new name.
#include <wx/string.h>

class wxDialog;
class wxToolBar;
class wxWindow;

namespace SideWindow
{
// Ends the modal run when the window runs modally, else hides it. Whoever
// opened the window destroys it afterwards; destroying it from inside its own
// modal loop would delete it while the loop still runs.
void Close(wxDialog& window);

// What every viewer does once built: names itself `name` for position
// persistence, restores its last position, and binds Ctrl+E to Export and
// Ctrl+Q to Quit.
void SetUpViewer(wxDialog& window, const wxString& name);

// The toolbar of the viewers: "Export" and "Quit" with a separator between
// them, with the given tooltips; realised.
wxToolBar* CreateExportQuitToolBar(wxWindow* parent, const wxString& exportHelp,
                                   const wxString& quitHelp);

// The file name Export proposes: the title after its last backslash or, when
// it has none, after its last slash.
wxString DefaultExportName(const wxString& title);

// Asks for a target in the "Export to" dialog and copies `source` there
// byte for byte. A failed copy is reported to the user. Returns true when the
// target holds the file's bytes afterwards.
bool ExportCopy(wxWindow* parent, const wxString& source, const wxString& title);
}
