// Printing the "XML View" through GTK's own print operation into a PDF file,
// read back as text: every line of the document once, in order, beside its
// own number, on the paper and in the orientation of the run.
//
// GTK prints unattended only to a real printer (its file printer can be
// picked in the print dialog alone), so this program stands in for
// gtk_print_operation_run: while a target file is set, every run, with or
// without the dialog, becomes GTK's export to PDF of the same operation. The
// toolkit's callbacks, its page setup and its printer context are the real
// ones; only the dialog is skipped, and what a user picks in it can be put
// into the run's settings first.
#include "CMyEditor.h"
#include "EditPrint.h"
#include "PrintSettings.h"
#include "SettingsStore.h"
#include "TavrelFrame.h"
#include "TestSupport.h"

#include <wx/frame.h>
#include <wx/print.h>
#include <wx/uiaction.h>

#include <dlfcn.h>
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
};
PdfTarget g_target;

template <typename F> F Gtk(const char* name)
{
    void* symbol = dlsym(RTLD_DEFAULT, name);
    if (!symbol) {
        std::fprintf(stderr, "GTK has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(symbol);
}

// Puts the dialog's choices into the run's settings, where GTK's dialog
// leaves them.
void ChooseInDialog(void* operation)
{
    if (g_target.paper.empty())
        return;
    void* settings =
        Gtk<void* (*)(void*)>("gtk_print_operation_get_print_settings")(operation);
    void* paper = Gtk<void* (*)(const char*)>("gtk_paper_size_new")(g_target.paper.c_str());
    Gtk<void (*)(void*, void*)>("gtk_print_settings_set_paper_size")(settings, paper);
    Gtk<void (*)(void*)>("gtk_paper_size_free")(paper);
    Gtk<void (*)(void*, int)>("gtk_print_settings_set_orientation")(
        settings, g_target.landscape ? 1 : 0); // GTK_PAGE_ORIENTATION_LANDSCAPE = 1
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

extern "C" int gtk_print_operation_run(void* operation, int action, void* parent, void** error)
{
    using Run = int (*)(void*, int, void*, void**);
    static const Run run = reinterpret_cast<Run>(dlsym(RTLD_NEXT, "gtk_print_operation_run"));
    if (g_target.path.empty())
        return run(operation, action, parent, error);
    ChooseInDialog(operation);
    Gtk<void (*)(void*, const char*)>("gtk_print_operation_set_export_filename")(
        operation, g_target.path.c_str());
    constexpr int kExport = 3; // GTK_PRINT_OPERATION_ACTION_EXPORT
    return run(operation, kExport, parent, error);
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
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line[0] == '\f')
            line.erase(0, 1);
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        if (std::regex_match(line, m, row) && m[1] == m[2] && m[2] == m[3])
            pdf.lines.push_back(std::stoi(m[2]));
        else if (++faults <= 10)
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
    void TearDown() override
    {
        g_target = PdfTarget();
        PrintSettings::Destroy();
        SettingsStore::Destroy();
        GuiTest::TearDown();
    }

    // Runs `print` with no dialog answerer: the print dialog is a toolkit
    // dialog that never appears here.
    void Print(const std::function<void()>& print)
    {
        Watchdog watchdog(60);
        DialogAnswerer::Get().Unregister();
        print();
        DialogAnswerer::Get().Register();
    }

    TempDir dir;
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
    auto* frame = new wxFrame(nullptr, wxID_ANY, "print", wxDefaultPosition, wxSize(600, 400));
    auto* editor = new CMyEditor(frame);
    editor->InitializeStyles();
    editor->SetTextRaw(Document(kLines).c_str());
    frame->Show();
    Pump();

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "paper " << c.paper << ", orientation " << c.orientation);
        if (wxFileExists(g_target.path))
            wxRemoveFile(g_target.path);
        wxPrintDialogData data(*g_printData);
        data.GetPrintData().SetPaperId(c.paper);
        data.GetPrintData().SetOrientation(c.orientation);
        wxPrinter printer(&data);
        EditPrint printout(editor);
        bool printed = false;
        Print([&] { printed = printer.Print(frame, &printout, false); });
        ASSERT_TRUE(printed);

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
    frame->Destroy();
    Pump();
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
    Print([] {
        wxUIActionSimulator sim;
        sim.Char('p', wxMOD_CONTROL);
        for (int i = 0; i < 100 && !Exists(wxString::FromUTF8(g_target.path)); ++i) {
            wxMilliSleep(10);
            Pump(1);
        }
        Pump();
    });

    ASSERT_TRUE(Exists(wxString::FromUTF8(g_target.path))) << "Ctrl+P printed nothing";
    const PrintedPdf pdf = ReadPdf(wxString::FromUTF8(g_target.path));
    EXPECT_EQ(pdf.points, wxSize(595, 420));
    EXPECT_GE(pdf.pages, 3);
    EXPECT_EQ(pdf.lines, OneTo(kLines));
    EXPECT_EQ(pdf.faults, "");

    // The page setup takes the paper of the settings the run returned, and
    // keeps its margins.
    EXPECT_EQ(g_pageSetupData->GetPrintData().GetPaperId(), g_printData->GetPaperId());
    EXPECT_EQ(g_pageSetupData->GetPaperSize(), wxSize(215, 279));
    EXPECT_EQ(g_pageSetupData->GetMarginTopLeft(), wxPoint(15, 15));
    EXPECT_EQ(g_pageSetupData->GetMarginBottomRight(), wxPoint(15, 15));
    window->Destroy();
    Pump();
}
