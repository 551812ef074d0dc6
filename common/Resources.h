#pragma once
// Toolbar and menu images are read at run time from the image folder that
// lies beside the executable, wherever the program was started from.
#include <wx/bitmap.h>
#include <wx/string.h>

namespace Resources
{
constexpr const char* kImageFolder = "Halvory.app/Contents/Resources/images/";

// The image folder for the program at `executable`: kImageFolder in the
// executable's own folder when that holds it; otherwise kImageFolder as a
// relative path, taken against the working folder (a test program runs
// from the build folder that holds the images).
wxString ImageFolderFor(const wxString& executable);

// The image folder of this process (resolved once) + name.
wxString ImagePath(const wxString& name);

// The image as a bitmap; an invalid bitmap when the file cannot be read.
wxBitmap LoadImage(const wxString& name);
}
