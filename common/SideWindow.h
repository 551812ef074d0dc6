#pragma once
// The one way a side window (hex editor, text editor, image viewer, database
// viewer, nested property-list editor) is set up and ends. The opener
// constructs it, loads it, runs ShowModal and destroys it when that returns;
// the window itself only ever ends its modal run.
#include <wx/accel.h>
#include <wx/string.h>

#include <functional>
#include <initializer_list>

class wxCloseEvent;
class wxDialog;
class wxToolBar;
class wxWindow;

namespace SideWindow
{
// Names the window `name`, restores the position and size it had when it was
// last closed (the toolkit's window persistence keeps them under that name)
// and installs `keys` as its accelerators. The window's own destructor must
// call SendDestroyEvent(): the position is saved on that event, which has to
// come while the window is still whole.
void SetUp(wxDialog& window, const wxString& name, std::initializer_list<wxAcceleratorEntry> keys);

// SetUp for a viewer: Ctrl+E exports, Ctrl+Q quits.
void SetUpViewer(wxDialog& window, const wxString& name);

// Ends the modal run when the window runs modally, else hides it. Whoever
// opened the window destroys it afterwards; destroying it from inside its own
// modal loop would delete it while the loop still runs.
void Close(wxDialog& window);

// The close steps of a window that edits a file: when `modified`, asks "The
// file has changed..." under `caption`; Yes runs `save`. The window closes
// unless the user chose Cancel or the save failed (the edits stay for another
// try). With `event` (the window's close event), a window kept open vetoes
// it. True when the window closed.
bool CloseAfterAsking(wxDialog& window, bool modified, const wxString& caption,
                      const std::function<bool()>& save, wxCloseEvent* event = nullptr);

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
