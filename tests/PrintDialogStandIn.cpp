/*
 * Replaces GTK's gtk_print_operation_run in the test program. When g_target holds a path, it fills
 * the run's settings with a print-to-file PDF choice and lets a timer press Print in GTK's own
 * dialog; otherwise it calls the real function. Helpers read the printed PDF through pdfinfo and
 * pdftotext and build the documents and expected texts that results are compared against.
 * PrintFixture and OpenPreview drive printing, page setup and preview through real windows under a
 * watchdog. g_target is the shared state: SetUp sets its path, tests fill in scale, ranges and
 * paper before printing, and TearDown resets it.
 */
#include "PrintDialogStandIn.h"

#include "CMyEditor.h"
#include "EditPrint.h"
#include "PrintSettings.h"
#include "SettingsStore.h"
#include "TavrelFrame.h"

#include <wx/uiaction.h>

#include <dlfcn.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

using namespace TestSupport;

namespace PrintToPdf
{
// An empty path makes gtk_print_operation_run pass straight through to GTK; every other field is
// read only by ChooseInDialog.
PdfTarget g_target;

namespace
{
// Puts the user's choices into the run's settings, where GTK's dialog takes
// them from.
void ChooseInDialog(GtkPrintOperation* operation)
{
    // The settings are changed in place, so the dialog opened by the real run starts from these
    // choices.
    GtkPrintSettings* settings = gtk_print_operation_get_print_settings(operation);
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI,
                           ("file://" + g_target.path).c_str());
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set_scale(settings, g_target.scale);
    if (!g_target.ranges.empty()) {
        // Ranges are 1-based and inclusive here, so pages 2 to 3 become the GTK range {1, 2}.
        std::vector<GtkPageRange> ranges;
        for (const auto& r : g_target.ranges)
            ranges.push_back({r.first - 1, r.second - 1}); // GTK counts from 0
        gtk_print_settings_set_print_pages(settings, GTK_PRINT_PAGES_RANGES);
        gtk_print_settings_set_page_ranges(settings, ranges.data(),
                                           static_cast<int>(ranges.size()));
    }
    // With no paper named, paper size and orientation stay as GTK chose them.
    if (g_target.paper.empty())
        return;
    // The dialog's page setup starts as the run's default one.
    GtkPageSetup* setup = gtk_print_operation_get_default_page_setup(operation);
    GtkPaperSize* paper = gtk_paper_size_new(g_target.paper.c_str());
    const GtkPageOrientation orientation =
        g_target.landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT;
    gtk_print_settings_set_paper_size(settings, paper);
    gtk_print_settings_set_orientation(settings, orientation);
    // The default page setup can be null; then only the settings carry the paper and orientation.
    if (setup) {
        gtk_page_setup_set_paper_size(setup, paper);
        gtk_page_setup_set_orientation(setup, orientation);
    }
    // Freed only after both the settings and the page setup were given it.
    gtk_paper_size_free(paper);
}

// What the user picks in GTK's page setup dialog.
struct PageSetupChoice
{
    std::string paper;
    wxSize customMM;
    int tries = 0;
    bool seen = false;
};

// Picks the paper in GTK's page setup dialog and presses Apply; gives up
// after about ten seconds. Called by GTK's main loop until it returns FALSE.
gboolean ChooseInPageSetup(gpointer data)
{
    // The choice lives in PrintSetup's frame, which keeps polling until seen is set or tries
    // reaches 500, so it outlives this source.
    auto& choice = *static_cast<PageSetupChoice*>(data);
    GList* windows = gtk_window_list_toplevels();
    GtkPageSetupUnixDialog* dialog = nullptr;
    // Only a visible dialog counts; if several match, the last in the list is used.
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_PAGE_SETUP_UNIX_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            dialog = GTK_PAGE_SETUP_UNIX_DIALOG(w->data);
    g_list_free(windows);
    // Returning TRUE keeps the 20 ms timer, so 500 tries come to about ten seconds.
    if (!dialog)
        return ++choice.tries < 500;
    // A custom size is made as "Manage Custom Sizes" makes it, with GTK's
    // own margins.
    GtkPaperSize* paper =
        choice.customMM.x > 0
            ? gtk_paper_size_new_custom(choice.paper.c_str(), choice.paper.c_str(),
                                        choice.customMM.x, choice.customMM.y, GTK_UNIT_MM)
            : gtk_paper_size_new(choice.paper.c_str());
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
    gtk_page_setup_unix_dialog_set_page_setup(dialog, setup);
    g_object_unref(setup);
    gtk_paper_size_free(paper);
    choice.seen = true;
    // The OK response is the dialog's Apply.
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    return FALSE;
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
    // OK is pressed only once a printer is selected; until then the count goes on, and at 500 the
    // dialog is cancelled.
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
}
}

// A definition under GTK's own name, found before the library's; the real function is reached
// through dlsym with RTLD_NEXT.
extern "C" GtkPrintOperationResult gtk_print_operation_run(GtkPrintOperation* operation,
                                                           GtkPrintOperationAction action,
                                                           GtkWindow* parent, GError** error)
{
    using PrintToPdf::g_target;
    using Run = GtkPrintOperationResult (*)(GtkPrintOperation*, GtkPrintOperationAction,
                                            GtkWindow*, GError**);
    // Looked up once, on the first call.
    static const Run run = reinterpret_cast<Run>(dlsym(RTLD_NEXT, "gtk_print_operation_run"));
    if (g_target.path.empty())
        return run(operation, action, parent, error);
    PrintToPdf::ChooseInDialog(operation);
    // GTK asks before it writes over a file.
    std::remove(g_target.path.c_str());
    // Static so the timer's pointer stays valid; it is reset on each run so every print gets its
    // own ten seconds.
    static int tries;
    tries = 0;
    g_timeout_add(20, &PrintToPdf::PressPrint, &tries);
    // The action is forced to the print dialog whatever was asked, so the settings set above are
    // used and PressPrint confirms them.
    return run(operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, parent, error);
}

namespace PrintToPdf
{
// Held on the heap and shared with the thread, which captures the pointer.
struct Watchdog::State
{
    std::mutex mutex;
    std::condition_variable done;
    bool ended = false;
    std::thread thread;
};

Watchdog::Watchdog(int seconds) : m_state(new State)
{
    // The thread waits until ended is set; if the time runs out it reports and calls _exit(1),
    // ending the whole test run without unwinding.
    m_state->thread = std::thread([state = m_state, seconds] {
        std::unique_lock<std::mutex> lock(state->mutex);
        if (!state->done.wait_for(lock, std::chrono::seconds(seconds),
                                  [state] { return state->ended; })) {
            std::fprintf(stderr, "FAILED: printing did not end within %d s\n", seconds);
            std::fflush(stderr);
            _exit(1);
        }
    });
}

// ended is set under the lock before notifying, so the thread cannot miss it; joining before
// delete keeps the thread off freed state.
Watchdog::~Watchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->ended = true;
    }
    m_state->done.notify_all();
    m_state->thread.join();
    delete m_state;
}

// Each line carries its number twice, which ReadPdf's row pattern checks; lines are joined by
// newlines with none at the end, so Document(2) gives two lines, numbered 1 and 2.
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

// Returns the command's standard output, or nothing if popen fails; the exit status is not looked
// at.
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

namespace
{
std::string Quoted(const wxString& path)
{
    return "'" + path.utf8_string() + "'";
}

std::string WithoutSpace(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}
}

// Page count and page size in points, rounded to whole points, come from pdfinfo; fields whose
// pattern does not match keep their defaults.
PrintedPdf ReadPdf(const wxString& path)
{
    PrintedPdf pdf;
    const std::string info = Output("pdfinfo " + Quoted(path));
    std::smatch m;
    if (std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")))
        pdf.pages = std::stoi(m[1]);
    if (std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")))
        pdf.points = wxSize(int(std::stod(m[1]) + 0.5), int(std::stod(m[2]) + 0.5));

    // pdftotext keeps each printed row on one text line: a number drawn away
    // from its text line shows up as a line of its own.
    std::istringstream text(Output("pdftotext -layout " + Quoted(path) + " -"));
    int faults = 0;
    // A row is the printed line number followed by a Document line, accepted only when all three
    // numbers are equal.
    const std::regex row(R"(^\s*(\d+)\s+<key>line (\d+)</key><string>value (\d+)</string>\s*$)");
    bool pageBegins = true;
    for (std::string line; std::getline(text, line);) {
        // A form feed opens a new page, so the next matching row is recorded in firsts as that
        // page's first line.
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

// Each page's text with all white space removed; text after the last form feed forms no page.
std::vector<std::string> PageTexts(const wxString& path)
{
    const std::string text = Output("pdftotext -layout " + Quoted(path) + " -");
    std::vector<std::string> pages;
    size_t from = 0;
    // pdftotext ends every page with a form feed.
    for (size_t feed; (feed = text.find('\f', from)) != std::string::npos; from = feed + 1)
        pages.push_back(WithoutSpace(text.substr(from, feed - from)));
    return pages;
}

// Width and height come from the first page element only; word boxes are collected from every
// page.
PdfWords ReadWords(const wxString& path)
{
    PdfWords pdf;
    const std::string html = Output("pdftotext -bbox " + Quoted(path) + " -");
    std::smatch m;
    if (std::regex_search(html, m, std::regex(R"re(<page width="([\d.]+)" height="([\d.]+)")re"))) {
        pdf.width = std::stod(m[1]);
        pdf.height = std::stod(m[2]);
    }
    const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)")re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word);
         it != std::sregex_iterator(); ++it)
        pdf.words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                             std::stod((*it)[4])});
    return pdf;
}

std::vector<int> OneTo(int n)
{
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = i + 1;
    return v;
}

// Digits are written as five-digit zero-padded counters cut to the total, so 12 digits give 00000,
// 00001 and 00; with words, a space follows counters 0, 3 and 4 but not 1, 2 or 5.
std::string LongLineDocument(int digits, bool last, bool words)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    char number[12];
    for (int i = 0; i * 5 < digits; ++i) {
        std::snprintf(number, sizeof number, "%05d", i);
        text.append(number, std::min(5, digits - i * 5));
        if (words && i % (i % 3 + 1) == 0)
            text += ' ';
    }
    // With last set, the long line stays the document's final line, with no closing lines after
    // it.
    if (!last)
        text += "\n</plist>\n<!-- end -->";
    return text;
}

// Like a pdftotext row: the 1-based line number is written only where the range reaches a line's
// start, so a page beginning mid-line shows no number; each step runs through the line end and
// stops at to.
std::string PrintedForm(CMyEditor* editor, int from, int to)
{
    std::string out;
    for (int position = from; position < to;) {
        const int line = editor->LineFromPosition(position);
        if (editor->PositionFromLine(line) == position)
            out += std::to_string(line + 1);
        const int end = std::min(to, editor->GetLineEndPosition(line) + 1);
        out += WithoutSpace(editor->GetTextRange(position, end).utf8_string());
        position = end;
    }
    return out;
}

// The expected form is each document line's number followed by the line without white space; a
// mismatch is described by where the two part and up to 40 characters of each from there.
std::string CompareText(const std::string& document, const std::string& printed)
{
    std::string expected;
    std::istringstream lines(document);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
        expected += std::to_string(++number) + WithoutSpace(line);
    const std::string actual = WithoutSpace(printed);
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

// The stores are made before the target is reset, and the PDF path lies in the fixture's own
// directory.
void PrintFixture::SetUp()
{
    SettingsStore::Create();
    PrintSettings::Create();
    g_target = PdfTarget();
    g_target.path = dir.File("printed.pdf").utf8_string();
}

// Pumping after Destroy lets the frame go before the settings stores it may use are destroyed.
void PrintFixture::TearDown()
{
    if (m_frame)
        m_frame->Destroy();
    Pump();
    g_target = PdfTarget();
    PrintSettings::Destroy();
    SettingsStore::Destroy();
    GuiTest::TearDown();
}

// Polls up to 1000 times at 10 ms, pumping events so the dialog timers can run.
bool PrintFixture::WaitForPdf()
{
    for (int i = 0; i < 1000 && !Exists(Pdf()); ++i) {
        wxMilliSleep(10);
        Pump(1);
    }
    Pump();
    return Exists(Pdf());
}

// The 60 s watchdog ends the process if printing hangs; DialogAnswerer is unregistered only while
// print runs.
void PrintFixture::Print(const std::function<void()>& print)
{
    Watchdog watchdog(60);
    DialogAnswerer::Get().Unregister();
    print();
    DialogAnswerer::Get().Register();
}

// The old PDF is removed so Exists tells whether this press printed.
bool PrintFixture::PressCtrlP(TavrelFrame* window)
{
    std::remove(g_target.path.c_str());
    window->Raise();
    window->GetEditor()->SetFocus();
    Pump(10);
    Print([&] {
        wxUIActionSimulator sim;
        sim.Char('p', wxMOD_CONTROL);
        WaitForPdf();
    });
    return Exists(Pdf());
}

bool PrintFixture::PrintSetup(TavrelFrame* window, const std::string& paper, wxSize customMM)
{
    // The timer is added before the event because the modal dialog blocks ProcessEvent until it
    // closes.
    PageSetupChoice choice{paper, customMM};
    g_timeout_add(20, &ChooseInPageSetup, &choice);
    Print([&] {
        wxCommandEvent event(wxEVT_MENU, wxID_PRINT_SETUP);
        window->GetEventHandler()->ProcessEvent(event);
    });
    // The dialog is modal: the source has ended by now, once it was seen.
    while (!choice.seen && choice.tries < 500) {
        wxMilliSleep(20);
        Pump(1);
    }
    Pump();
    return choice.seen;
}

// The frame is kept in m_frame, which TearDown destroys together with the editor.
CMyEditor* PrintFixture::ShowEditor(const std::string& text)
{
    m_frame = new wxFrame(nullptr, wxID_ANY, "print", wxDefaultPosition, wxSize(600, 400));
    auto* editor = new CMyEditor(m_frame);
    editor->InitializeStyles();
    editor->SetTextRaw(text.c_str());
    m_frame->Show();
    Pump();
    return editor;
}

// The save point marks the text as unchanged.
TavrelFrame* PrintFixture::ShowMainWindow(const std::string& text)
{
    auto* window = new TavrelFrame(nullptr);
    m_frame = window;
    window->Show();
    window->GetEditor()->SetTextRaw(text.c_str());
    window->GetEditor()->SetSavePoint();
    Pump();
    return window;
}

bool PrintFixture::PrintOut(EditPrint& printout, const wxPrintData& data, wxWindow* parent)
{
    wxPrintDialogData dialogData(data);
    wxPrinter printer(&dialogData);
    bool printed = false;
    // false asks wxPrinter for no dialog of its own; without a parent the fixture's frame is used.
    Print([&] { printed = printer.Print(parent ? parent : m_frame.get(), &printout, false); });
    return printed;
}

// Opens the preview through the menu and finds its frame, print preview and printout; any that is
// not found stays null.
OpenPreview::OpenPreview(TavrelFrame* window)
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

// Page start positions become 1-based line numbers.
std::vector<int> OpenPreview::Firsts(CMyEditor* editor) const
{
    std::vector<int> firsts;
    for (int start : printout->PageStarts())
        firsts.push_back(editor->LineFromPosition(start) + 1);
    return firsts;
}

std::vector<std::string> OpenPreview::PageTexts(CMyEditor* editor) const
{
    std::vector<std::string> pages;
    const std::vector<int>& starts = printout->PageStarts();
    // Each page runs to the next page's start, the last to the end of the editor's text.
    for (size_t i = 0; i < starts.size(); ++i)
        pages.push_back(PrintedForm(editor, starts[i],
                                    i + 1 < starts.size() ? starts[i + 1] : editor->GetLength()));
    return pages;
}

// Pumping after Close lets the preview frame be destroyed; frame is cleared so it is not closed
// twice.
void OpenPreview::Close()
{
    if (frame)
        frame->Close();
    Pump();
    frame = nullptr;
}
}
