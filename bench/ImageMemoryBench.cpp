// The image viewer's memory. Files of 10000 x 10000 pixels, from 162 bytes
// to 0.8 MB, that the toolkit's decoders take 0.6 to 0.9 GB to read: the
// viewer refuses them before decoding (ours), beside the toolkit's decoder
// reading the same file (peer). Then the largest images within the viewer's
// budget, loaded and drawn (ours), beside the budget itself (limit): what
// the viewer estimates from a header must cover what decoding really takes.
// Peak memory is how far the resident memory rose above its level before.
// Nothing here scales but the number of scans below: the sizes are the point.
//
// Then time, in processor time: a progressive JPEG's decoder passes over
// every sample of a scan's components once for each scan, whatever few
// bytes the scan takes. The cost of one sample in one scan, for kinds of
// scan that take a few bytes or none (the difference between 1,001 and 1
// scans over 2000 x 2000 pixels); a file of 8900 x 8900 pixels and 5,000
// scans (TAVREL_BENCH_SCALE scales them) that the viewer refuses (ours) and
// the toolkit's decoder reads (peer); and the most passes the budget lets
// through, of the costliest kind, shown (ours), beside the time those
// passes take at the cost measured.
#include "BenchTiming.h"
#include "BenchToolkit.h"
#include "CraftedImages.h"
#include "ImageHeader.h"
#include "wndImageViewer.h"

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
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
    // The processor time of the work, which a busy machine inflates less.
    double cpuMs = 0;
    bool loaded = false;
};

// Memory freed by an earlier measurement goes back to the system first, so
// that no measurement reuses what another left resident.
Figures Measure(const std::function<bool()>& work)
{
    malloc_trim(0);
    Figures figures;
    const auto cpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    };
    figures.peak = PeakRise([&] {
        const double cpuStart = cpuMs();
        figures.ms = Seconds([&] { figures.loaded = work(); }) * 1e3;
        figures.cpuMs = cpuMs() - cpuStart;
    });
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

// What one sample of one scan costs the toolkit's decoder, in nanoseconds of
// processor time: the least disturbed of three runs of each file.
double NanosecondsPerSampleScan(const wxString& path, AcScans kind, JpegCoding coding)
{
    constexpr int kSide = 2000;
    constexpr int kMoreScans = 1000;
    double ms[2] = {};
    for (const int extra : {0, 1}) {
        Write(path, ManyScanJpeg(kSide, kSide, {{1, 1}}, 1 + extra * kMoreScans, kind, coding));
        for (int run = 0; run < 3; ++run) {
            const Figures peer = Toolkit(path);
            if (!peer.loaded)
                Fail("a JPEG of many scans");
            ms[extra] = run == 0 ? peer.cpuMs : std::min(ms[extra], peer.cpuMs);
        }
    }
    return (ms[1] - ms[0]) * 1e6 / (double(kSide) * kSide * kMoreScans);
}

std::string Thousands(int count)
{
    const std::string digits = std::to_string(count);
    return count >= 1000 ? digits.substr(0, digits.size() - 3) + "," + digits.substr(digits.size() - 3)
                         : digits;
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

    const double first = NanosecondsPerSampleScan(path, AcScans::First, JpegCoding::Huffman);
    const double refine = NanosecondsPerSampleScan(path, AcScans::Refine, JpegCoding::Huffman);
    const double arithmeticFirst =
        NanosecondsPerSampleScan(path, AcScans::First, JpegCoding::Arithmetic);
    const double arithmeticRefine =
        NanosecondsPerSampleScan(path, AcScans::Refine, JpegCoding::Arithmetic);
    std::printf("decoder time a sample a scan: end-of-band runs %.3f ns first, %.3f ns "
                "refinements; arithmetic-coded without data %.3f ns first, %.3f ns refinements\n",
                first, refine, arithmeticFirst, arithmeticRefine);
    Row("JPEG decoder: time a sample a scan, refinement scans of end-of-band runs", refine,
        "first scans of end-of-band runs", first, "ns");
    Row("JPEG decoder: time a sample a scan, arithmetic-coded refinement scans without data",
        arithmeticRefine, "arithmetic-coded first scans without data", arithmeticFirst, "ns");

    const int scans = int(BenchTiming::Scaled(5000, 1000));
    {
        const std::string bytes = ManyScanJpeg(8900, 8900, {{1, 1}}, scans - 1);
        Write(path, bytes);
        const Figures ours = Viewer(frame, path);
        const Figures peer = Toolkit(path);
        if (ours.loaded || !peer.loaded)
            Fail("a JPEG of thousands of scans");
        const std::string figure = "progressive JPEG of 8900 x 8900, " + Thousands(scans) +
                                   " scans (" + std::to_string(bytes.size()) + " bytes), refused";
        std::printf("%-60s ours %8.1f ms   toolkit %8.1f ms (processor: %8.1f ms)\n",
                    figure.c_str(), ours.ms, peer.ms, peer.cpuMs);
        Row("Image viewer: processor time, " + figure, ours.cpuMs,
            "the toolkit's decoder on the same file", peer.cpuMs, "ms");
    }

    // The most passes within the budget, all of the costliest kind measured.
    {
        constexpr int kSide = 1000;
        const int within = int(wndImageViewer::kMaxScanSamples / (std::uint64_t(kSide) * kSide));
        Write(path, ManyScanJpeg(kSide, kSide, {{1, 1}}, within - 1, AcScans::Refine,
                                 JpegCoding::Arithmetic));
        const ImageHeader::Declared declared = ImageHeader::Read(path);
        const Figures ours = Viewer(frame, path);
        if (!ours.loaded || declared.scanSamples > wndImageViewer::kMaxScanSamples)
            Fail("the most passes within the budget");
        const std::string figure = "processor time showing the most scan passes within the budget, " +
                                   Size(kSide) + ", " + Thousands(within) +
                                   " arithmetic-coded refinement scans";
        std::printf("%-60s ours %8.1f ms (processor: %8.1f ms)\n", figure.c_str(), ours.ms,
                    ours.cpuMs);
        Row("Image viewer: " + figure, ours.cpuMs, "those passes at the cost measured above",
            wndImageViewer::kMaxScanSamples * arithmeticRefine * 1e-6, "ms");
    }

    frame->Destroy();
    wxRemoveFile(path);
    wxEntryCleanup();
    return 0;
}
