#pragma once
// Real keyboard input for window tests: the keys travel through the X server
// (XTest) and the toolkit's own key handling, as a user's keys do, so a
// control that swallows a shortcut before the window's menus or accelerators
// see it fails the test. Calling a handler directly would hide that.
#include <wx/defs.h>

#include <functional>

class wxPoint;
class wxWindow;

namespace TestSupport
{
// Processes events until `done` holds or about `ms` milliseconds passed;
// returns done(). Simulated input arrives asynchronously.
bool WaitFor(const std::function<bool()>& done, int ms = 1000);

// Raises the window that holds `target`, gives `target` the keyboard focus
// and waits until it has it. False (after a test failure) when it never did.
bool FocusForKeys(wxWindow* target);

// Presses `key` (a wxKeyCode or an upper-case letter) with `modifiers`
// (wxMOD_CONTROL, wxMOD_SHIFT, ...) on `target`, which receives the focus
// first, then processes events until `done` holds (when given) or a short
// while passed. Returns done() when given, else whether the focus was taken.
bool PressKey(wxWindow* target, int key, int modifiers = wxMOD_NONE,
              const std::function<bool()>& done = {});

// Clicks the left mouse button at `point`, in `target`'s client
// coordinates, after raising the window that holds it, then processes
// events until `done` holds (when given) or a short while passed. Returns
// done() when given, else true.
bool ClickAt(wxWindow* target, const wxPoint& point, const std::function<bool()>& done = {});

// Types `text` (UTF-8) into `target`, which receives the focus first. The
// virtual display's keyboard has keys for ASCII only: a Latin-1 character
// beyond it (é, Ü) is given a free key of its own first, as a user's
// keyboard layout has one, and then typed through the toolkit as any key.
void TypeText(wxWindow* target, const char* text);
}
