// Printing the "XML View" through GTK's own print dialog into a PDF file,
// read back as text: every line of the document once, in order, beside its
// own number, also when a line is longer than a page, on the paper and in
// the orientation of the run, the pages the user asked for, and the pages the
// preview shows.
#include "CMyEditor.h"
#include "EditPrint.h"
#include "PrintDialogStandIn.h"
#include "PrintSettings.h"
#include "TavrelFrame.h"

#include <wx/uiaction.h>

#include <cstdio>

using namespace TestSupport;
using namespace PrintToPdf;

using PrintToPdfTest = PrintFixture;

TEST_F(PrintToPdfTest, EveryLineOnceInOrderBesideItsNumber)
{
    const struct
    {
        wxPaperSize paper;
        wxPrintOrientation orientation;
        wxSize points;
    } cases[] = {
        {wxPAPER_A4, wxPORTRAIT, {595, 842}},
        {wxPAPER_A4, wxLANDSCAPE, {842, 595}},
        {wxPAPER_LETTER, wxLANDSCAPE, {792, 612}},
    };
    constexpr int kLines = 300;
    CMyEditor* editor = ShowEditor(Document(kLines));

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << ", orientation " << c.orientation);
        wxPrintData data(*g_printData);
        data.SetPaperId(c.paper);
        data.SetOrientation(c.orientation);
        EditPrint printout(editor);
        ASSERT_TRUE(PrintOut(printout, data));

        const PrintedPdf pdf = ReadPdf(g_target.path);
        EXPECT_EQ(pdf.points, c.points);
        EXPECT_GE(pdf.pages, 3);
        EXPECT_EQ(pdf.pages, printout.PageCount());
        EXPECT_EQ(pdf.lines, OneTo(kLines));
        EXPECT_EQ(pdf.faults, "");
        // The toolkit asks for the page count before every page; the text
        // is formatted once to answer all of them.
        EXPECT_EQ(printout.CountRuns(), 1);
    }
}

TEST_F(PrintToPdfTest, CtrlPPrintsOnThePaperChosenInTheDialog)
{
    constexpr int kLines = 120;
    auto* window = new TavrelFrame(nullptr);
    window->Show();
    window->GetEditor()->SetTextRaw(Document(kLines).c_str());
    window->GetEditor()->SetSavePoint();
    Pump(10);
    window->Raise();
    window->GetEditor()->SetFocus();
    Pump(10);

    // Letter from an earlier Print Setup; A5 turned to landscape in the dialog.
    g_printData->SetPaperId(wxPAPER_LETTER);
    g_target.paper = "iso_a5";
    g_target.landscape = true;
    Print([this] {
        wxUIActionSimulator sim;
        sim.Char('p', wxMOD_CONTROL);
        WaitForPdf();
    });

    ASSERT_TRUE(Exists(Pdf())) << "Ctrl+P printed nothing";
    const PrintedPdf pdf = ReadPdf(Pdf());
    EXPECT_EQ(pdf.points, wxSize(595, 420));
    EXPECT_GE(pdf.pages, 3);
    EXPECT_EQ(pdf.lines, OneTo(kLines));
    EXPECT_EQ(pdf.faults, "");

    // The next run starts from the paper and orientation chosen in the
    // dialog; the page setup takes that paper and keeps its margins.
    EXPECT_EQ(g_printData->GetPaperId(), wxPAPER_A5);
    EXPECT_EQ(g_printData->GetOrientation(), wxLANDSCAPE);
    EXPECT_EQ(g_pageSetupData->GetPrintData().GetPaperId(), wxPAPER_A5);
    EXPECT_EQ(g_pageSetupData->GetPaperSize(), wxSize(148, 210));
    EXPECT_EQ(g_pageSetupData->GetMarginTopLeft(), wxPoint(15, 15));
    EXPECT_EQ(g_pageSetupData->GetMarginBottomRight(), wxPoint(15, 15));
    window->Destroy();
    Pump();
}

TEST_F(PrintToPdfTest, ALineLongerThanAPageIsPrintedWholeAndPreviewedAsPrinted)
{
    // The control reports a wrong end for a page that begins inside a
    // wrapped line; with the long line inside the document and at its end
    // the layout meets each way of telling the right end. Rows of words
    // wrap at their spaces, rows of digits anywhere.
    const struct
    {
        int digits;
        bool last;
        bool words;
    } cases[] = {{100000, false, false}, {40000, true, false}, {60000, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.last ? "long line last" : "long line inside")
                                        << (c.words ? ", words" : ""));
        const std::string document = LongLineDocument(c.digits, c.last, c.words);
        auto* window = new TavrelFrame(nullptr);
        window->Show();
        window->GetEditor()->SetTextRaw(document.c_str());
        window->GetEditor()->SetSavePoint();
        Pump();

        EditPrint printout(window->GetEditor());
        // Long work shows how far it has come: laying the pages out, then
        // printing them.
        printout.Progress().SetDelay(0);
        ASSERT_TRUE(PrintOut(printout, *g_printData, window));
        EXPECT_EQ(printout.Progress().WindowsShown(), 2);
        EXPECT_GE(printout.PageCount(), c.digits / 8000);
        EXPECT_EQ(ReadPdf(Pdf()).pages, printout.PageCount());
        EXPECT_EQ(CompareText(document, Output("pdftotext -layout '" + g_target.path + "' -")), "");

        OpenPreview preview(window);
        ASSERT_NE(preview.printout, nullptr);
        EXPECT_EQ(preview.printout->PageStarts(), printout.PageStarts());
        preview.frame->Close();
        window->Destroy();
        Pump();
    }
}

TEST_F(PrintToPdfTest, APageRangePrintsExactlyItsPages)
{
    constexpr int kLines = 500;
    CMyEditor* editor = ShowEditor(Document(kLines));
    const auto print = [&] {
        EditPrint printout(editor);
        EXPECT_TRUE(PrintOut(printout, *g_printData));
        return ReadPdf(Pdf());
    };

    const PrintedPdf all = print();
    ASSERT_EQ(all.lines, OneTo(kLines));
    const int pages = all.pages;
    ASSERT_GE(pages, 6);
    ASSERT_EQ(all.firsts.size(), size_t(pages));
    const auto linesOf = [&](int page) {
        const int first = all.firsts[page - 1];
        const int end = page < pages ? all.firsts[page] : kLines + 1;
        std::vector<int> lines;
        for (int line = first; line < end; ++line)
            lines.push_back(line);
        return lines;
    };

    const std::vector<std::vector<std::pair<int, int>>> choices = {
        {{3, 4}}, {{2, 3}}, {{1, 2}}, {{5, 5}}, {{pages, pages}}, {{1, 1}, {4, 5}}};
    for (const auto& ranges : choices) {
        std::string name;
        std::vector<int> expected;
        int count = 0;
        for (const auto& range : ranges) {
            name += std::to_string(range.first) + "-" + std::to_string(range.second) + " ";
            for (int page = range.first; page <= range.second; ++page, ++count) {
                const auto lines = linesOf(page);
                expected.insert(expected.end(), lines.begin(), lines.end());
            }
        }
        SCOPED_TRACE("pages " + name);
        g_target.ranges = ranges;
        const PrintedPdf pdf = print();
        EXPECT_EQ(pdf.pages, count);
        EXPECT_EQ(pdf.lines, expected);
        EXPECT_EQ(pdf.faults, "");
    }
}

TEST_F(PrintToPdfTest, PreviewShowsThePagesThatArePrinted)
{
    constexpr int kLines = 500;
    for (wxPrintOrientation orientation : {wxPORTRAIT, wxLANDSCAPE}) {
        SCOPED_TRACE(orientation == wxPORTRAIT ? "portrait" : "landscape");
        g_printData->SetOrientation(orientation);
        auto* window = new TavrelFrame(nullptr);
        window->Show();
        window->GetEditor()->SetTextRaw(Document(kLines).c_str());
        window->GetEditor()->SetSavePoint();
        Pump();

        OpenPreview preview(window);
        ASSERT_NE(preview.printout, nullptr);
        const int pages = preview.preview->GetMaxPage();
        EXPECT_GE(pages, 6);
        const std::vector<int> firsts = preview.Firsts(window->GetEditor());
        EXPECT_EQ(firsts.size(), size_t(pages));

        // The preview's own Print button.
        wxWindow* button = preview.frame->FindWindow(wxID_PREVIEW_PRINT);
        ASSERT_NE(button, nullptr);
        preview.frame->Raise();
        Pump();
        Print([&] {
            wxUIActionSimulator sim;
            const wxRect rect = button->GetScreenRect();
            sim.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
            Pump();
            sim.MouseClick();
            WaitForPdf();
        });
        ASSERT_TRUE(Exists(Pdf())) << "the preview's Print button printed nothing";
        PrintedPdf pdf = ReadPdf(Pdf());
        EXPECT_EQ(pdf.pages, pages);
        EXPECT_EQ(pdf.firsts, firsts);
        EXPECT_EQ(pdf.lines, OneTo(kLines));
        preview.frame->Close();
        Pump();

        // Ctrl+P in the main window.
        std::remove(g_target.path.c_str());
        window->Raise();
        window->GetEditor()->SetFocus();
        Pump();
        Print([&] {
            wxUIActionSimulator sim;
            sim.Char('p', wxMOD_CONTROL);
            WaitForPdf();
        });
        ASSERT_TRUE(Exists(Pdf())) << "Ctrl+P printed nothing";
        pdf = ReadPdf(Pdf());
        EXPECT_EQ(pdf.pages, pages);
        EXPECT_EQ(pdf.firsts, firsts);
        window->Destroy();
        Pump();
    }
}
