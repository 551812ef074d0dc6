#pragma once
// Filling in the "Find" and "Find and Replace" dialogs of the styled-text
// editors as a user does: text typed into their fields, check boxes ticked
// with the space bar, the direction clicked, buttons pressed with the space
// bar.
#include <functional>

class wxFindReplaceDialog;
class wxTextCtrl;

namespace TestSupport
{
// The options of a find dialog, as the user sets them.
enum FindOption
{
    kFindUp = 0,
    kFindDown = 1,
    kFindWholeWord = 2,
    kFindMatchCase = 4,
};

// Types `find` (and `replacement` into the second field, when given) and
// sets the options `options` (FindOption flags).
void FillFindDialog(wxFindReplaceDialog* dialog, const char* find, int options,
                    const char* replacement = nullptr);

// Replaces the field's text with `text`, typed.
void TypeIntoField(wxTextCtrl* field, const char* text);

// Presses the dialog's button `button` (wxID_FIND, wxID_REPLACE,
// wxID_REPLACE_ALL) with the space bar and waits until `done` holds.
bool PressFindButton(wxFindReplaceDialog* dialog, int button, const std::function<bool()>& done);
}
