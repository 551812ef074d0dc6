#pragma once
// Modeless windows opened from a window that runs a modal loop.
class wxTopLevelWindow;

namespace ModelessWindow
{
// On GTK a modal window grabs the input of its window group: a modeless
// window opened from it (a find dialog) gets no keyboard input, and its keys
// land in the modal window instead. A window group of its own frees `window`
// from that grab; the modal window keeps its own input as before.
void TakeOwnInput(wxTopLevelWindow* window);
}
