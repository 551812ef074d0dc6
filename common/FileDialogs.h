#pragma once
#include <wx/string.h>

class wxFileDialog;

namespace FileDialogs
{
// The path chosen in a file dialog: the dialog's own path, or, when it has
// none (an answer given programmatically on wxGTK), the folder and the name.
wxString ChosenPath(const wxFileDialog& dialog);
}
