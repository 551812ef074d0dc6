// The image viewer side window: fitting, drawing, loading, export, closing.
#include "CraftedImages.h"
#include "ImageHeader.h"
#include "imageViewerDialog.h"
#include "wndImageViewer.h"
#include "SideWindowTest.h"

#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/uiaction.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace TestSupport;

namespace
{
wxImage SolidImage(int width, int height, const wxColour& colour)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return image;
}

class ImageViewerTest : public SideWindowTest
{
protected:
    static void SetUpTestSuite() { wxInitAllImageHandlers(); }

    void SetUp() override
    {
        SideWindowTest::SetUp();
        picture = dir.File("picture.png");
        ASSERT_TRUE(SolidImage(200, 100, *wxRED).SaveFile(picture, wxBITMAP_TYPE_PNG));
    }

    // The viewer's client area as drawn into a bitmap of its own size.
    static wxImage Render(wndImageViewer& viewer)
    {
        const wxSize size = viewer.GetClientSize();
        wxBitmap target(size);
        {
            wxMemoryDC dc(target);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            viewer.DrawImage(dc);
        }
        return target.ConvertToImage();
    }

    // Loading `file` is refused before decoding, as an image of `size` too
    // large to show.
    void ExpectTooLarge(const wxString& file, const wxSize& size)
    {
        imageViewerDialog viewer(frame);
        Dialogs().ExpectMessage(wxID_OK);
        EXPECT_FALSE(viewer.LoadFile(file, ""));
        EXPECT_FALSE(viewer.GetViewer()->GetImage().IsOk());
        EXPECT_EQ(Dialogs().LastMessage(),
                  wxString::Format("The image is too large to show: %d x %d pixels.", size.x,
                                   size.y));
        Dialogs().VerifyAndReset();
    }

    static bool IsRed(const wxImage& image, int x, int y)
    {
        return image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0;
    }

    wxString picture;
};
}

TEST(ImageViewerFit, ShrinksToFitCentresAndNeverEnlarges)
{
    struct Case
    {
        const char* what;
        wxSize client, image;
        bool drawn;
        wxRect rect; // margin included
    };
    const Case cases[] = {
        {"small image at its own size, centred", {700, 500}, {100, 50}, true, {298, 223, 104, 54}},
        {"wide image shrunk to the width", {704, 504}, {1400, 100}, true, {0, 225, 704, 54}},
        {"tall image shrunk to the height", {504, 704}, {100, 1400}, true, {225, 0, 54, 704}},
        {"the tighter side decides", {404, 304}, {800, 800}, true, {50, 0, 304, 304}},
        {"2 pixels narrower: not scaled, starts at 0", {102, 500}, {100, 50}, true,
         {0, 223, 104, 54}},
        {"2000 x 1 keeps one pixel of height", {704, 504}, {2000, 1}, true, {0, 249, 704, 5}},
        {"1 x 2000 keeps one pixel of width", {504, 704}, {1, 2000}, true, {249, 0, 5, 704}},
        {"tiny window has no room", {3, 3}, {100, 100}, false, {}},
        {"window without size", {0, 0}, {10, 10}, false, {}},
        {"empty image", {100, 100}, {0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        wxRect rect(-1, -1, -1, -1);
        EXPECT_EQ(wndImageViewer::FitImageRect(c.client, c.image, rect), c.drawn) << c.what;
        if (c.drawn) {
            EXPECT_EQ(rect, c.rect) << c.what;
        }
    }
}

TEST_F(ImageViewerTest, LoadsTheImageAndDrawsItFittedAndCentred)
{
    imageViewerDialog viewer(frame);
    EXPECT_EQ(viewer.GetTitle(), "Image Viewer");
    ASSERT_TRUE(viewer.LoadFile(picture, "picture.png"));
    EXPECT_EQ(viewer.GetTitle(), "picture.png");
    viewer.Show();
    Pump();

    wndImageViewer& canvas = *viewer.GetViewer();
    const wxSize client = canvas.GetClientSize();
    ASSERT_GT(client.x, 204);
    ASSERT_GT(client.y, 104);

    // The paint handler has drawn it at its own size.
    EXPECT_TRUE(canvas.GetDrawnBitmap().IsOk());
    EXPECT_EQ(canvas.GetDrawnBitmap().GetSize(), wxSize(200, 100));

    const wxImage shot = Render(canvas);
    const int left = (client.x - 204) / 2 + 2, top = (client.y - 104) / 2 + 2;
    EXPECT_TRUE(IsRed(shot, left, top));
    EXPECT_TRUE(IsRed(shot, left + 199, top + 99));
    EXPECT_FALSE(IsRed(shot, left - 1, top));
    EXPECT_FALSE(IsRed(shot, left + 200, top + 99));
    EXPECT_FALSE(IsRed(shot, 0, 0));
}

TEST_F(ImageViewerTest, ScaledBitmapIsRebuiltOnlyWhenTheFittedSizeChanges)
{
    imageViewerDialog viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(picture, ""));
    viewer.SetSize(150, 200);
    viewer.Show();
    Pump();
    wndImageViewer& canvas = *viewer.GetViewer();

    Render(canvas);
    const wxBitmap first = canvas.GetDrawnBitmap();
    ASSERT_TRUE(first.IsOk());
    EXPECT_LT(first.GetWidth(), 200); // shrunk to the narrow window
    EXPECT_EQ(first.GetWidth(), canvas.GetClientSize().x - 4);

    // Taller only: the width still decides, the bitmap is kept.
    viewer.SetSize(150, 260);
    Pump();
    Render(canvas);
    EXPECT_TRUE(canvas.GetDrawnBitmap().IsSameAs(first));

    viewer.SetSize(180, 260);
    Pump();
    Render(canvas);
    EXPECT_FALSE(canvas.GetDrawnBitmap().IsSameAs(first));
    EXPECT_EQ(canvas.GetDrawnBitmap().GetWidth(), canvas.GetClientSize().x - 4);
}

TEST_F(ImageViewerTest, ThinImagesAndTinyWindowsPaintWithoutAsserts)
{
    const wxString thin = dir.File("thin.png");
    ASSERT_TRUE(SolidImage(2000, 1, *wxBLUE).SaveFile(thin, wxBITMAP_TYPE_PNG));
    imageViewerDialog viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(thin, ""));
    viewer.Show();
    viewer.Update();
    Pump();
    EXPECT_EQ(viewer.GetViewer()->GetDrawnBitmap().GetHeight(), 1);

    viewer.GetViewer()->SetSize(3, 3);
    viewer.GetViewer()->Refresh();
    viewer.GetViewer()->Update();
    Pump();
    Render(*viewer.GetViewer()); // draws nothing, asserts nothing
}

TEST_F(ImageViewerTest, BytesThatAreNoImageFailToLoad)
{
    const std::string png = ReadFile(picture);
    const std::pair<const char*, std::string> cases[] = {
        {"text", "just some text, no image at all\n"},
        {"truncated PNG", png.substr(0, 40)},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
        WriteFile(dir.File("bad"), bytes);
        imageViewerDialog viewer(frame);
        EXPECT_FALSE(viewer.LoadFile(dir.File("bad"), "bad")) << what;
    }
    imageViewerDialog viewer(frame);
    EXPECT_FALSE(viewer.LoadFile(dir.File("missing.png"), "")) << "missing file";
}

namespace
{
// `jpeg` with its frame header (at `frame`) declaring `width` x `height`.
std::string WithFrameSize(std::string jpeg, std::size_t frame, int width, int height)
{
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

// Whether the toolkit's decoder for `type` reads `bytes`, and at what size.
bool Decodes(const wxString& path, wxBitmapType type, wxSize* size)
{
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path, type))
        return false;
    *size = image.GetSize();
    return true;
}

// The highest resident memory of this process since the last reset, which
// this resets; -1 where the system does not tell.
long long PeakMemoryAndReset()
{
    long long peak = -1;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            peak = std::stoll(line.substr(6)) * 1024;
    std::ofstream("/proc/self/clear_refs") << "5";
    return peak;
}
}

// Each file is read by the header walk and by the decoder itself: where the
// decoder gets an image, the walk found its size; where the walk finds none,
// the decoder fails too. The same files declaring 12000 x 12000 (a 432 MB
// image from a few hundred bytes) are all refused before decoding.
TEST_F(ImageViewerTest, TheSizeIsReadAsTheDecoderReadsItAndCheckedBeforeDecoding)
{
    ASSERT_TRUE(SolidImage(24, 16, *wxRED).SaveFile(dir.File("p.jpg"), wxBITMAP_TYPE_JPEG));
    const std::string jpeg = ReadFile(dir.File("p.jpg"));
    const std::size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    const std::string png = ReadFile(picture);

    using Edit = std::function<std::string(std::string bytes)>;
    const auto insertAt = [](std::size_t at, std::string what) -> Edit {
        return [=](std::string bytes) { return bytes.insert(at, what); };
    };
    const auto frameKind = [&](char marker) -> Edit {
        return [=](std::string bytes) { return bytes.replace(sof + 1, 1, 1, marker); };
    };
    const Edit none = [](std::string bytes) { return bytes; };
    const struct
    {
        const char* what;
        Edit edit;
        bool sized; // the walk finds the frame's size
    } jpegCases[] = {
        {"plain", none, true},
        {"stray zero before the frame", insertAt(sof, std::string(1, '\0')), true},
        {"stray bytes before the frame", insertAt(sof, "\x12\x34\x56\x00\x01"), true},
        {"stray bytes right after the start", insertAt(2, std::string("\0\x7F", 2)), true},
        {"fill bytes before the frame marker", insertAt(sof, "\xFF\xFF\xFF"), true},
        {"stuffed zero between segments", insertAt(sof, std::string("\xFF\0", 2)), true},
        {"restart marker between segments", insertAt(sof, "\xFF\xD3"), true},
        {"comment whose length is below 2", insertAt(sof, std::string("\xFF\xFE\0\0", 4)), true},
        {"long application segment", insertAt(2, "\xFF\xE1\x03\xEA" + std::string(1000, '\xFF')),
         true},
        {"extended frame", frameKind('\xC1'), true},
        {"progressive frame", frameKind('\xC2'), true},
        {"lossless frame", frameKind('\xC3'), true},
        {"arithmetic frame", frameKind('\xC9'), true},
        {"frame of no height", [&](std::string b) { return b.replace(sof + 5, 2, 2, '\0'); },
         false},
        {"frame of no width", [&](std::string b) { return b.replace(sof + 7, 2, 2, '\0'); },
         false},
        {"cut inside the frame header", [&](std::string b) { return b.substr(0, sof + 6); },
         false},
        {"cut before the frame", [&](std::string b) { return b.substr(0, sof); }, false},
        {"scan before the frame", insertAt(sof, std::string("\xFF\xDA\0\x02", 4)), false},
        {"second start before the frame", insertAt(sof, "\xFF\xD8"), false},
        {"end of image before the frame", insertAt(sof, "\xFF\xD9"), false},
        {"reserved marker before the frame", insertAt(sof, std::string("\xFF\xF1\0\x02", 4)),
         false},
        {"table whose length is below 2", insertAt(sof, std::string("\xFF\xDB\0\x01", 4)), false},
        {"segment running past the end", insertAt(sof, "\xFF\xE2\xFF\xF0"), false},
    };

    const wxString file = dir.File("f");
    for (const auto& c : jpegCases) {
        SCOPED_TRACE(c.what);
        WriteFile(file, c.edit(jpeg));
        const ImageHeader::Declared declared = ImageHeader::Read(file);
        EXPECT_EQ(declared.format, ImageHeader::Format::Jpeg);
        EXPECT_EQ(declared.size, c.sized ? wxSize(24, 16) : wxSize());
        wxSize decoded;
        if (Decodes(file, wxBITMAP_TYPE_JPEG, &decoded)) {
            EXPECT_TRUE(c.sized) << "the decoder found a frame the walk did not";
            EXPECT_EQ(decoded, declared.size);
        }
    }
    // The cases as the issue found them: the decoder does read these.
    for (const char* what : {"plain", "stray zero before the frame", "stray bytes before the frame",
                             "fill bytes before the frame marker", "long application segment"}) {
        for (const auto& c : jpegCases)
            if (c.what == std::string(what)) {
                WriteFile(file, c.edit(jpeg));
                imageViewerDialog viewer(frame);
                ASSERT_TRUE(viewer.LoadFile(file, "")) << what;
                EXPECT_EQ(viewer.GetViewer()->GetImage().GetSize(), wxSize(24, 16)) << what;
            }
    }

    const std::string header = png.substr(0, 8);
    const struct
    {
        const char* what;
        std::string bytes;
        wxSize size;
    } pngCases[] = {
        {"PNG", png, wxSize(200, 100)},
        {"chunk before the header", header + std::string("\0\0\0\0tEXt\0\0\0\0", 12) + png.substr(8),
         wxSize()},
        {"stray zero before the header", header + std::string(1, '\0') + png.substr(8), wxSize()},
        {"cut inside the header", png.substr(0, 20), wxSize()},
    };
    for (const auto& c : pngCases) {
        SCOPED_TRACE(c.what);
        WriteFile(file, c.bytes);
        const ImageHeader::Declared declared = ImageHeader::Read(file);
        EXPECT_EQ(declared.format, ImageHeader::Format::Png);
        EXPECT_EQ(declared.size, c.size);
        wxSize decoded;
        if (Decodes(file, wxBITMAP_TYPE_PNG, &decoded)) {
            EXPECT_EQ(decoded, c.size);
        }
    }

    // Every JPEG case declaring 12000 x 12000, and a PNG header declaring
    // 20000 x 20000, stays far below what decoding one would take.
    std::vector<std::pair<std::string, std::string>> huge;
    for (const auto& c : jpegCases)
        huge.emplace_back(c.what, c.edit(WithFrameSize(jpeg, sof, 12000, 12000)));
    huge.emplace_back("PNG", png.substr(0, 16) + std::string("\0\0\x4E\x20\0\0\x4E\x20", 8) +
                                 png.substr(24));
    const long long before = PeakMemoryAndReset();
    for (const auto& [what, bytes] : huge) {
        SCOPED_TRACE(what);
        WriteFile(file, bytes);
        const ImageHeader::Declared declared = ImageHeader::Read(file);
        imageViewerDialog viewer(frame);
        Dialogs().ExpectMessage(wxID_OK);
        EXPECT_FALSE(viewer.LoadFile(file, ""));
        EXPECT_FALSE(viewer.GetViewer()->GetImage().IsOk());
        if (declared.HasSize()) {
            EXPECT_EQ(Dialogs().LastMessage(),
                      wxString::Format("The image is too large to show: %d x %d pixels.",
                                       declared.size.x, declared.size.y));
        } else {
            EXPECT_EQ(Dialogs().LastMessage(),
                      "The image cannot be shown: its size cannot be read.");
        }
        Dialogs().VerifyAndReset();
    }
    const long long peak = PeakMemoryAndReset();
    if (before > 0 && peak > 0) {
        EXPECT_LT(peak - before, 100LL << 20) << "resident memory rose while refusing";
    }
}

// Images of 10000 x 10000 pixels, each a file of at most a megabyte, cost
// what their decoder keeps beside the image: a JPEG whose scans each bring
// part of it is gathered whole as coefficients, a PNG with transparency is
// read whole into rows of its own first. Beyond the budget the viewer says
// the image is too large before decoding it. (Those within it take 300 MB to
// show; the benchmark shows them.)
TEST_F(ImageViewerTest, ImagesWhoseDecodingTakesMoreThanTheBudgetAreRefusedBeforeDecoding)
{
    using namespace CraftedImages;
    constexpr int kSide = 10000;
    const std::vector<JpegComponent> full = {{1, 1}, {1, 1}, {1, 1}};
    const std::vector<JpegComponent> halved = {{2, 2}, {1, 1}, {1, 1}};
    const struct
    {
        const char* what;
        std::string bytes;
        double bytesPerPixel; // what the decoder holds at its peak
    } cases[] = {
        {"progressive JPEG", ZeroJpeg(kSide, kSide, true, full), 9},
        {"progressive JPEG, colour at half resolution", ZeroJpeg(kSide, kSide, true, halved), 6},
        {"progressive JPEG, grey", ZeroJpeg(kSide, kSide, true, {{1, 1}}), 5},
        {"baseline JPEG, each component in a scan of its own", ZeroJpeg(kSide, kSide, false, full, 1),
         9},
        {"baseline JPEG", ZeroJpeg(kSide, kSide, false, halved), 3},
        {"RGBA PNG", ZeroPng(kSide, kSide, 8, kRgba), 8},
        {"16-bit RGBA PNG", ZeroPng(kSide, kSide, 16, kRgba), 8},
        {"16-bit grey PNG with alpha, interlaced", ZeroPng(kSide, kSide, 16, kGreyAlpha, true), 8},
        {"RGB PNG with a transparent colour", ZeroPng(kSide, kSide, 8, kRgb, false, true), 8},
        {"16-bit grey PNG", ZeroPng(kSide, kSide, 16, kGrey), 3},
        {"palette PNG", ZeroPng(kSide, kSide, 8, kPalette), 3},
    };
    const wxString file = dir.File("huge");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.bytes.size(), 1u << 20);
        WriteFile(file, c.bytes);
        const ImageHeader::Declared declared = ImageHeader::Read(file);
        ASSERT_EQ(declared.size, wxSize(kSide, kSide));
        EXPECT_DOUBLE_EQ(double(declared.decodeBytes) / kSide / kSide, c.bytesPerPixel);
        if (declared.decodeBytes > wndImageViewer::kMaxDecodeBytes)
            ExpectTooLarge(file, declared.size);
    }
}

namespace
{
// The samples of one pass over a grey image, in whole blocks.
std::uint64_t GreyPass(int width, int height)
{
    return std::uint64_t((width + 7) / 8) * std::uint64_t((height + 7) / 8) * 64;
}
}

// A progressive JPEG's decoder passes over every sample of the components a
// scan names, once for each scan, however few bytes the scan takes: 5,000
// scans over 8900 x 8900 pixels kept the window frozen for half a minute.
// Few scans, or many over few pixels, are shown as before; many scans over
// many pixels are refused before decoding, as an image too large.
TEST_F(ImageViewerTest, JpegsWhoseScansMakeTheDecoderPassOverTooManySamplesAreRefused)
{
    using namespace CraftedImages;
    const std::vector<JpegComponent> photo = {{2, 2}, {1, 1}, {1, 1}};
    const struct
    {
        const char* what;
        wxSize size;
        std::string bytes;
        int greyScans; // the scans the walk must count, for a grey image
        bool shown;
    } cases[] = {
        {"10 scans, as a photograph has", {1200, 900}, ManyScanJpeg(1200, 900, photo, 9), 0, true},
        {"10 scans of 8900 x 8900", {8900, 8900}, ManyScanJpeg(8900, 8900, {{1, 1}}, 9), 10,
         true},
        {"1,000 scans of 8900 x 8900", {8900, 8900}, ManyScanJpeg(8900, 8900, {{1, 1}}, 999),
         1000, false},
        {"5,000 scans of 8900 x 8900", {8900, 8900}, ManyScanJpeg(8900, 8900, {{1, 1}}, 4999),
         5000, false},
        {"5,000 arithmetic-coded refinement scans of 8900 x 8900, without data", {8900, 8900},
         ManyScanJpeg(8900, 8900, {{1, 1}}, 4999, AcScans::Refine, JpegCoding::Arithmetic), 5000,
         false},
        {"5,000 scans of 1000 x 1000", {1000, 1000}, ManyScanJpeg(1000, 1000, {{1, 1}}, 4999),
         5000, false},
        {"1,000 scans of 1000 x 1000", {1000, 1000}, ManyScanJpeg(1000, 1000, {{1, 1}}, 999),
         1000, true},
        {"baseline at the pixel limit", {10000, 10000}, ZeroJpeg(10000, 10000, false, photo), 0,
         true},
        {"the largest colour image within the memory budget, 15 passes over all colours",
         {6664, 6664}, ManyScanJpeg(6664, 6664, {{1, 1}, {1, 1}, {1, 1}}, 42), 0, true},
    };
    const wxString file = dir.File("scans.jpg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LE(c.bytes.size(), 600u << 10);
        WriteFile(file, c.bytes);
        const ImageHeader::Declared declared = ImageHeader::Read(file);
        ASSERT_EQ(declared.size, c.size);
        if (c.greyScans > 0) {
            EXPECT_EQ(declared.scanSamples, c.greyScans * GreyPass(c.size.x, c.size.y));
        }
        // Judged on memory as before, and within it.
        EXPECT_LE(declared.decodeBytes, wndImageViewer::kMaxDecodeBytes);
        EXPECT_EQ(declared.scanSamples <= wndImageViewer::kMaxScanSamples, c.shown);
        if (!c.shown) {
            ExpectTooLarge(file, c.size);
        } else if (declared.decodeBytes < 100000000) { // shown here where that is quick
            imageViewerDialog viewer(frame);
            ASSERT_TRUE(viewer.LoadFile(file, ""));
            EXPECT_EQ(viewer.GetViewer()->GetImage().GetSize(), c.size);
        }
    }
}

// The scans are counted as the decoder meets them: each scan's data runs to
// the next marker, past stuffed zeros, fill bytes and restart markers; a
// marker the decoder does not know is passed over inside a scan (it is, where
// restarts are on), and nothing after the end of the image counts.
TEST_F(ImageViewerTest, ScansAreCountedThroughTheirDataAsTheDecoderReadsIt)
{
    using namespace CraftedImages;
    // Where the `n`th scan marker starts.
    const auto scanAt = [](const std::string& bytes, int n) {
        std::size_t at = bytes.find("\xFF\xDA");
        while (n-- > 0)
            at = bytes.find("\xFF\xDA", at + 2);
        return at;
    };
    constexpr std::size_t kScanHeader = 10; // of one component
    using Edit = std::function<std::string(std::string bytes)>;
    const auto beforeScan = [&](int n, std::string what) -> Edit {
        return [=](std::string b) { return b.insert(scanAt(b, n), what); };
    };
    const auto inScanData = [&](int n, std::string what) -> Edit {
        return [=](std::string b) { return b.insert(scanAt(b, n) + kScanHeader, what); };
    };
    const Edit unknownMarkerWithRestarts = [&](std::string b) {
        b = inScanData(1, "\xFF\x02")(b);
        return beforeScan(0, "\xFF\xDD" + std::string("\0\x04\0\x64", 4))(b);
    };
    const struct
    {
        const char* what;
        Edit edit;
    } cases[] = {
        {"plain", [](std::string b) { return b; }},
        {"restart markers in the data", inScanData(1, "\xFF\xD0\x12\xFF\xD1")},
        {"fill bytes before a scan", beforeScan(2, "\xFF\xFF\xFF")},
        {"a comment holding a scan marker between scans",
         beforeScan(2, std::string("\xFF\xFE\0\x0C\xFF\xDA\0\x08\x01\x01\0\x01\x3F\0", 14))},
        {"an unknown marker in the data of a scan with restarts", unknownMarkerWithRestarts},
        {"scans after the end of the image",
         [&](std::string b) { return b + b.substr(scanAt(b, 1)); }},
    };
    const std::string jpeg = ManyScanJpeg(2000, 2000, {{1, 1}}, 3);
    ASSERT_NE(jpeg.find(std::string("\xFF\0", 2)), std::string::npos) << "no stuffed zero";
    const wxString file = dir.File("walk.jpg");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(file, c.edit(jpeg));
        EXPECT_EQ(ImageHeader::Read(file).scanSamples, 4 * GreyPass(2000, 2000));
        wxSize decoded;
        EXPECT_TRUE(Decodes(file, wxBITMAP_TYPE_JPEG, &decoded));
    }

    // Thousands of scans behind such a marker are still counted, and refused.
    WriteFile(file, unknownMarkerWithRestarts(ManyScanJpeg(1000, 1000, {{1, 1}}, 4999)));
    ExpectTooLarge(file, wxSize(1000, 1000));
}

TEST_F(ImageViewerTest, ExportCopiesTheFileAndViewingNeverWritesIt)
{
    const FileStamp before = StampOf(picture);
    imageViewerDialog viewer(frame);
    ASSERT_TRUE(viewer.LoadFile(picture, "C:\\pics\\cat.png"));

    // The proposed name is the title's last component.
    Dialogs().ExpectDialog("export dialog", [&](wxDialog* d) {
        EXPECT_EQ(static_cast<wxFileDialog*>(d)->GetMessage(), "Export to");
        EXPECT_EQ(static_cast<wxFileDialog*>(d)->GetFilename(), "cat.png");
        return wxID_CANCEL;
    });
    wxCommandEvent exportCmd(wxEVT_MENU, wxID_SAVEAS);
    viewer.ProcessWindowEvent(exportCmd);
    EXPECT_FALSE(Exists(dir.File("cat.png")));

    Dialogs().ExpectFile(dir.File("copy.png"));
    viewer.ProcessWindowEvent(exportCmd);
    EXPECT_EQ(ReadFile(dir.File("copy.png")), before.bytes);

    // Exporting onto the file itself leaves it whole.
    Dialogs().ExpectFile(picture);
    viewer.ProcessWindowEvent(exportCmd);

    Dialogs().ExpectFile(dir.File("no-such-folder/copy.png"));
    Dialogs().ExpectMessage(wxID_OK);
    viewer.ProcessWindowEvent(exportCmd);
    EXPECT_EQ(Dialogs().LastMessage(), "Error while exporting file.\nThe folder does not exist.");

    viewer.Show();
    Pump();
    EXPECT_EQ(StampOf(picture), before);
}

TEST_F(ImageViewerTest, QuitCloseAndCtrlQEndTheModalRun)
{
    const FileStamp before = StampOf(picture);
    {
        imageViewerDialog viewer(frame);
        ASSERT_TRUE(viewer.LoadFile(picture, ""));
        EXPECT_EQ(RunModal(viewer, [&] {
                      wxCommandEvent quit(wxEVT_MENU, wxID_CANCEL);
                      viewer.ProcessWindowEvent(quit);
                  }),
                  wxID_CANCEL);
        EXPECT_FALSE(viewer.IsShown());
    }
    {
        imageViewerDialog viewer(frame);
        ASSERT_TRUE(viewer.LoadFile(picture, ""));
        EXPECT_EQ(RunModal(viewer, [&] { viewer.Close(); }), wxID_CANCEL);
    }
    {
        imageViewerDialog viewer(frame);
        ASSERT_TRUE(viewer.LoadFile(picture, ""));
        RunModal(viewer, [&] {
            viewer.Raise();
            viewer.GetViewer()->SetFocus();
            Pump();
            wxUIActionSimulator sim;
            sim.Char('q', wxMOD_CONTROL);
            for (int i = 0; i < 50 && viewer.IsModal(); ++i) {
                wxMilliSleep(10);
                Pump(1);
            }
        });
    }
    EXPECT_EQ(StampOf(picture), before);
}

TEST_F(ImageViewerTest, PositionAndSizePersistUnderItsName)
{
    {
        imageViewerDialog viewer(frame);
        EXPECT_EQ(viewer.GetName(), "imageViewer");
        EXPECT_EQ(viewer.GetSize(), wxSize(711, 558));
        viewer.SetSize(40, 30, 500, 400);
    }
    // Kept where the toolkit's own window persistence keeps it.
    EXPECT_TRUE(wxConfigBase::Get()->HasEntry("/Persistent_Options/Window/imageViewer/w"));
    imageViewerDialog again(frame);
    EXPECT_EQ(again.GetSize(), wxSize(500, 400));
}
