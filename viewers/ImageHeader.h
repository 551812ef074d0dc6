#pragma once
// The size an image file declares in its header, read without decoding it.
// A tiny file can declare an image of billions of pixels; decoding it would
// take gigabytes, so a viewer checks the size first. The header is read the
// way the toolkit's decoder reads it, so the size found is the size the
// decoder would allocate.
#include <wx/gdicmn.h>
#include <wx/string.h>

namespace ImageHeader
{
enum class Format
{
    None, // neither a PNG nor a JPEG signature
    Png,
    Jpeg,
};

struct Declared
{
    Format format = Format::None;
    // (0, 0) when the file has an image signature but its size cannot be
    // read: a decoder that went on would find some other size, or fail.
    wxSize size;

    bool HasSize() const { return size.x > 0 && size.y > 0; }
    // The decoder that reads what was checked, and nothing else.
    wxBitmapType BitmapType() const;
};

// What the PNG or JPEG file at `path` declares.
Declared Read(const wxString& path);
}
