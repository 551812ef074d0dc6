// Counting the pages of the "XML View" for printing: documents of about 100,
// 1,000 and 10,000 A4 pages, lines of 100,000 and 1,000,000 characters, and
// the generated 20 MB property list. The
// toolkit asks for the page count before every page, so a run is timed the
// way GTK drives it: one count, then the question again before each page.
// The time must grow with the pages, not with their square. Drawing is
// timed on the last pages of each document: a page far down costs what the
// first one does.
#include "CMyEditor.h"
#include "EditPrint.h"
#include "PrintSettings.h"

#include "BenchTiming.h"
#include "BenchToolkit.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// An A4 page at 96 pixels per inch as the preview has it, or at 300 as
// GTK's printer context reports it.
struct Page
{
    Page(CMyEditor* editor, int printerPPI)
        : printout(editor), bitmap(printerPPI == 96 ? 793 : 32, printerPPI == 96 ? 1122 : 32)
    {
        dc.SelectObject(bitmap);
        printout.SetDC(&dc);
        printout.SetPPIScreen(96, 96);
        printout.SetPPIPrinter(printerPPI, printerPPI);
        // The scale is the printer's resolution over the screen's whatever
        // the bitmap's size; counting draws nothing, so a small one does.
        printout.SetPageSizePixels(bitmap.GetWidth(), bitmap.GetHeight());
        printout.SetPageSizeMM(210, 297);
    }
    int Info()
    {
        int minPage, maxPage, from, to;
        printout.GetPageInfo(&minPage, &maxPage, &from, &to);
        return maxPage;
    }
    EditPrint printout;
    wxBitmap bitmap;
    wxMemoryDC dc;
};

std::string Lines(int count)
{
    std::string text;
    text.reserve(count * 56u);
    for (int i = 1; i <= count; ++i)
        text += "\t\t<key>entry " + std::to_string(i) + "</key>\n";
    return text;
}

// The large property list the benchmarks share, from bench/big-plist.awk.
std::string Big()
{
    std::string text;
    if (FILE* awk = popen("awk -f '" TAVREL_SOURCE_DIR "/bench/big-plist.awk'", "r")) {
        char buffer[1 << 16];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, awk)) > 0)
            text.append(buffer, n);
        pclose(awk);
    }
    if (text.empty())
        BenchTiming::Fail("bench/big-plist.awk made no document");
    return text;
}

// One run as GTK drives it: prepare, count, then the count again before
// every page. Returns the pages.
int CountRun(Page& page)
{
    page.printout.OnPreparePrinting();
    const int pages = page.Info();
    for (int i = 1; i <= pages; ++i)
        page.Info();
    if (page.printout.CountRuns() != 1)
        BenchTiming::Fail("the text was formatted more than once in one run");
    return pages;
}

// A document of a few short lines around one line of `length` characters,
// words of digits and spaces, which wraps over many pages.
std::string LongLine(int length)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<string>";
    text.reserve(text.size() + length + 64);
    for (int i = 0; static_cast<int>(text.size()) < length; ++i)
        text += std::to_string(i) + (i % 9 ? " " : "");
    return text + "</string>\n</plist>\n";
}

// The time a run's page counts and the drawing of its last page take for a
// line of `length` characters; prints them.
struct LineTimes
{
    double count = 0;
    double lastPage = 0;
    double firstPage = 0;
};
LineTimes MeasureLine(CMyEditor* editor, int length)
{
    editor->SetTextRaw(LongLine(length).c_str());
    LineTimes times;
    Page page(editor, 96);
    int pages = 0;
    times.count = BenchTiming::Seconds([&] { pages = CountRun(page); });
    times.lastPage = BenchTiming::Seconds([&] { page.printout.OnPrintPage(pages - 1); });
    times.firstPage = BenchTiming::Seconds([&] { page.printout.OnPrintPage(1); });
    std::printf("a line of %8d characters: %5d pages, page counts %.3f s, a page near the end "
                "%.1f ms, the first %.1f ms\n",
                length, pages, times.count, 1e3 * times.lastPage, 1e3 * times.firstPage);
    return times;
}

// One line ten times as long as another costs ten times as much to count
// and the same to draw a page of, wherever the page lies in it.
void MeasureLongLines(CMyEditor* editor)
{
    const int shorter = 100000;
    // Not scaled: the length the time of a layout must stay linear to.
    const int longer = 1000000;
    const double factor = static_cast<double>(longer) / shorter;
    const LineTimes peer = MeasureLine(editor, shorter);
    const LineTimes ours = MeasureLine(editor, longer);
    char name[64], peerName[96];
    std::snprintf(name, sizeof name, "a line of %d characters", longer);
    std::snprintf(peerName, sizeof peerName, "%.3g x a line of %d characters", factor, shorter);
    BenchTiming::Row(std::string("Printing: page counts of a whole run, ") + name,
                     ours.count * 1e3, peerName, factor * peer.count * 1e3, "ms");
    BenchTiming::Row(std::string("Printing: drawing a page near the end of ") + name,
                     ours.lastPage * 1e3, "drawing its first page", ours.firstPage * 1e3, "ms");
}

void Measure(CMyEditor* editor, const std::string& name)
{
    for (int ppi : {96, 300}) {
        Page page(editor, ppi);
        int pages = 0;
        const double seconds = BenchTiming::Seconds([&] { pages = CountRun(page); });
        std::printf("%-22s %4d ppi %6d pages: run's page counts %7.3f s, %6.1f us/page\n", name.c_str(),
                    ppi, pages, seconds, 1e6 * seconds / pages);
        if (ppi == 96) {
            // The least a count can cost: the text formatted into pages once.
            Page once(editor, ppi);
            const double single = BenchTiming::Seconds([&] {
                once.printout.OnPreparePrinting();
                once.Info();
            });
            BenchTiming::Row("Printing: page counts of a whole run, " + name, seconds * 1e3,
                             "one formatting pass", single * 1e3, "ms");
        }
    }
    Page page(editor, 96);
    const int pages = page.Info();
    const int drawn = std::min(pages, 20);
    const double seconds = BenchTiming::Seconds([&] {
        for (int i = pages - drawn + 1; i <= pages; ++i)
            page.printout.OnPrintPage(i);
    });
    const double first = BenchTiming::Seconds([&] {
        for (int i = 0; i < drawn; ++i)
            page.printout.OnPrintPage(1);
    });
    std::printf("%-22s drawing the last %d pages: %.2f ms/page\n", name.c_str(), drawn,
                1e3 * seconds / drawn);
    BenchTiming::Row("Printing: drawing one of the last pages, " + name, 1e3 * seconds / drawn,
                     "drawing the first page", 1e3 * first / drawn, "ms");
}
}

int main(int argc, char** argv)
{
    if (!BenchToolkit::Start(argc, argv))
        return 2;
    PrintSettings::Create();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* editor = new CMyEditor(frame);
    editor->InitializeStyles();

    // Lines per A4 page in the editor's font, from a document of 10 pages.
    editor->SetTextRaw(Lines(1000).c_str());
    const int linesPerPage = 1000 / (Page(editor, 96).Info() - 1);
    for (int pages : {100, 1000, static_cast<int>(BenchTiming::Scaled(10000, 1000))}) {
        editor->SetTextRaw(Lines(pages * linesPerPage).c_str());
        Measure(editor, std::to_string(pages) + " pages of lines");
    }
    MeasureLongLines(editor);
    const std::string big = Big();
    editor->SetTextRaw(big.c_str());
    Measure(editor, std::to_string(big.size() / 1000000) + " MB document");

    frame->Destroy();
    PrintSettings::Destroy();
    wxEntryCleanup();
    return 0;
}
