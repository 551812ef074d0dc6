/*
 * Fills in and presses the find dialogs through simulated input, using the key helpers for focus
 * and waiting. FillFindDialog locates the fields, check boxes and direction box among the dialog's
 * children, then drives each with TypeIntoField, Tick and Choose.
 */
#include "FindDialogInput.h"

#include "KeyInput.h"
#include "TestSupport.h"

#include <wx/checkbox.h>
#include <wx/fdrepdlg.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <vector>

namespace TestSupport
{
namespace
{
// Presses space only when the box differs from `on`, waiting for the new state; the assertion
// names the box by its label.
void Tick(wxCheckBox* box, bool on)
{
    if (box->GetValue() != on)
        PressKey(box, WXK_SPACE, wxMOD_NONE, [&] { return box->GetValue() == on; });
    ASSERT_EQ(box->GetValue(), on) << box->GetLabel();
}

// Clicks the radio button `item`: GTK's radio group takes no arrow keys
// from the simulated keyboard.
void Choose(wxRadioBox* box, int item)
{
    if (box->GetSelection() == item)
        return;
    // Scans the box's screen rectangle in 4-pixel steps for the first point over `item`. wxPoint()
    // marks "not found"; a hit is never the origin, since the click point adds at least 8 to x.
    const wxRect rect = box->GetScreenRect();
    wxPoint at;
    for (int x = 0; x < rect.width && at == wxPoint(); x += 4)
        for (int y = 0; y < rect.height && at == wxPoint(); y += 4)
            if (box->GetItemFromPoint(rect.GetPosition() + wxSize(x, y)) == item)
                at = rect.GetPosition() + wxSize(x + 8, y + 4);
    ASSERT_NE(at, wxPoint()) << "no radio button " << item;
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    // Lets the pointer move be handled before the click.
    Pump();
    sim.MouseClick();
    WaitFor([&] { return box->GetSelection() == item; });
    ASSERT_EQ(box->GetSelection(), item) << "the direction did not change";
}
}

void TypeIntoField(wxTextCtrl* field, const char* text)
{
    if (field->GetValue() == text)
        return;
    // Ctrl+A must select the whole value before Delete, so each key waits for its effect.
    if (!field->IsEmpty()) {
        PressKey(field, 'A', wxMOD_CONTROL, [&] { return field->GetStringSelection() == field->GetValue(); });
        PressKey(field, WXK_DELETE, wxMOD_NONE, [&] { return field->IsEmpty(); });
    }
    // An empty `text` leaves the field cleared.
    if (!*text)
        return;
    ASSERT_TRUE(FocusForKeys(field));
    wxUIActionSimulator sim;
    sim.Text(text);
    WaitFor([&] { return field->GetValue() == text; });
    ASSERT_EQ(field->GetValue(), text);
}

void FillFindDialog(wxFindReplaceDialog* dialog, const char* find, int options, const char* replacement)
{
    ASSERT_NE(dialog, nullptr);
    std::vector<wxTextCtrl*> fields;
    wxCheckBox* wholeWord = nullptr;
    wxCheckBox* matchCase = nullptr;
    wxRadioBox* direction = nullptr;
    for (wxWindow* child : dialog->GetChildren()) {
        // Any check box not labelled "Whole word" is taken as match case.
        if (auto* field = dynamic_cast<wxTextCtrl*>(child))
            fields.push_back(field);
        else if (auto* box = dynamic_cast<wxCheckBox*>(child))
            (box->GetLabel() == "Whole word" ? wholeWord : matchCase) = box;
        else if (auto* radio = dynamic_cast<wxRadioBox*>(child))
            direction = radio;
    }
    ASSERT_TRUE(wholeWord && matchCase && direction && !fields.empty());

    TypeIntoField(fields[0], find);
    if (replacement) {
        ASSERT_EQ(fields.size(), 2u);
        TypeIntoField(fields[1], replacement);
    }
    Tick(wholeWord, (options & kFindWholeWord) != 0);
    Tick(matchCase, (options & kFindMatchCase) != 0);
    // For example, options 5 (kFindDown | kFindMatchCase) leaves whole word off, ticks match case
    // and chooses item 1.
    Choose(direction, (options & kFindDown) ? 1 : 0);
}

bool PressFindButton(wxFindReplaceDialog* dialog, int button, const std::function<bool()>& done)
{
    wxWindow* control = dialog->FindWindow(button);
    EXPECT_NE(control, nullptr);
    // A missing button gives false after the expectation has failed.
    if (!control)
        return false;
    const bool pressed = PressKey(control, WXK_SPACE, wxMOD_NONE, done);
    // Processes the events the press caused before returning.
    Pump();
    return pressed;
}
}
