#pragma once
// Modeless windows opened from a window that runs a modal loop.
#include <wx/string.h>

class wxFindReplaceData;
class wxFindReplaceDialog;
class wxTopLevelWindow;
class wxWindow;

namespace ModelessWindow
{
// On GTK a modal window grabs the input of its window group: a modeless
// window opened from it (a find dialog) gets no keyboard input, and its keys
// land in the modal window instead. A window group of its own frees `window`
// from that grab; the modal window keeps its own input as before.
void TakeOwnInput(wxTopLevelWindow* window);

// Shows a modeless find dialog that searches `searched`: its requests
// (find, find next, replace, replace all, close) go to the handlers of
// `searched`, and it takes keys even when `searched` lies in a modal
// window. The dialog is a child of `searched` and goes with it.
wxFindReplaceDialog* ShowFindDialog(wxWindow* searched, wxFindReplaceData* data,
                                    const wxString& title, int style);
}
