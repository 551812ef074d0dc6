#pragma once
// The size an image file declares in its header, read without decoding it,
// and the memory and the passes the toolkit's decoder would take for it. A
// tiny file can declare an image of billions of pixels, decoders keep more
// than the image, and a JPEG can make its decoder pass over the whole image
// thousands of times: a viewer checks all three first. The header is read
// the way the toolkit's decoder reads it, so the size found is the size the
// decoder would allocate.
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>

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
    // The most memory the toolkit's decoder holds at once while it reads
    // this file, in bytes: the image and what the decoder keeps beside it.
    // Where the header leaves it open, the costlier case is counted. 0
    // without a size.
    std::uint64_t decodeBytes = 0;
    // The samples a JPEG decoder passes over before any pixel comes out:
    // each scan passes over every sample of the components it names, so
    // its time grows with this, however few bytes the scans take. Counted
    // up to the end of the image. 0 without a size, and for a PNG, whose
    // time follows its data.
    std::uint64_t scanSamples = 0;

    bool HasSize() const { return size.x > 0 && size.y > 0; }
    // The decoder that reads what was checked, and nothing else.
    wxBitmapType BitmapType() const;
};

// What the PNG or JPEG file at `path` declares.
Declared Read(const wxString& path);
}
