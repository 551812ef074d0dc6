#include "wndImageViewer.h"

#include "ImageHeader.h"
#include "UserMessage.h"

#include <wx/dcclient.h>
#include <wx/intl.h>

#include <algorithm>

namespace
{
constexpr int kMargin = 2;
}

wxIMPLEMENT_CLASS(wndImageViewer, wxScrolledWindow);

wxBEGIN_EVENT_TABLE(wndImageViewer, wxScrolledWindow)
    EVT_SIZE(wndImageViewer::OnSize)
    EVT_PAINT(wndImageViewer::OnPaint)
wxEND_EVENT_TABLE()

wndImageViewer::wndImageViewer(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxScrolledWindow(parent, id, pos, size, style, "wndImageViewer")
{
}

bool wndImageViewer::LoadImage(const wxString& path)
{
    m_bitmap = wxNullBitmap;
    const ImageHeader::Declared declared = ImageHeader::Read(path);
    if (declared.format == ImageHeader::Format::None)
        return false; // no image this viewer knows
    if (!declared.HasSize()) {
        UserMessage::Show(_("The image cannot be shown: its size cannot be read."), "Message");
        return false;
    }
    if (wxInt64(declared.size.x) * declared.size.y > kMaxPixels ||
        declared.decodeBytes > kMaxDecodeBytes || declared.scanSamples > kMaxScanSamples) {
        UserMessage::Show(wxString::Format(_("The image is too large to show: %d x %d pixels."),
                                           declared.size.x, declared.size.y),
                          "Message");
        return false;
    }
    // Only the decoder whose header was read: another one could find a size
    // of its own in the same bytes.
    if (!m_image.LoadFile(path, declared.BitmapType(), -1))
        return false;
    SetScrollbars(0, 0, 0, 0);
    Refresh();
    return true;
}

bool wndImageViewer::FitImageRect(const wxSize& client, const wxSize& image, wxRect& rect)
{
    const int cw = client.x, ch = client.y, iw = image.x, ih = image.y;
    if (iw <= 0 || ih <= 0)
        return false;

    const int margins = 2 * kMargin;
    const double sx = iw > cw ? double(cw - margins) / iw : 1.0;
    const double sy = ih > ch ? double(ch - margins) / ih : 1.0;
    const double scale = std::min(sx, sy);
    if (scale <= 0)
        return false; // the window cannot hold even the margin

    // A very thin image would scale to 0 pixels on its short side, which the
    // toolkit cannot draw: keep at least one.
    const int w = std::max(1, int(iw * scale));
    const int h = std::max(1, int(ih * scale));
    rect.width = w + margins;
    rect.height = h + margins;
    rect.x = std::max(0, (cw - rect.width) / 2);
    rect.y = std::max(0, (ch - rect.height) / 2);
    return true;
}

bool wndImageViewer::GetImageRect(wxRect& rect) const
{
    if (!m_image.IsOk())
        return false;
    return FitImageRect(GetClientSize(), m_image.GetSize(), rect);
}

void wndImageViewer::DrawImage(wxDC& dc)
{
    wxRect rect(0, 0, 0, 0);
    if (!GetImageRect(rect))
        return;

    const wxSize target(std::max(0, rect.width - 2 * kMargin),
                        std::max(0, rect.height - 2 * kMargin));
    if (!m_bitmap.IsOk() || m_bitmap.GetSize() != target) {
        if (m_image.GetSize() == target)
            m_bitmap = wxBitmap(m_image);
        else
            m_bitmap = wxBitmap(m_image.Scale(target.x, target.y, wxIMAGE_QUALITY_NORMAL));
    }
    if (m_bitmap.IsOk())
        dc.DrawBitmap(m_bitmap, rect.x + kMargin, rect.y + kMargin, false);
}

void wndImageViewer::OnSize(wxSizeEvent& event)
{
    // The image is centred, so a new size moves all of it, not only the
    // newly exposed strip.
    Refresh();
    event.Skip();
}

void wndImageViewer::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    DoPrepareDC(dc);
    DrawImage(dc);
}
