#include "KeyInput.h"

#include "TestSupport.h"

#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <gtest/gtest.h>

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

void TypeText(wxWindow* target, const char* text)
{
    if (!FocusForKeys(target))
        return;
    wxUIActionSimulator sim;
    sim.Text(text);
    WaitFor([] { return false; }, 200);
}
}
