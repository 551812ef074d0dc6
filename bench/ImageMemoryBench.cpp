// The image viewer's memory. Files of 10000 x 10000 pixels, from 162 bytes
// to 0.8 MB, that the toolkit's decoders take 0.6 to 0.9 GB to read: the
// viewer refuses them before decoding (ours), beside the toolkit's decoder
// reading the same file (peer). Then the largest images within the viewer's
// budget, loaded and drawn (ours), beside the budget itself (limit): what
// the viewer estimates from a header must cover what decoding really takes.
// Peak memory is how far the resident memory rose above its level before.
// Nothing here scales: the sizes are the point.
#include "BenchTiming.h"
#include "BenchToolkit.h"
#include "CraftedImages.h"
#include "ImageHeader.h"
#include "wndImageViewer.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

using BenchTiming::Fail;
using BenchTiming::PeakRise;
using BenchTiming::Row;
using BenchTiming::Seconds;
using namespace CraftedImages;

namespace
{
constexpr double kMB = 1e6;

struct Figures
{
    long long peak = 0;
    double ms = 0;
    bool loaded = false;
};

// Memory freed by an earlier measurement goes back to the system first, so
// that no measurement reuses what another left resident.
Figures Measure(const std::function<bool()>& work)
{
    malloc_trim(0);
    Figures figures;
    figures.peak = PeakRise([&] { figures.ms = Seconds([&] { figures.loaded = work(); }) * 1e3; });
    return figures;
}

// The viewer loading the file and drawing it at its window's size.
Figures Viewer(wxWindow* parent, const wxString& path)
{
    auto* viewer = new wndImageViewer(parent);
    viewer->SetSize(parent->GetClientSize());
    const Figures figures = Measure([&] {
        if (!viewer->LoadImage(path))
            return false;
        wxBitmap target(viewer->GetClientSize());
        wxMemoryDC dc(target);
        viewer->DrawImage(dc);
        return viewer->GetDrawnBitmap().IsOk();
    });
    viewer->Destroy();
    return figures;
}

Figures Toolkit(const wxString& path)
{
    return Measure([&] {
        wxImage image;
        return image.LoadFile(path, wxBITMAP_TYPE_ANY);
    });
}

void Write(const wxString& path, const std::string& bytes)
{
    std::ofstream(path.fn_str(), std::ios::binary) << bytes;
}

std::string Size(int side)
{
    return std::to_string(side) + " x " + std::to_string(side);
}
}

int main(int argc, char** argv)
{
    if (!BenchToolkit::Start(argc, argv))
        return 2;
    wxInitAllImageHandlers();
    BenchToolkit::AnswerOk answerOk; // the viewer's "too large" notice
    answerOk.Register();

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    frame->Show();
    const wxString path = wxFileName::CreateTempFileName("tavrel-imagebench");
    const std::vector<JpegComponent> full = {{1, 1}, {1, 1}, {1, 1}};

    constexpr int kSide = 10000;
    const struct
    {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"progressive JPEG", ZeroJpeg(kSide, kSide, true, full)},
        {"RGBA PNG", ZeroPng(kSide, kSide, 8, kRgba)},
        {"16-bit RGBA PNG", ZeroPng(kSide, kSide, 16, kRgba)},
    };
    for (const auto& c : refused) {
        Write(path, c.bytes);
        const Figures ours = Viewer(frame, path);
        const Figures peer = Toolkit(path);
        if (ours.loaded || !peer.loaded)
            Fail(c.what);
        const std::string figure = std::string(c.what) + " of " + Size(kSide) + " (" +
                                   std::to_string(c.bytes.size()) + " bytes), refused";
        std::printf("%-60s ours %6.1f MB %8.1f ms   toolkit %6.1f MB %8.1f ms\n", figure.c_str(),
                    ours.peak / kMB, ours.ms, peer.peak / kMB, peer.ms);
        Row("Image viewer: peak memory, " + figure, ours.peak / kMB,
            "the toolkit's decoder on the same file", peer.peak / kMB, "MB");
        Row("Image viewer: time, " + figure, ours.ms, "the toolkit's decoder on the same file",
            peer.ms, "ms");
    }

    // The largest square images the budget lets through. A PNG with alpha
    // takes 8 bytes a pixel; a JPEG's coefficients fill whole blocks, so its
    // side is found by asking the header reader.
    int pngSide = int(std::sqrt(double(wndImageViewer::kMaxDecodeBytes) / 8));
    int jpegSide = 7000;
    for (;; --jpegSide) {
        Write(path, ZeroJpeg(jpegSide, jpegSide, true, full));
        if (ImageHeader::Read(path).decodeBytes <= wndImageViewer::kMaxDecodeBytes)
            break;
    }
    const struct
    {
        std::string what;
        std::string bytes;
    } shown[] = {
        {"the largest RGBA PNG within the budget, " + Size(pngSide),
         ZeroPng(pngSide, pngSide, 8, kRgba)},
        {"the largest progressive JPEG within the budget, " + Size(jpegSide),
         ZeroJpeg(jpegSide, jpegSide, true, full)},
        {"a baseline JPEG at the pixel limit, " + Size(kSide),
         ZeroJpeg(kSide, kSide, false, {{2, 2}, {1, 1}, {1, 1}})},
    };
    for (const auto& c : shown) {
        Write(path, c.bytes);
        const std::uint64_t estimate = ImageHeader::Read(path).decodeBytes;
        const Figures ours = Viewer(frame, path);
        if (!ours.loaded || estimate > wndImageViewer::kMaxDecodeBytes)
            Fail(c.what.c_str());
        std::printf("%-60s ours %6.1f MB %8.1f ms   estimate %6.1f MB\n", c.what.c_str(),
                    ours.peak / kMB, ours.ms, estimate / kMB);
        Row("Image viewer: peak memory showing " + c.what,
            ours.peak / kMB, "the budget", wndImageViewer::kMaxDecodeBytes / kMB, "MB");
    }

    frame->Destroy();
    wxRemoveFile(path);
    wxEntryCleanup();
    return 0;
}
