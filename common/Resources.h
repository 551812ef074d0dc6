#pragma once
// Toolbar and menu images are read at run time from a folder relative to the
// working folder (the executable's folder when started by full path).
#include <wx/bitmap.h>
#include <wx/string.h>

namespace Resources
{
constexpr const char* kImageFolder = "Halvory.app/Contents/Resources/images/";

// "Halvory.app/Contents/Resources/images/" + name.
wxString ImagePath(const wxString& name);

// The image as a bitmap; an invalid bitmap when the file cannot be read.
wxBitmap LoadImage(const wxString& name);
}
