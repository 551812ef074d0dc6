#pragma once
// The drawing window of the image viewer: shows one image shrunk to fit the
// window (never enlarged), centred, with a 2-pixel margin.
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/scrolwin.h>

#include <cstdint>

class wndImageViewer : public wxScrolledWindow
{
public:
    wndImageViewer(wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxHSCROLL | wxVSCROLL);

    // The most pixels an image may declare, whatever the file's own size.
    static constexpr wxInt64 kMaxPixels = 100000000;
    // The most memory the toolkit's decoder may take for it (the image and
    // what the decoder keeps beside it; see ImageHeader).
    static constexpr std::uint64_t kMaxDecodeBytes = 400000000;
    // The most samples the decoder may pass over, summed over its scans (see
    // ImageHeader): its time. The costliest pass measured (a refinement
    // scan, arithmetic-coded without data or of end-of-band runs) takes about
    // 0.7 ns of processor time a sample, so this is about 1.4 s. It lets
    // through the largest colour image within kMaxDecodeBytes with 15 scans
    // of all its colours; a progressive photograph has about 10.
    static constexpr std::uint64_t kMaxScanSamples = 2000000000;

    // Reads a PNG or JPEG image once its header has told its size; false
    // when the file holds no image the toolkit can decode, and, said to the
    // user, when the size cannot be read or the image is too large:
    // more than kMaxPixels, more than kMaxDecodeBytes to decode, or more
    // than kMaxScanSamples to pass over.
    bool LoadImage(const wxString& path);

    // The rectangle (margin included) in which the image is drawn for the
    // current client size; false when there is no image or no room for it.
    bool GetImageRect(wxRect& rect) const;

    // The fitted rectangle for an image in a client area of the given size:
    // shrunk so that image plus a 4-pixel margin fits, centred, never at a
    // negative position. Each side of the image keeps at least one pixel; when
    // the client area cannot hold even that, the result is false.
    static bool FitImageRect(const wxSize& client, const wxSize& image, wxRect& rect);

    // Draws the image as the paint handler does; the scaled bitmap is kept
    // and rebuilt only when the fitted size changes.
    void DrawImage(wxDC& dc);

    const wxImage& GetImage() const { return m_image; }
    // The bitmap at the size it was last drawn (invalid before the first draw).
    const wxBitmap& GetDrawnBitmap() const { return m_bitmap; }

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);

    wxImage m_image;
    wxBitmap m_bitmap;

    wxDECLARE_CLASS(wndImageViewer);
    wxDECLARE_EVENT_TABLE();
};
