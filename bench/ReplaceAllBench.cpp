// Replace All in the "XML View" on a 5 MB document with 54,000 matches
// (every <key> tag renamed, match case and whole word), beside the styled-text
// control's own search-and-replace loop on the same text. The time per
// replacement on the whole document and on a fifth of it shows whether it
// grows with the size alone. Then the one undo step that takes it all back.
// Our figures are the best of three runs.
#include "BenchTiming.h"
#include "BenchToolkit.h"
#include "CMyEditor.h"

#include <wx/fdrepdlg.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdio>
#include <string>

using BenchTiming::Fail;
using BenchTiming::Seconds;

namespace
{
// A dictionary of about `bytes` of XML whose every key is one line; two
// matches of "key" per entry.
std::string Document(size_t bytes, int* matches)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    char line[256];
    *matches = 0;
    for (int i = 0; xml.size() < bytes; ++i) {
        std::snprintf(line, sizeof line,
                      "\t<key>entry %06d</key>\n\t<string>a value of some length, with a keyword "
                      "and Keys that must stay as they are, written out at length to fill the "
                      "document %d</string>\n",
                      i, i);
        xml += line;
        *matches += 2;
    }
    return xml + "</dict>\n</plist>\n";
}

struct Figures
{
    double seconds = 0;
    double undoSeconds = 0;
    int matches = 0;
};

Figures Ours(wxFrame* frame, size_t bytes)
{
    Figures figures;
    const std::string xml = Document(bytes, &figures.matches);
    auto* editor = new CMyEditor(frame);
    editor->InitializeStyles();
    editor->SetTextRaw(xml.c_str());
    editor->EmptyUndoBuffer();
    wxFindDialogEvent event(wxEVT_FIND_REPLACE_ALL, wxID_ANY);
    event.SetFindString("key");
    event.SetReplaceString("name");
    event.SetFlags(wxFR_DOWN | wxFR_MATCHCASE | wxFR_WHOLEWORD);
    // The best of three runs; the undo brings back the text for the next.
    figures.seconds = figures.undoSeconds = 1e9;
    for (int run = 0; run < 3; ++run) {
        figures.seconds = std::min(
            figures.seconds, Seconds([&] { editor->GetEventHandler()->ProcessEvent(event); }));
        const std::string replaced(editor->GetTextRaw().data());
        if (replaced.find("<key>") != std::string::npos ||
            replaced.find("keyword") == std::string::npos)
            Fail("Replace All replaced the wrong text");
        figures.undoSeconds = std::min(figures.undoSeconds, Seconds([&] { editor->Undo(); }));
        if (std::string(editor->GetTextRaw().data()) != xml || editor->CanUndo())
            Fail("one undo did not restore the text");
    }
    editor->Destroy();
    return figures;
}

// The control's own loop, one undo step per replacement, as an editor
// without grouping or raw text would run it.
double Peer(wxFrame* frame, size_t bytes)
{
    int matches = 0;
    const std::string xml = Document(bytes, &matches);
    auto* control = new wxStyledTextCtrl(frame);
    control->SetTextRaw(xml.c_str());
    control->SetSearchFlags(wxSTC_FIND_MATCHCASE | wxSTC_FIND_WHOLEWORD);
    int count = 0;
    const double seconds = Seconds([&] {
        control->SetTargetRange(0, control->GetTextLength());
        while (control->SearchInTarget("key") >= 0) {
            control->ReplaceTarget("name");
            ++count;
            control->SetTargetRange(control->GetTargetEnd(), control->GetTextLength());
        }
    });
    if (count != matches)
        Fail("the control's loop replaced another count");
    control->Destroy();
    return seconds;
}
}

int main(int argc, char** argv)
{
    if (!BenchToolkit::Start(argc, argv))
        return 2;
    BenchToolkit::AnswerOk answer;
    answer.Register();

    const size_t size = BenchTiming::Scaled(5 * 1000 * 1000, 100 * 1000);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    frame->Show();

    const Figures whole = Ours(frame, size);
    const Figures fifth = Ours(frame, size / 5);
    const double peer = Peer(frame, size);
    std::printf("%.1f MB, %d matches: Replace All %.2f s, undo %.2f s; control's loop %.2f s\n",
                size / 1e6, whole.matches, whole.seconds, whole.undoSeconds, peer);

    char what[64];
    std::snprintf(what, sizeof what, "%d matches in %.1f MB", whole.matches, size / 1e6);
    BenchTiming::Row(std::string("XML View: Replace All, ") + what, whole.seconds * 1e3,
                     "wxStyledTextCtrl search-and-replace loop", peer * 1e3, "ms");
    BenchTiming::Row("XML View: Replace All, time per match, whole document",
                     whole.seconds * 1e6 / whole.matches, "the same on a fifth of it",
                     fifth.seconds * 1e6 / fifth.matches, "us");
    BenchTiming::Row("XML View: one undo of that Replace All", whole.undoSeconds * 1e3,
                     "the Replace All itself", whole.seconds * 1e3, "ms");
    frame->Destroy();
    answer.Unregister();
    wxEntryCleanup();
    return 0;
}
