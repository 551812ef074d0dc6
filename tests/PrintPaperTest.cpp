// Printing the "XML View" through GTK's own print dialog into a PDF file, on
// papers whose sides are no whole number of millimetres, turned to landscape
// and scaled in the dialog: the preview shows the pages the paper gets, the
// text keeps to its margins, and a page range past the end says so.
#include "CMyEditor.h"
#include "EditPrint.h"
#include "PrintDialogStandIn.h"
#include "PrintSettings.h"
#include "TavrelFrame.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <tuple>

using namespace TestSupport;
using namespace PrintToPdf;

using PrintPaperTest = PrintFixture;

namespace
{
// Rows of many lengths, from a few words to several rows, so that both the
// height of the paper and the width at which rows wrap decide where pages
// break; every fourth line has a run of digits, which wraps at whatever
// character reaches the margin.
std::string RaggedDocument(int lines)
{
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        text += "<key>line " + std::to_string(i) + "</key><string>";
        for (int word = (i * 7) % 23; word > 0; --word)
            text += "value " + std::to_string(i) + " ";
        if (i % 4 == 0)
            for (int digit = 0; digit < 150 + (i * 13) % 300; ++digit)
                text += char('0' + digit % 10);
        text += "</string>";
        if (i < lines)
            text += "\n";
    }
    return text;
}

// Where the pages of the preview and of the paper first differ, told by the
// number of the line each begins with; empty when they hold the same text.
std::string ComparePages(const std::vector<std::string>& preview,
                         const std::vector<std::string>& paper)
{
    std::ostringstream out;
    if (preview.size() != paper.size())
        out << "the preview has " << preview.size() << " pages, the paper " << paper.size()
            << "; ";
    for (size_t page = 0; page < std::min(preview.size(), paper.size()); ++page)
        if (preview[page] != paper[page]) {
            out << "page " << page + 1 << " differs: the preview's begins \""
                << preview[page].substr(0, 30) << "\" and ends \""
                << preview[page].substr(std::max<size_t>(preview[page].size(), 30) - 30)
                << "\", the paper's begins \"" << paper[page].substr(0, 30) << "\" and ends \""
                << paper[page].substr(std::max<size_t>(paper[page].size(), 30) - 30) << "\"";
            break;
        }
    return out.str();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The extent of all the text on a PDF's pages, and how tall its words are.
struct TextExtent
{
    double left = 1e9, top = 1e9, right = 0, bottom = 0;
    double wordHeight = 0;
};
TextExtent ExtentOf(const PdfWords& pdf)
{
    TextExtent extent;
    std::vector<double> heights;
    for (const WordBox& word : pdf.words) {
        extent.left = std::min(extent.left, word.xMin);
        extent.top = std::min(extent.top, word.yMin);
        extent.right = std::max(extent.right, word.xMax);
        extent.bottom = std::max(extent.bottom, word.yMax);
        heights.push_back(word.yMax - word.yMin);
    }
    extent.wordHeight = Median(heights);
    return extent;
}

// The default margins of 15 mm, in points.
constexpr double kMargin = 15 / 25.4 * 72;
}

TEST_F(PrintPaperTest, PreviewAndPaperHoldTheSamePagesOnPapersOfFractionalMillimetres)
{
    // Chosen in Print Setup: the paper and orientation the preview and Ctrl+P
    // both start from.
    const struct
    {
        wxPaperSize paper;
        wxPrintOrientation orientation;
        wxSize points;
    } cases[] = {
        {wxPAPER_LETTER, wxLANDSCAPE, {792, 612}},
        {wxPAPER_LETTER, wxPORTRAIT, {612, 792}},
        {wxPAPER_LEGAL, wxPORTRAIT, {612, 1008}},
        {wxPAPER_LEGAL, wxLANDSCAPE, {1008, 612}},
    };
    TavrelFrame* window = ShowMainWindow(RaggedDocument(400));
    CMyEditor* editor = window->GetEditor();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << ", orientation " << c.orientation);
        g_printData->SetPaperId(c.paper);
        g_printData->SetOrientation(c.orientation);

        OpenPreview preview(window);
        ASSERT_NE(preview.printout, nullptr);
        const int pages = preview.preview->GetMaxPage();
        EXPECT_GE(pages, 6);
        const std::vector<std::string> previewed = preview.PageTexts(editor);
        preview.Close();

        ASSERT_TRUE(PressCtrlP(window)) << "Ctrl+P printed nothing";
        EXPECT_EQ(ReadPdf(Pdf()).points, c.points);
        EXPECT_EQ(CompareText(editor->GetText().utf8_string(),
                              Output("pdftotext -layout '" + g_target.path + "' -")),
                  "");
        EXPECT_EQ(ComparePages(previewed, PageTexts(Pdf())), "");
    }
}

TEST_F(PrintPaperTest, LandscapeTextKeepsToItsMargins)
{
    // Turned in Print Setup or in the print dialog, also on a paper of
    // fractional millimetres; portrait first, for the place of the text's
    // left edge from the margin (the line numbers stand right-aligned in
    // their column).
    const struct
    {
        const char* name;
        wxPaperSize setupPaper;
        wxPrintOrientation setupOrientation;
        const char* dialogPaper;
    } cases[] = {
        {"A4 portrait", wxPAPER_A4, wxPORTRAIT, ""},
        {"A4 landscape in Print Setup", wxPAPER_A4, wxLANDSCAPE, ""},
        {"Letter landscape in the dialog", wxPAPER_A4, wxPORTRAIT, "na_letter"},
        {"A5 landscape in the dialog", wxPAPER_A4, wxPORTRAIT, "iso_a5"},
    };
    TavrelFrame* window = ShowMainWindow(RaggedDocument(150));
    double portraitLeft = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_printData->SetPaperId(c.setupPaper);
        g_printData->SetOrientation(c.setupOrientation);
        g_target.paper = c.dialogPaper;
        g_target.landscape = *c.dialogPaper != '\0';
        ASSERT_TRUE(PressCtrlP(window)) << "Ctrl+P printed nothing";

        const PdfWords pdf = ReadWords(Pdf());
        ASSERT_FALSE(pdf.words.empty());
        const TextExtent text = ExtentOf(pdf);
        if (portraitLeft == 0)
            portraitLeft = text.left;
        EXPECT_NEAR(text.left, portraitLeft, 1.0);
        EXPECT_GE(text.top, kMargin - 1);
        // Wrapped rows fill the line up to the right margin, and no further.
        EXPECT_LE(text.right, pdf.width - kMargin + 1);
        EXPECT_GE(text.right, pdf.width - kMargin - 40);
        EXPECT_LE(text.bottom, pdf.height - kMargin + 1);
    }
}

TEST_F(PrintPaperTest, TheDialogsScaleMakesSmallerTextOnFewerPages)
{
    constexpr int kLines = 600;
    TavrelFrame* window = ShowMainWindow(Document(kLines));
    ASSERT_TRUE(PressCtrlP(window));
    const PrintedPdf full = ReadPdf(Pdf());
    const TextExtent fullText = ExtentOf(ReadWords(Pdf()));
    ASSERT_GE(full.pages, 6);

    g_target.scale = 50;
    ASSERT_TRUE(PressCtrlP(window));
    const PrintedPdf half = ReadPdf(Pdf());
    EXPECT_EQ(half.lines, OneTo(kLines));
    EXPECT_EQ(half.faults, "");
    EXPECT_NEAR(half.pages, (full.pages + 1) / 2, 1);
    const PdfWords words = ReadWords(Pdf());
    const TextExtent halfText = ExtentOf(words);
    EXPECT_NEAR(halfText.wordHeight, fullText.wordHeight / 2, fullText.wordHeight / 10);
    // The margins stay where they are on paper.
    EXPECT_NEAR(halfText.left, kMargin + (fullText.left - kMargin) / 2, 1.0);
    EXPECT_NEAR(halfText.top, fullText.top, fullText.wordHeight);
    EXPECT_LE(halfText.bottom, words.height - kMargin + 1);

    // The next preview starts from the settings of that print.
    OpenPreview preview(window);
    ASSERT_NE(preview.printout, nullptr);
    EXPECT_EQ(preview.preview->GetMaxPage(), half.pages);
    EXPECT_EQ(preview.Firsts(window->GetEditor()), half.firsts);
    preview.Close();
}

TEST_F(PrintPaperTest, APageRangePastTheEndSaysThereIsNothingToPrint)
{
    TavrelFrame* window = ShowMainWindow(Document(300));
    OpenPreview preview(window);
    ASSERT_NE(preview.printout, nullptr);
    const int pages = preview.preview->GetMaxPage();
    preview.Close();

    g_target.ranges = {{pages + 1, pages + 10}};
    Dialogs().ExpectToRun("GTK's print dialog");
    Dialogs().ExpectMessage(wxID_OK);
    {
        Watchdog watchdog(60);
        std::remove(g_target.path.c_str());
        wxCommandEvent event(wxEVT_MENU, wxID_PRINT);
        window->GetEventHandler()->ProcessEvent(event);
        Pump();
    }
    EXPECT_EQ(Dialogs().LastMessage(),
              wxString::Format("There is nothing to print in the pages chosen: the document has "
                               "%d pages.",
                               pages));
    if (Exists(Pdf())) {
        EXPECT_EQ(ReadPdf(Pdf()).pages, 0);
    }
}

TEST_F(PrintPaperTest, APaperOnlyGtkKnowsIsKeptForThePreviewAndTheNextPrint)
{
    // Index card 4 x 6 in (101.6 x 152.4 mm, 288 x 432 pt), which the
    // toolkit has no name for: chosen in the print dialog, it is what the
    // next preview shows and what the next print starts from.
    TavrelFrame* window = ShowMainWindow(RaggedDocument(60));
    CMyEditor* editor = window->GetEditor();
    g_target.paper = "na_index-4x6";
    ASSERT_TRUE(PressCtrlP(window));
    EXPECT_EQ(ReadPdf(Pdf()).points, wxSize(288, 432));

    OpenPreview preview(window);
    ASSERT_NE(preview.printout, nullptr);
    EXPECT_GE(preview.preview->GetMaxPage(), 3);
    const std::vector<std::string> previewed = preview.PageTexts(editor);
    preview.Close();

    g_target.paper.clear();
    ASSERT_TRUE(PressCtrlP(window));
    EXPECT_EQ(ReadPdf(Pdf()).points, wxSize(288, 432));
    EXPECT_EQ(ComparePages(previewed, PageTexts(Pdf())), "");
}

TEST_F(PrintPaperTest, ChoosingAPaperInPrintSetupKeepsTheMargins)
{
    // A custom size, which GTK gives margins of about 6 mm, then A4: the
    // text keeps the margins of 15 mm on both, as on A4 before.
    TavrelFrame* window = ShowMainWindow(RaggedDocument(60));
    ASSERT_TRUE(PressCtrlP(window));
    const TextExtent before = ExtentOf(ReadWords(Pdf()));
    ASSERT_GE(before.top, kMargin - 1);

    const struct
    {
        const char* paper;
        wxSize customMM;
        wxSize points;
    } papers[] = {
        {"custom 100x150", {100, 150}, {283, 425}},
        {"iso_a4", {}, {595, 842}},
        {"iso_a5", {}, {420, 595}},
    };
    for (const auto& p : papers) {
        SCOPED_TRACE(p.paper);
        ASSERT_TRUE(PrintSetup(window, p.paper, p.customMM));
        ASSERT_TRUE(PressCtrlP(window));
        EXPECT_EQ(ReadPdf(Pdf()).points, p.points);
        const PdfWords words = ReadWords(Pdf());
        const TextExtent text = ExtentOf(words);
        EXPECT_NEAR(text.top, before.top, 1.0);
        EXPECT_NEAR(text.left, before.left, 1.0);
        EXPECT_LE(text.right, words.width - kMargin + 1);
        EXPECT_LE(text.bottom, words.height - kMargin + 1);
        EXPECT_EQ(g_pageSetupData->GetMarginTopLeft(), wxPoint(15, 15));
        EXPECT_EQ(g_pageSetupData->GetMarginBottomRight(), wxPoint(15, 15));
    }
}

TEST_F(PrintPaperTest, TextNeverFallsOnWhatThePrinterCannotPrintOn)
{
    // Margins of 0, on A4 and on Letter turned: the text keeps to the edge
    // GTK gives the paper, in the preview as on paper.
    const struct
    {
        wxPaperSize paper;
        wxPrintOrientation orientation;
        const char* gtkPaper;
    } cases[] = {
        {wxPAPER_A4, wxPORTRAIT, "iso_a4"},
        {wxPAPER_LETTER, wxLANDSCAPE, "na_letter"},
    };
    TavrelFrame* window = ShowMainWindow(RaggedDocument(150));
    CMyEditor* editor = window->GetEditor();
    g_pageSetupData->SetMarginTopLeft(wxPoint(0, 0));
    g_pageSetupData->SetMarginBottomRight(wxPoint(0, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gtkPaper);
        g_printData->SetPaperId(c.paper);
        g_printData->SetOrientation(c.orientation);
        OpenPreview preview(window);
        ASSERT_NE(preview.printout, nullptr);
        const std::vector<std::string> previewed = preview.PageTexts(editor);
        preview.Close();
        ASSERT_TRUE(PressCtrlP(window));

        // The edges of the upright paper, turned as the page is.
        GtkPaperSize* size = gtk_paper_size_new(c.gtkPaper);
        double left = gtk_paper_size_get_default_left_margin(size, GTK_UNIT_POINTS);
        double top = gtk_paper_size_get_default_top_margin(size, GTK_UNIT_POINTS);
        double right = gtk_paper_size_get_default_right_margin(size, GTK_UNIT_POINTS);
        double bottom = gtk_paper_size_get_default_bottom_margin(size, GTK_UNIT_POINTS);
        gtk_paper_size_free(size);
        if (c.orientation == wxLANDSCAPE)
            std::tie(left, top, right, bottom) = std::make_tuple(bottom, left, top, right);
        ASSERT_GT(top + bottom, 0);

        const PdfWords words = ReadWords(Pdf());
        const TextExtent text = ExtentOf(words);
        EXPECT_GE(text.left, left - 1);
        EXPECT_GE(text.top, top - 1);
        EXPECT_LE(text.right, words.width - right + 1);
        EXPECT_LE(text.bottom, words.height - bottom + 1);
        EXPECT_EQ(ComparePages(previewed, PageTexts(Pdf())), "");
    }
}
