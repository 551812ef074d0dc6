#pragma once
// The size an image file declares in its header, read without decoding it.
// A tiny file can declare an image of billions of pixels; decoding it would
// take gigabytes, so a viewer checks the size first.
#include <wx/gdicmn.h>
#include <wx/string.h>

namespace ImageHeader
{
// The width and height a PNG or JPEG file declares; false for other files
// and for headers that cannot be read.
bool DeclaredSize(const wxString& path, wxSize* size);
}
