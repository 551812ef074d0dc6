// Keys on very long lines. The styled-text control lays out a whole line
// again after each change in it, so the text editor edits lines up to
// CMyTextEditor::kMaxLineBytes and leaves a text with a longer line to the
// hex editor. Each key is a real key (XTest) and counts until the window has
// painted it; the median of several keys is reported. The time of a key on a
// short line, printed first, is what the measuring itself costs.
#include "BenchTiming.h"
#include "BenchToolkit.h"
#include "CMyTextEditor.h"
#include "HexEditPanel.h"
#include "HexEditorDialog.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using BenchTiming::Fail;
using BenchTiming::Seconds;

namespace
{
// A minified JSON value: one line of `bytes` bytes after a short first line.
void MakeText(const wxString& path, size_t bytes)
{
    std::ofstream out(path.fn_str(), std::ios::binary);
    out << "{\n";
    const std::string piece = "{\"key\":\"value with words\",\"n\":12345,\"list\":[1,2,3,true,null]},";
    std::string line;
    while (line.size() < bytes)
        line += piece;
    line.resize(bytes);
    out << line << "\n}\n";
}

bool WaitFor(const std::function<bool()>& done, int ms = 20000)
{
    for (int waited = 0; !done() && waited < ms; ++waited) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        if (!done())
            wxMilliSleep(1);
    }
    return done();
}

// Counts the paints of a window.
class PaintCounter
{
public:
    explicit PaintCounter(wxWindow* window) : m_window(window)
    {
        m_window->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    }
    ~PaintCounter() { m_window->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this); }
    int Count() const { return m_count; }
    // Runs `work` and waits until the window painted after it.
    double Seconds(const std::function<void()>& work)
    {
        const int before = m_count;
        return BenchTiming::Seconds([&] {
            work();
            if (!WaitFor([&] { return m_count > before; }))
                Fail("the window never painted");
        });
    }

private:
    void OnPaint(wxPaintEvent& event)
    {
        ++m_count;
        event.Skip();
    }
    wxWindow* m_window;
    int m_count = 0;
};

// Milliseconds from a typed key to its paint, the median of `count` keys.
double MsPerKey(wxWindow* target, const char* keys)
{
    target->GetParent()->Raise();
    target->SetFocus();
    if (!WaitFor([target] { return wxWindow::FindFocus() == target; }, 5000))
        Fail("the window never got the keyboard");
    PaintCounter paints(target);
    wxUIActionSimulator sim;
    std::vector<double> times;
    for (const char* key = keys; *key; ++key)
        times.push_back(paints.Seconds([&] { sim.Char(*key); }) * 1e3);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The text editor's control in a frame, the caret in the middle of line 2.
struct EditorFrame
{
    explicit EditorFrame(std::function<wxStyledTextCtrl*(wxWindow*)> make)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 600));
        control = make(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(control, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        WaitFor([] { return false; }, 200);
    }
    ~EditorFrame()
    {
        frame->Destroy();
        WaitFor([] { return false; }, 100);
    }
    // Loads the text through `load` and waits for its first paint.
    double Open(const std::function<bool()>& load)
    {
        PaintCounter paints(control);
        return paints.Seconds([&] {
            if (!load())
                Fail("the text did not load");
            control->Refresh();
        });
    }
    double Key(const char* keys)
    {
        control->GotoPos(control->PositionFromLine(1) + control->LineLength(1) / 2);
        return MsPerKey(control, keys);
    }
    wxFrame* frame;
    wxStyledTextCtrl* control;
};

CMyTextEditor* MakeEditor(wxWindow* parent)
{
    auto* editor = new CMyTextEditor(parent);
    editor->InitializeStyles();
    return editor;
}
}

int main(int argc, char** argv)
{
    if (!BenchToolkit::Start(argc, argv))
        return 2;
    const char* const keys = "xyzxyzx";
    const size_t longLine = BenchTiming::Scaled(2 * 1000 * 1000, 256 * 1024);
    const wxString shortText = wxFileName::CreateTempFileName("tavrel-keybench");
    const wxString limitText = wxFileName::CreateTempFileName("tavrel-keybench");
    const wxString longText = wxFileName::CreateTempFileName("tavrel-keybench");
    MakeText(shortText, 80);
    MakeText(limitText, CMyTextEditor::kMaxLineBytes);
    MakeText(longText, longLine);

    double shortKey = 0, limitKey = 0;
    {
        EditorFrame editor(MakeEditor);
        editor.Open([&] { return static_cast<CMyTextEditor*>(editor.control)->LoadFile(shortText); });
        shortKey = editor.Key(keys);
    }
    {
        EditorFrame editor(MakeEditor);
        editor.Open([&] { return static_cast<CMyTextEditor*>(editor.control)->LoadFile(limitText); });
        limitKey = editor.Key(keys);
    }
    std::printf("text editor, a key on an 80-byte line: %.0f ms; on a %zu-byte line: %.0f ms\n",
                shortKey, CMyTextEditor::kMaxLineBytes, limitKey);

    // The long line in the hex editor, where the launcher sends it.
    double hexOpen = 0, hexKey = 0;
    {
        HexEditorDialog* hex = nullptr;
        hexOpen = Seconds([&] {
            hex = new HexEditorDialog(nullptr, longText, "");
            PaintCounter paints(hex->Panel()->DrawArea());
            hex->Show();
            if (!WaitFor([&] { return paints.Count() > 0; }))
                Fail("the hex editor never painted");
        });
        hexKey = MsPerKey(hex->Panel()->DrawArea(), "4142434");
        hex->Panel()->SetModified(false);
        hex->Destroy();
        WaitFor([] { return false; }, 100);
    }
    // The same line in the toolkit's own control.
    double peerOpen = 0, peerKey = 0;
    {
        EditorFrame peer([](wxWindow* parent) { return new wxStyledTextCtrl(parent); });
        peerOpen = peer.Open([&] { return peer.control->LoadFile(longText); });
        peerKey = peer.Key(keys);
    }
    std::printf("%zu-byte line: hex editor open %.2f s, key %.0f ms; wxStyledTextCtrl open %.2f s, "
                "key %.0f ms\n",
                longLine, hexOpen, hexKey, peerOpen, peerKey);

    char size[32];
    std::snprintf(size, sizeof size, "%.1f MB", longLine / 1e6);
    BenchTiming::Row("Text editor: a key on a line of 64 KB, the longest it edits", limitKey,
                     "limit for a key", 100, "ms");
    BenchTiming::Row(std::string("One-line text of ") + size + ": a key in the hex editor it opens in", hexKey,
                     "wxStyledTextCtrl, a key on that line", peerKey, "ms");
    BenchTiming::Row(std::string("One-line text of ") + size + ": opening it in the hex editor", hexOpen * 1e3,
                     "wxStyledTextCtrl, load and first paint", peerOpen * 1e3, "ms");

    for (const wxString& path : {shortText, limitText, longText})
        wxRemoveFile(path);
    wxEntryCleanup();
    return 0;
}
