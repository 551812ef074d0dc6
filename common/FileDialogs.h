#pragma once
#include <wx/string.h>

class wxFileDialog;

namespace FileDialogs
{
// The path chosen in a file dialog. Built from the folder and the name, which
// wxGTK reports reliably in every case, including when the answer was given
// programmatically.
wxString ChosenPath(const wxFileDialog& dialog);
}
