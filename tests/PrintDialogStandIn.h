#pragma once
// Printing the "XML View" through GTK's own print operation into a PDF file,
// read back with poppler's tools.
//
// GTK prints unattended only to a real printer (its file printer can be
// picked in the print dialog alone), so the test program stands in for the
// user at gtk_print_operation_run: while a target file is set, every run
// shows GTK's print dialog set to its file printer writing a PDF to that
// file, with what the user picks (paper, orientation, scale, pages) already
// in its settings, and presses Print as soon as the printer is chosen. The
// dialog, the print job and the printer context are all GTK's own. A
// program that links PrintDialogStandIn.cpp gets that stand-in.
#include "TestSupport.h"

#include <wx/frame.h>
#include <wx/print.h>
#include <wx/weakref.h>

#include <string>
#include <utility>
#include <vector>

class CMyEditor;
class EditPrint;
class TavrelFrame;

namespace PrintToPdf
{
struct PdfTarget
{
    std::string path;
    // What the user picks in the print dialog: a GTK paper name ("iso_a5")
    // and landscape, or nothing.
    std::string paper;
    bool landscape = false;
    // The dialog's Scale, in per cent.
    double scale = 100;
    // The pages typed into the dialog, 1-based and inclusive; all when empty.
    std::vector<std::pair<int, int>> ranges;
};
extern PdfTarget g_target;

// The standard output of a shell command.
std::string Output(const std::string& command);

struct PrintedPdf
{
    int pages = 0;
    wxSize points;           // of the first page, rounded
    std::vector<int> lines;  // the document's line numbers in reading order
    std::vector<int> firsts; // the number of the first line of every page
    std::string faults;      // text lines without their own number beside them
};
// A PDF of Document(n), read back row by row.
PrintedPdf ReadPdf(const wxString& path);

// The text of every page of a PDF, white space left out.
std::vector<std::string> PageTexts(const wxString& path);

// Where the words of a PDF's pages lie, in points from the top left corner.
struct WordBox
{
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
struct PdfWords
{
    double width = 0, height = 0; // of the first page
    std::vector<WordBox> words;   // of every page
};
PdfWords ReadWords(const wxString& path);

std::vector<int> OneTo(int n);

// "line 17 of 300" and so on, one to a line, no line break after the last.
std::string Document(int lines);

// A document of a few short lines around one line of `digits` digits:
// "00000", "00001", ... up to the length, so that a lost or repeated piece
// shows; `last` puts the long line at the end, `words` puts spaces between
// some of the numbers.
std::string LongLineDocument(int digits, bool last, bool words = false);

// What a stretch of the editor's text looks like printed, white space left
// out: every line that begins in it preceded by its number, as the line
// number margin prints it.
std::string PrintedForm(CMyEditor* editor, int from, int to);

// The printed text against the document: every line's number and its
// characters once and in order, white space aside (pdftotext lays wrapped
// rows out as it likes). Empty when they agree, else where they part.
std::string CompareText(const std::string& document, const std::string& printed);

// Ends the test program when printing does not come back, so a fault in
// GTK's print operation can never hang the run.
class Watchdog
{
public:
    explicit Watchdog(int seconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    struct State;
    State* m_state;
};

class PrintFixture : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    wxString Pdf() const { return wxString::FromUTF8(g_target.path); }
    // Lets the toolkit run until the PDF is there (printing is synchronous:
    // the file is whole once it exists), at most about ten seconds.
    bool WaitForPdf();
    // Runs `print` with no dialog answerer: the toolkit's print dialog is
    // GTK's, which must really run.
    void Print(const std::function<void()>& print);
    // Ctrl+P in `window`'s editor; true when a PDF came out.
    bool PressCtrlP(TavrelFrame* window);
    // Print Setup in `window`, where the user picks the GTK paper `paper`
    // ("iso_a4"), or a custom size of `customMM` when it is given, and
    // presses Apply; true when GTK's page setup dialog came up.
    bool PrintSetup(TavrelFrame* window, const std::string& paper, wxSize customMM = {});
    // An "XML View" editor showing `text` in a window of its own.
    CMyEditor* ShowEditor(const std::string& text);
    // A main window showing `text`.
    TavrelFrame* ShowMainWindow(const std::string& text);
    // Prints `printout` with the toolkit's printer on the print settings
    // `data`, from `parent` (the editor's window when none).
    bool PrintOut(EditPrint& printout, const wxPrintData& data, wxWindow* parent = nullptr);

    TestSupport::TempDir dir;

private:
    wxWeakRef<wxFrame> m_frame;
};

// The main window's preview and its printout.
struct OpenPreview
{
    wxFrame* frame = nullptr;
    wxPrintPreviewBase* preview = nullptr;
    EditPrint* printout = nullptr;

    explicit OpenPreview(TavrelFrame* window);
    // The number of the first line on every page the preview shows.
    std::vector<int> Firsts(CMyEditor* editor) const;
    // What every page the preview shows holds, as PageTexts reads it from
    // paper.
    std::vector<std::string> PageTexts(CMyEditor* editor) const;
    void Close();
};
}
