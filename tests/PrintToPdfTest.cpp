// Printing the "XML View" through GTK's own print operation into a PDF file,
// read back as text: every line of the document once, in order, beside its
// own number, also when a line is longer than a page, on the paper and in
// the orientation of the run, the pages the user asked for, and the pages the
// preview shows.
//
// GTK prints unattended only to a real printer (its file printer can be
// picked in the print dialog alone), so this program stands in for the user
// at gtk_print_operation_run: while a target file is set, every run shows
// GTK's print dialog set to its file printer writing a PDF to that file,
// with what the user picks (paper, orientation, pages) already in its
// settings, and presses Print as soon as the printer is chosen. The
// dialog, the print job and the printer context are all GTK's own.
#include "CMyEditor.h"
#include "EditPrint.h"
#include "PrintSettings.h"
#include "SettingsStore.h"
#include "TavrelFrame.h"
#include "TestSupport.h"

#include <wx/frame.h>
#include <wx/print.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <dlfcn.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

using namespace TestSupport;

namespace
{
struct PdfTarget
{
    std::string path;
    // What the user picks in the print dialog: a GTK paper name ("iso_a5")
    // and landscape, or nothing.
    std::string paper;
    bool landscape = false;
    // The pages typed into the dialog, 1-based and inclusive; all when empty.
    std::vector<std::pair<int, int>> ranges;
};
PdfTarget g_target;

// Puts the user's choices into the run's settings, where GTK's dialog takes
// them from.
void ChooseInDialog(GtkPrintOperation* operation)
{
    GtkPrintSettings* settings = gtk_print_operation_get_print_settings(operation);
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI,
                           ("file://" + g_target.path).c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    if (!g_target.ranges.empty()) {
        std::vector<GtkPageRange> ranges;
        for (const auto& r : g_target.ranges)
            ranges.push_back({r.first - 1, r.second - 1}); // GTK counts from 0
        gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
        gtk_print_settings_set_page_ranges(settings, ranges.data(),
                                           static_cast<int>(ranges.size()));
    }
    if (g_target.paper.empty())
        return;
    // The dialog's page setup starts as the run's default one.
    GtkPageSetup* setup = gtk_print_operation_get_default_page_setup(operation);
    GtkPaperSize* paper = gtk_paper_size_new(g_target.paper.c_str());
    const GtkPageOrientation orientation =
        g_target.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT;
    gtk_print_settings_set_paper_size(settings, paper);
    gtk_print_settings_set_orientation(settings, orientation);
    if (setup) {
        gtk_page_setup_set_paper_size(setup, paper);
        gtk_page_setup_set_orientation(setup, orientation);
    }
    gtk_paper_size_free(paper);
}

// Presses Print in GTK's print dialog once it has chosen its printer; gives
// up (Cancel) after about ten seconds. Called by GTK's main loop until it
// returns FALSE.
gboolean PressPrint(gpointer tries)
{
    GList* windows = gtk_window_list_toplevels();
    GtkPrintUnixDialog* dialog = nullptr;
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_PRINT_UNIX_DIALOG(w->data))
            dialog = GTK_PRINT_UNIX_DIALOG(w->data);
    g_list_free(windows);
    int& count = *static_cast<int*>(tries);
    if (!dialog)
        return ++count < 500;
    if (gtk_print_unix_dialog_get_selected_printer(dialog)) {
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        return FALSE;
    }
    if (++count < 500)
        return TRUE;
    std::fprintf(stderr, "GTK's print dialog chose no printer\n");
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return FALSE;
}

// Ends the test program when printing does not come back, so a fault in
// GTK's print operation can never hang the run.
class Watchdog
{
public:
    explicit Watchdog(int seconds)
        : m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_ended; })) {
                  std::fprintf(stderr, "FAILED: printing did not end within %d s\n", seconds);
                  std::fflush(stderr);
                  _exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ended = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_ended = false;
    std::thread m_thread;
};
}

extern "C" GtkPrintOperationResult gtk_print_operation_run(GtkPrintOperation* operation,
                                                           GtkPrintOperationAction action,
                                                           GtkWindow* parent, GError** error)
{
    using Run = GtkPrintOperationResult (*)(GtkPrintOperation*, GtkPrintOperationAction,
                                            GtkWindow*, GError**);
    static const Run run = reinterpret_cast<Run>(dlsym(RTLD_NEXT, "gtk_print_operation_run"));
    if (g_target.path.empty())
        return run(operation, action, parent, error);
    ChooseInDialog(operation);
    // GTK asks before it writes over a file.
    std::remove(g_target.path.c_str());
    static int tries;
    tries = 0;
    g_timeout_add(20, &PressPrint, &tries);
    return run(operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, parent, error);
}

namespace
{
// "line 17 of 300" and so on, one to a line, no line break after the last.
std::string Document(int lines)
{
    std::string text;
    for (int i = 1; i <= lines; ++i) {
        text += "<key>line " + std::to_string(i) + "</key><string>value " + std::to_string(i) +
                "</string>";
        if (i < lines)
            text += "\n";
    }
    return text;
}

struct PrintedPdf
{
    int pages = 0;
    wxSize points;           // of the first page, rounded
    std::vector<int> lines;  // the document's line numbers in reading order
    std::vector<int> firsts; // the number of the first line of every page
    std::string faults;      // text lines without their own number beside them
};

std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

PrintedPdf ReadPdf(const wxString& path)
{
    PrintedPdf pdf;
    const std::string quoted = "'" + path.utf8_string() + "'";
    const std::string info = Output("pdfinfo " + quoted);
    std::smatch m;
    if (std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")))
        pdf.pages = std::stoi(m[1]);
    if (std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")))
        pdf.points = wxSize(int(std::stod(m[1]) + 0.5), int(std::stod(m[2]) + 0.5));

    // pdftotext keeps each printed row on one text line: a number drawn away
    // from its text line shows up as a line of its own.
    std::istringstream text(Output("pdftotext -layout " + quoted + " -"));
    int faults = 0;
    const std::regex row(R"(^\s*(\d+)\s+<key>line (\d+)</key><string>value (\d+)</string>\s*$)");
    bool pageBegins = true;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line[0] == '\f') {
            line.erase(0, 1);
            pageBegins = true;
        }
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        if (std::regex_match(line, m, row) && m[1] == m[2] && m[2] == m[3]) {
            pdf.lines.push_back(std::stoi(m[2]));
            if (pageBegins)
                pdf.firsts.push_back(pdf.lines.back());
            pageBegins = false;
        } else if (++faults <= 10)
            pdf.faults += line + "\n";
    }
    if (faults > 10)
        pdf.faults += "... and " + std::to_string(faults - 10) + " more\n";
    return pdf;
}

std::vector<int> OneTo(int n)
{
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = i + 1;
    return v;
}

class PrintToPdfTest : public GuiTest
{
protected:
    void SetUp() override
    {
        SettingsStore::Create();
        PrintSettings::Create();
        g_target = PdfTarget();
        g_target.path = dir.File("printed.pdf").utf8_string();
    }
    wxString Pdf() const { return wxString::FromUTF8(g_target.path); }
    // Lets the toolkit run until the PDF is there (printing is synchronous:
    // the file is whole once it exists), at most about ten seconds.
    bool WaitForPdf()
    {
        for (int i = 0; i < 1000 && !Exists(Pdf()); ++i) {
            wxMilliSleep(10);
            Pump(1);
        }
        Pump();
        return Exists(Pdf());
    }
    void TearDown() override
    {
        if (m_frame)
            m_frame->Destroy();
        Pump();
        g_target = PdfTarget();
        PrintSettings::Destroy();
        SettingsStore::Destroy();
        GuiTest::TearDown();
    }

    // Runs `print` with no dialog answerer: the toolkit's print dialog is
    // GTK's, which must really run.
    void Print(const std::function<void()>& print)
    {
        Watchdog watchdog(60);
        DialogAnswerer::Get().Unregister();
        print();
        DialogAnswerer::Get().Register();
    }

    // An "XML View" editor showing `text` in a window of its own.
    CMyEditor* ShowEditor(const std::string& text)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "print", wxDefaultPosition, wxSize(600, 400));
        auto* editor = new CMyEditor(m_frame);
        editor->InitializeStyles();
        editor->SetTextRaw(text.c_str());
        m_frame->Show();
        Pump();
        return editor;
    }
    // Prints `printout` with the toolkit's printer on the print settings
    // `data`, from `parent` (the editor's window when none).
    bool PrintOut(EditPrint& printout, const wxPrintData& data, wxWindow* parent = nullptr)
    {
        wxPrintDialogData dialogData(data);
        wxPrinter printer(&dialogData);
        bool printed = false;
        Print([&] { printed = printer.Print(parent ? parent : m_frame.get(), &printout, false); });
        return printed;
    }

    TempDir dir;

private:
    wxWeakRef<wxFrame> m_frame;
};

// A document of a few short lines around one line of `digits` characters:
// "00000", "00001", ... up to the length, so that a lost or repeated piece
// shows; `last` puts the long line at the end.
std::string LongLineDocument(int digits, bool last)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    char number[12];
    for (int i = 0; i * 5 < digits; ++i) {
        std::snprintf(number, sizeof number, "%05d", i);
        text.append(number, std::min(5, digits - i * 5));
    }
    if (!last)
        text += "\n</plist>\n<!-- end -->";
    return text;
}

// The printed text against the document: every line's number and its
// characters once and in order, white space aside (pdftotext lays wrapped
// rows out as it likes). Empty when they agree, else where they part.
std::string CompareText(const std::string& document, const std::string& printed)
{
    std::string expected, actual;
    std::istringstream lines(document);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        expected += std::to_string(++number);
        for (char c : line)
            if (!std::isspace(static_cast<unsigned char>(c)))
                expected += c;
    }
    for (char c : printed)
        if (!std::isspace(static_cast<unsigned char>(c)))
            actual += c;
    if (actual == expected)
        return "";
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    std::ostringstream out;
    out << "printed " << actual.size() << " characters of " << expected.size()
        << "; they part at " << at << ": expected \"" << expected.substr(at, 40)
        << "\", printed \"" << actual.substr(at, 40) << "\"";
    return out.str();
}

// The main window's preview and its printout.
struct OpenPreview
{
    wxFrame* frame = nullptr;
    wxPrintPreviewBase* preview = nullptr;
    EditPrint* printout = nullptr;

    explicit OpenPreview(TavrelFrame* window)
    {
        wxCommandEvent event(wxEVT_MENU, wxID_PREVIEW);
        window->GetEventHandler()->ProcessEvent(event);
        Pump();
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* f = dynamic_cast<wxPreviewFrame*>(w))
                frame = f;
        if (!frame)
            return;
        for (wxWindow* child : frame->GetChildren())
            if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child))
                preview = bar->GetPrintPreview();
        if (preview)
            printout = dynamic_cast<EditPrint*>(preview->GetPrintout());
    }
    // The number of the first line on every page the preview shows.
    std::vector<int> Firsts(CMyEditor* editor) const
    {
        std::vector<int> firsts;
        for (int start : printout->PageStarts())
            firsts.push_back(editor->LineFromPosition(start) + 1);
        return firsts;
    }
};
}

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
    // the layout meets each way of telling the right end.
    const struct
    {
        int digits;
        bool last;
    } cases[] = {{100000, false}, {40000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last ? "long line last" : "long line inside");
        const std::string document = LongLineDocument(c.digits, c.last);
        auto* window = new TavrelFrame(nullptr);
        window->Show();
        window->GetEditor()->SetTextRaw(document.c_str());
        window->GetEditor()->SetSavePoint();
        Pump();

        EditPrint printout(window->GetEditor());
        ASSERT_TRUE(PrintOut(printout, *g_printData, window));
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
