// The image viewer side window: fitting, drawing, loading, export, closing.
#include "ImageHeader.h"
#include "imageViewerDialog.h"
#include "wndImageViewer.h"
#include "SideWindowTest.h"

#include <wx/config.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <memory>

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

TEST_F(ImageViewerTest, DeclaredSizeIsCheckedBeforeDecoding)
{
    const std::string png = ReadFile(picture);
    ASSERT_TRUE(SolidImage(30, 20, *wxRED).SaveFile(dir.File("p.jpg"), wxBITMAP_TYPE_JPEG));
    const std::string jpeg = ReadFile(dir.File("p.jpg"));
    // An application segment of 1000 bytes before the frame header.
    const std::string app = std::string("\xFF\xE1\x03\xEA", 4) + std::string(1000, 'x');
    // A PNG header declaring 20000 x 20000 pixels, and nothing after it.
    std::string huge = png.substr(0, 16) + std::string("\0\0\x4E\x20\0\0\x4E\x20", 8);
    const struct
    {
        const char* what;
        std::string bytes;
        wxSize size; // (0, 0): no size to read
    } cases[] = {
        {"PNG", png, wxSize(200, 100)},
        {"JPEG", jpeg, wxSize(30, 20)},
        {"JPEG with a segment before the frame", jpeg.substr(0, 2) + app + jpeg.substr(2), wxSize(30, 20)},
        {"huge PNG header", huge, wxSize(20000, 20000)},
        {"truncated PNG", png.substr(0, 20), wxSize()},
        {"JPEG cut before its frame", jpeg.substr(0, 2) + app, wxSize()},
        {"text", "no image", wxSize()},
    };
    for (const auto& c : cases) {
        WriteFile(dir.File("f"), c.bytes);
        wxSize size;
        EXPECT_EQ(ImageHeader::DeclaredSize(dir.File("f"), &size), c.size != wxSize()) << c.what;
        if (c.size != wxSize()) {
            EXPECT_EQ(size, c.size) << c.what;
        }
    }

    WriteFile(dir.File("huge.png"), huge);
    imageViewerDialog viewer(frame);
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_FALSE(viewer.LoadFile(dir.File("huge.png"), ""));
    EXPECT_EQ(Dialogs().LastMessage(), "The image is too large to show: 20000 x 20000 pixels.");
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
