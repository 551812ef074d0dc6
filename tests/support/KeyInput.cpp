#include "KeyInput.h"

#include "TestSupport.h"

#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>

namespace TestSupport
{
bool WaitFor(const std::function<bool()>& done, int ms)
{
    for (int waited = 0; !done() && waited < ms; waited += 10) {
        wxMilliSleep(10);
        Pump(1);
    }
    return done();
}

bool FocusForKeys(wxWindow* target)
{
    if (wxWindow* top = wxGetTopLevelParent(target))
        top->Raise();
    target->SetFocus();
    const bool focused = WaitFor([target] { return wxWindow::FindFocus() == target; });
    EXPECT_TRUE(focused) << "the window never received the keyboard focus";
    return focused;
}

bool PressKey(wxWindow* target, int key, int modifiers, const std::function<bool()>& done)
{
    if (!FocusForKeys(target))
        return false;
    wxUIActionSimulator sim;
    sim.Char(key, modifiers);
    if (done)
        return WaitFor(done);
    // Nothing to wait for: give the key time to travel and be handled.
    WaitFor([] { return false; }, 200);
    return true;
}

bool ClickAt(wxWindow* target, const wxPoint& point, const std::function<bool()>& done)
{
    if (wxWindow* top = wxGetTopLevelParent(target))
        top->Raise();
    Pump();
    wxUIActionSimulator sim;
    sim.MouseMove(target->ClientToScreen(point));
    sim.MouseClick();
    if (done)
        return WaitFor(done);
    WaitFor([] { return false; }, 200);
    return true;
}

namespace
{
// Binds the keysym of a Latin-1 character (the keysym is the code) to a key
// that has no symbols, on both levels, unless some key already gives it.
// The binding stays for the rest of the run: the toolkit reads the key
// mapping again when it changes and may translate a key press late.
bool GiveKeyTo(wxChar character)
{
    const KeySym symbol = static_cast<KeySym>(character);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool bound = XKeysymToKeycode(display, symbol) != 0;
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1,
                                      &perKey);
    for (int code = last; !bound && map && code >= first; --code) {
        const KeySym* symbols = map + (code - first) * perKey;
        if (std::all_of(symbols, symbols + perKey, [](KeySym s) { return s == NoSymbol; })) {
            KeySym both[2] = {symbol, symbol};
            XChangeKeyboardMapping(display, code, 2, both, 1);
            bound = true;
        }
    }
    if (map)
        XFree(map);
    XSync(display, False);
    XCloseDisplay(display);
    return bound;
}
}

void TypeText(wxWindow* target, const char* text)
{
    const wxString characters = wxString::FromUTF8(text);
    for (const wxUniChar c : characters) {
        if (!c.IsAscii()) {
            EXPECT_TRUE(c.GetValue() <= 0xFF && GiveKeyTo(c.GetValue()))
                << "no key can type U+" << std::hex << c.GetValue();
        }
    }
    // The toolkit reads the new key mapping from its events.
    Pump();
    if (!FocusForKeys(target))
        return;
    wxUIActionSimulator sim;
    for (const wxUniChar c : characters) {
        if (c.IsAscii()) {
            const char ascii[2] = {static_cast<char>(c.GetValue()), '\0'};
            sim.Text(ascii);
        } else {
            sim.Char(static_cast<int>(c.GetValue()));
        }
    }
    WaitFor([] { return false; }, 200);
}
}
