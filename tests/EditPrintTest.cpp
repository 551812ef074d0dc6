// Printing the "XML View": page layout, page count and the pages drawn, and
// the main window's print commands.
#include "CMyEditor.h"
#include "EditPrint.h"
#include "PrintSettings.h"
#include "SettingsStore.h"
#include "TavrelFrame.h"
#include "TestSupport.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include <cstring>

using namespace TestSupport;

namespace
{
// 210 mm at 96 per inch is 793.7 pixels and 297 mm is 1122.5, both truncated.
constexpr int kPaperWidth = 793;  // A4 at 96 pixels per inch
constexpr int kPaperHeight = 1122;

class EditPrintTest : public GuiTest
{
protected:
    void SetUp() override
    {
        PrintSettings::Create();
        frame = new wxFrame(nullptr, wxID_ANY, "print", wxDefaultPosition, wxSize(600, 400));
        // Styles are set before any text, so the printout draws with the editor's styles.
        editor = new CMyEditor(frame);
        editor->InitializeStyles();
        frame->Show();
        Pump();
    }
    void TearDown() override
    {
        frame->Destroy();
        Pump();
        PrintSettings::Destroy();
        GuiTest::TearDown();
    }

    // A printout on a memory page of A4 at 96 pixels per inch.
    struct Page
    {
        // Screen and printer resolutions are both set to 96, so one printed pixel is one screen
        // pixel and the expected rectangles are exact.
        explicit Page(CMyEditor* editor) : printout(editor), bitmap(kPaperWidth, kPaperHeight)
        {
            dc.SelectObject(bitmap);
            printout.SetDC(&dc);
            printout.SetPPIScreen(96, 96);
            printout.SetPPIPrinter(96, 96);
            printout.SetPageSizePixels(kPaperWidth, kPaperHeight);
        }
        int Count()
        {
            // Asking for the page info makes the printout lay out its pages; only the last page
            // number is returned.
            int minPage, maxPage, from, to;
            printout.GetPageInfo(&minPage, &maxPage, &from, &to);
            return maxPage;
        }
        // The picture of page `n`.
        wxImage Draw(int n)
        {
            // Each page is drawn on a white page so ink left from an earlier page cannot carry
            // over.
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            EXPECT_TRUE(printout.OnPrintPage(n));
            // The bitmap is released from the DC before it is read, then selected again so later
            // pages still draw into it.
            dc.SelectObject(wxNullBitmap);
            wxImage image = bitmap.ConvertToImage();
            dc.SelectObject(bitmap);
            return image;
        }

        EditPrint printout;
        wxBitmap bitmap;
        wxMemoryDC dc;
    };

    void SetLines(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<key>line " + std::to_string(i) + "</key><string>value</string>\n";
        editor->SetTextRaw(text.c_str());
    }

    wxFrame* frame = nullptr;
    CMyEditor* editor = nullptr;
};

bool SameImage(const wxImage& a, const wxImage& b)
{
    // Images store three bytes per pixel, so the whole pixel data is compared once the sizes
    // match.
    return a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), 3u * a.GetWidth() * a.GetHeight()) == 0;
}
}

TEST_F(EditPrintTest, A4LayoutAtScreenResolution)
{
    SetLines(3);
    Page page(editor);
    EXPECT_EQ(page.Count(), 1);
    EXPECT_EQ(page.printout.PaperRect(), wxRect(0, 0, kPaperWidth, kPaperHeight));
    // The default 15 mm margins come to 56 pixels, so the text area is 793 - 112 = 681 wide and
    // 1122 - 112 = 1010 high.
    EXPECT_EQ(page.printout.TextRect(), wxRect(56, 56, 681, 1010));

    g_pageSetupData->SetMarginTopLeft(wxPoint(0, 0));
    g_pageSetupData->SetMarginBottomRight(wxPoint(0, 0));
    // The new margins take effect only once the pages are counted again.
    page.Count();
    EXPECT_EQ(page.printout.TextRect(), page.printout.PaperRect());
}

TEST_F(EditPrintTest, PagesAreLaidOutOnThePaperOfTheRun)
{
    // The toolkit tells each run its paper, already turned for landscape.
    const struct
    {
        wxSize millimetres;
        wxRect text;
    } cases[] = {
        {{297, 210}, {56, 56, 1010, 681}}, // A4 landscape
        {{148, 210}, {56, 56, 447, 681}},  // A5
        {{215, 279}, {56, 56, 700, 942}},  // Letter
    };
    SetLines(3);
    for (const auto& c : cases) {
        Page page(editor);
        page.printout.SetPageSizeMM(c.millimetres.x, c.millimetres.y);
        page.Count();
        EXPECT_EQ(page.printout.TextRect(), c.text) << c.millimetres.x << "x" << c.millimetres.y;
    }
}

TEST_F(EditPrintTest, EmptyDocumentHasNoPages)
{
    Page page(editor);
    // Each value starts at -1 so that a zero proves the printout wrote it.
    int minPage = -1, maxPage = -1, from = -1, to = -1;
    page.printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 0);
    EXPECT_EQ(maxPage, 0);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 0);
    EXPECT_FALSE(page.printout.HasPage(1));
}

TEST_F(EditPrintTest, PagesAreCountedTheSameEveryTimeAndDrawnFromTheirOwnStart)
{
    SetLines(200);
    Page page(editor);
    const int count = page.Count();
    ASSERT_GE(count, 3);
    EXPECT_EQ(page.Count(), count);
    EXPECT_TRUE(page.printout.HasPage(count));
    EXPECT_FALSE(page.printout.HasPage(count + 1));
    // Page 0 is never a page; pages run from 1 to the count.
    EXPECT_FALSE(page.printout.HasPage(0));

    const wxImage first = page.Draw(1);
    const wxImage second = page.Draw(2);
    // Different pages must differ, so each page starts drawing from its own first line.
    EXPECT_FALSE(SameImage(first, second));
    page.Draw(3);
    page.Count(); // the toolkit asks again between pages
    // Page 2 drawn again after page 3 and another count is identical, and the single run shows the
    // count was reused instead of being redone.
    EXPECT_TRUE(SameImage(page.Draw(2), second));
    EXPECT_EQ(page.printout.CountRuns(), 1);

    // A new run, or a new layout, counts again.
    page.printout.OnPreparePrinting();
    EXPECT_EQ(page.Count(), count);
    EXPECT_EQ(page.printout.CountRuns(), 2);
    // Larger margins leave less room per page, so the new layout has more pages and is its own
    // third run.
    g_pageSetupData->SetMarginTopLeft(wxPoint(15, 100));
    EXPECT_GT(page.Count(), count);
    EXPECT_EQ(page.printout.CountRuns(), 3);
}

TEST_F(EditPrintTest, PrintableAreaTooSmallForOneLineEnds)
{
    SetLines(5);
    // 148 mm top and bottom on 297 mm of paper leave about one millimetre, too little for one
    // line; the count must still end between one and the five lines.
    g_pageSetupData->SetMarginTopLeft(wxPoint(15, 148));
    g_pageSetupData->SetMarginBottomRight(wxPoint(15, 148));
    Page page(editor);
    const int count = page.Count();
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 5);
}

// ---- the main window's commands ------------------------------------------------

class PrintCommandsTest : public GuiTest
{
protected:
    void SetUp() override
    {
        SettingsStore::Create();
        PrintSettings::Create();
        window = new TavrelFrame(nullptr);
        window->SetSize(0, 0, 800, 600);
        window->Show();
        Pump();
    }
    void TearDown() override
    {
        // The weak reference is null if the window was destroyed during the test, so it is only
        // destroyed here when it still exists.
        if (window)
            window->Destroy();
        Pump();
        PrintSettings::Destroy();
        SettingsStore::Destroy();
        GuiTest::TearDown();
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        window->GetEventHandler()->ProcessEvent(event);
        Pump();
    }
    wxFrame* FindPreview()
    {
        // The preview is the shown wxPreviewFrame among the top-level windows other than the main
        // window.
        for (wxWindow* w : wxTopLevelWindows)
            if (w != window && w->IsShown() && dynamic_cast<wxPreviewFrame*>(w))
                return static_cast<wxFrame*>(w);
        return nullptr;
    }
    static wxPrintPreviewBase* PreviewOf(wxFrame* frame)
    {
        // The preview's control bar is the child that knows the toolkit preview.
        for (wxWindow* child : frame->GetChildren())
            if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child))
                return bar->GetPrintPreview();
        return nullptr;
    }
    // The preview the command opened, its toolkit preview and our printout;
    // null from the first one missing on.
    struct ShownPreview
    {
        wxFrame* frame = nullptr;
        wxPrintPreviewBase* preview = nullptr;
        EditPrint* printout = nullptr;
    };
    ShownPreview OpenPreview()
    {
        Command(wxID_PREVIEW);
        ShownPreview shown;
        shown.frame = FindPreview();
        if (shown.frame)
            shown.preview = PreviewOf(shown.frame);
        if (shown.preview)
            shown.printout = dynamic_cast<EditPrint*>(shown.preview->GetPrintout());
        return shown;
    }
    // The sheet the preview window shows, as it paints it.
    static wxImage ShownSheet(wxPrintPreviewBase* preview)
    {
        // The toolkit's own preview inside the one the window knows, which
        // leaves it the sheet's measures; the printout knows it as a
        // wxPrintPreview, which it is not.
        preview = reinterpret_cast<wxPrintPreviewBase*>(preview->GetPrintout()->GetPreview());
        // CalcRects gives the paper's rectangle on the canvas; the bitmap is made large enough to
        // reach its bottom-right corner.
        wxRect printable, paper;
        preview->CalcRects(preview->GetCanvas(), printable, paper);
        wxBitmap bitmap(paper.GetRight() + 1, paper.GetBottom() + 1);
        wxMemoryDC dc(bitmap);
        preview->PaintPage(preview->GetCanvas(), dc);
        dc.SelectObject(wxNullBitmap);
        // After painting, only the paper's rectangle is kept, without the canvas around it.
        return bitmap.ConvertToImage().GetSubImage(paper);
    }

    wxWeakRef<TavrelFrame> window;
};

TEST_F(PrintCommandsTest, EmptyDocumentIsNotPrinted)
{
    for (int id : {wxID_PRINT, wxID_PREVIEW}) {
        Dialogs().ExpectMessage(wxID_OK);
        Command(id);
        // Both print and preview refuse an empty document with this message and open no preview.
        EXPECT_EQ(Dialogs().LastMessage(), "The document is empty: there is nothing to print.");
    }
    EXPECT_EQ(FindPreview(), nullptr);
}

TEST_F(PrintCommandsTest, PreviewOpensOverTheMainWindow)
{
    window->GetEditor()->SetTextRaw(SamplePlistXml().c_str());
    const wxRect expected = window->GetPreviewRect();
    // The preview opens 16 pixels right of and below the main window and ends inside the display.
    EXPECT_EQ(expected.GetPosition(), window->GetRect().GetPosition() + wxPoint(16, 16));
    EXPECT_LE(expected.GetRight(), wxGetDisplaySize().x - 1);

    Command(wxID_PREVIEW);
    wxFrame* preview = FindPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetTitle(), "Print Preview");
    EXPECT_EQ(preview->GetParent(), window.get());
    EXPECT_EQ(preview->GetSize(), expected.GetSize());
    // While the preview is open the main window is disabled, and closing the preview enables it
    // again.
    EXPECT_FALSE(window->IsEnabled());
    preview->Close();
    Pump();
    EXPECT_EQ(FindPreview(), nullptr);
    EXPECT_TRUE(window->IsEnabled());
}

TEST_F(PrintCommandsTest, PreviewLaysOutThePaperAndOrientationOfThePrintSettings)
{
    g_printData->SetPaperId(wxPAPER_A5);
    g_printData->SetOrientation(wxLANDSCAPE);
    window->GetEditor()->SetTextRaw(SamplePlistXml().c_str());
    const ShownPreview shown = OpenPreview();
    ASSERT_NE(shown.frame, nullptr);
    ASSERT_NE(shown.preview, nullptr);
    ASSERT_NE(shown.printout, nullptr);
    int ppiX = 0, ppiY = 0;
    shown.printout->GetPPIScreen(&ppiX, &ppiY);
    // A5 turned to landscape is 210 mm wide and 148 mm high, at the screen's resolution.
    const int width = static_cast<int>(ppiX * 210 / 25.4);
    const int height = static_cast<int>(ppiY * 148 / 25.4);
    EXPECT_EQ(shown.printout->PaperRect(), wxRect(0, 0, width, height));
    shown.frame->Close();
    Pump();
}

TEST_F(PrintCommandsTest, CancelledPrintSetupKeepsTheSettings)
{
    g_printData->SetOrientation(wxLANDSCAPE);
    Dialogs().ExpectDialog("page setup", [](wxDialog*) { return wxID_CANCEL; });
    Command(wxID_PRINT_SETUP);
    EXPECT_EQ(g_pageSetupData->GetPrintData().GetOrientation(), wxLANDSCAPE);
    // A cancelled page setup leaves the orientation, the A4 paper and the 15 mm margins as they
    // were.
    EXPECT_EQ(g_printData->GetPaperId(), wxPAPER_A4);
    EXPECT_EQ(g_pageSetupData->GetMarginTopLeft(), wxPoint(15, 15));
    EXPECT_EQ(g_pageSetupData->GetMarginBottomRight(), wxPoint(15, 15));
}

namespace
{
// The dark pixels of a sheet, its outline left out.
int InkOn(const wxImage& sheet)
{
    int ink = 0;
    // Three pixels at each edge are skipped to leave out the sheet's outline; a pixel counts as
    // ink when its channels sum below 384.
    for (int y = 3; y < sheet.GetHeight() - 3; ++y)
        for (int x = 3; x < sheet.GetWidth() - 3; ++x)
            ink += sheet.GetRed(x, y) + sheet.GetGreen(x, y) + sheet.GetBlue(x, y) < 384;
    return ink;
}
}

TEST_F(PrintCommandsTest, PreviewDrawsTheFirstPageWhenTheLayoutShowedItsProgress)
{
    // Long enough to lay out (about 1,100 pages; 667 took a second) that
    // the progress window comes up while the preview draws its first page.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // 40,000 entries of two lines each, 80,000 lines in all, make the layout slow enough to bring
    // up the progress window.
    for (int i = 0; i < 40000; ++i)
        text += wxString::Format("\t<key>key%06d</key>\n\t<string>value %d some text here</string>\n",
                                 i, i)
                    .utf8_string();
    text += "</dict>\n</plist>\n";
    window->GetEditor()->SetTextRaw(text.c_str());
    const ShownPreview shown = OpenPreview();
    ASSERT_NE(shown.frame, nullptr);
    ASSERT_NE(shown.preview, nullptr);
    ASSERT_NE(shown.printout, nullptr);
    // Without a progress window the test would not cover the case it is for, so it stops.
    ASSERT_GT(shown.printout->Progress().WindowsShown(), 0) << "laid out without a progress window";
    EXPECT_EQ(shown.preview->GetCurrentPage(), 1);
    // More than 1,000 dark pixels means the first page was drawn, not left blank.
    EXPECT_GT(InkOn(ShownSheet(shown.preview)), 1000) << "the first page is blank";
    shown.frame->Close();
    Pump();
}

TEST_F(PrintCommandsTest, PreviewDrawsAPaperWithoutANameInItsOwnShape)
{
    // As a print or Print Setup leaves a paper the toolkit has no name for:
    // its size in whole millimetres.
    const wxSize papers[] = {
        {76, 127},  // Index 3x5 in
        {100, 150}, // a custom size
        {127, 76},  // the index card turned
    };
    window->GetEditor()->SetTextRaw(SamplePlistXml().c_str());
    for (const wxSize& paper : papers) {
        SCOPED_TRACE(testing::Message() << paper.x << " x " << paper.y << " mm");
        // wxPAPER_NONE with an explicit size stands for a paper the toolkit has no name for.
        g_printData->SetPaperId(wxPAPER_NONE);
        g_printData->SetPaperSize(paper);
        const ShownPreview shown = OpenPreview();
        ASSERT_NE(shown.frame, nullptr);
        ASSERT_NE(shown.preview, nullptr);
        const wxImage sheet = ShownSheet(shown.preview);
        // The sheet's width-to-height ratio must match the paper's within 0.01, so turned cards
        // come out wide.
        EXPECT_NEAR(double(sheet.GetWidth()) / sheet.GetHeight(), double(paper.x) / paper.y, 0.01);
        // The text fills the sheet's width, up to its margins.
        int right = 0;
        for (int y = 3; y < sheet.GetHeight() - 3; ++y)
            for (int x = 3; x < sheet.GetWidth() - 3; ++x)
                if (sheet.GetRed(x, y) + sheet.GetGreen(x, y) + sheet.GetBlue(x, y) < 384)
                    right = std::max(right, x);
        // With 15 mm margins on each side, text must reach past width × (x - 30) / x; for 100 mm
        // that is 70% of the sheet's width.
        EXPECT_GT(right, sheet.GetWidth() * (paper.x - 30) / paper.x);
        shown.frame->Close();
        Pump();
    }
}
