// Opening a 50 MB text file in the text editor: time and peak memory of
// CMyTextEditor::LoadFile, beside the styled-text control's own LoadFile on
// the same file. Peak memory is how far the resident memory rose above its
// level before the load.
#include "BenchTiming.h"
#include "BenchToolkit.h"
#include "CMyTextEditor.h"

#include <wx/filename.h>
#include <wx/frame.h>

#include <cstdio>
#include <fstream>
#include <string>

using BenchTiming::Fail;
using BenchTiming::PeakRise;
using BenchTiming::Seconds;

namespace
{
// Lines of about 80 bytes, a few of them beyond ASCII, CR LF line ends.
void MakeText(const wxString& path, size_t bytes)
{
    // Binary mode writes each CR LF pair unchanged, so the bytes counted in `written` are the
    // bytes on disk.
    std::ofstream out(path.fn_str(), std::ios::binary);
    const std::string lines[] = {
        "The quick brown fox jumps over the lazy dog, again and again and again.\r\n",
        "Gr\xC3\xBC\xC3\x9F\x65 aus K\xC3\xB6ln \xE2\x80\x94 caf\xC3\xA9, na\xC3\xAFve, \xE2\x82\xAC 42.\r\n",
        "\t<key>value</key> <integer>1234567890</integer> <string>text</string>\r\n",
    };
    size_t written = 0;
    // The loop stops only after the total reaches `bytes`, so the file can run past it by part of
    // one line; for 1,000,000 bytes it ends at the first total of at least that.
    for (size_t i = 0; written < bytes; ++i) {
        const std::string& line = lines[i % 3];
        out << line;
        written += line.size();
    }
}

// `seconds` is the load time and `peak` the rise of resident memory in bytes.
struct Figures
{
    double seconds = 0;
    long long peak = 0;
};

Figures Measure(const char* label, size_t size, const std::function<bool()>& load)
{
    bool ok = false;
    double seconds = 0;
    // The timing runs inside the memory measure, so both figures come from the same single load,
    // whose result lands in `ok`.
    const long long peak = PeakRise([&] { seconds = Seconds([&] { ok = load(); }); });
    if (!ok)
        Fail(label);
    // The ratio compares the rise with the file: a rise of 100 MB on a 50 MB file prints 2.00 x
    // file.
    std::printf("%-26s %6.2f s   peak +%5.0f MB (%.2f x file)\n", label, seconds, peak / 1e6,
                double(peak) / double(size));
    return {seconds, peak};
}
}

int main(int argc, char** argv)
{
    if (!BenchToolkit::Start(argc, argv))
        return 2;

    const size_t size = BenchTiming::Scaled(50 * 1000 * 1000, 1000 * 1000);
    const wxString path = wxFileName::CreateTempFileName("tavrel-textbench");
    MakeText(path, size);
    std::printf("file: %.1f MB\n", size / 1e6);

    Figures ours, peer;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    frame->Show();
    {
        auto* editor = new CMyTextEditor(frame);
        editor->InitializeStyles();
        // Each control is destroyed before the next is created, so the two loads are measured one
        // after the other.
        ours = Measure("CMyTextEditor::LoadFile", size, [&] { return editor->LoadFile(path); });
        editor->Destroy();
    }
    {
        auto* control = new wxStyledTextCtrl(frame);
        peer = Measure("wxStyledTextCtrl::LoadFile", size,
                [&] { return control->wxStyledTextCtrl::LoadFile(path); });
        control->Destroy();
    }
    // Integer division rounds the size down: 1,500,000 bytes reads as "1 MB".
    const std::string file = std::to_string(size / 1000000) + " MB text file";
    BenchTiming::Row("Text editor: load a " + file, ours.seconds * 1e3,
                     "wxStyledTextCtrl::LoadFile", peer.seconds * 1e3, "ms");
    BenchTiming::Row("Text editor: memory to load a " + file, ours.peak / 1e6,
                     "wxStyledTextCtrl::LoadFile", peer.peak / 1e6, "MB");
    frame->Destroy();
    wxRemoveFile(path);
    wxEntryCleanup();
    return 0;
}
