// Memory per byte of one large data value: a binary document holding a data
// value of 50 MB opened in the main window (its "XML View"), then shown as
// the "List View". Peak memory is how far the resident memory rose above the
// program's own level with the window shown and nothing open, divided by the
// value's size, beside the limit of 8 bytes per byte. The size does not
// scale; `DataValueMemoryBench MB` measures another one (the 500 MB case).
#include "BenchTiming.h"
#include "BenchToolkit.h"
#include "CMyEditor.h"
#include "CMyTreeList.h"
#include "SettingsStore.h"
#include "TavrelFrame.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/notebook.h>

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

using BenchTiming::Fail;
using BenchTiming::Row;
using BenchTiming::Seconds;
using BenchTiming::StatusBytes;

namespace
{
constexpr double kLimit = 8; // bytes per byte of the value

// A binary document {name: "...", large: <data of `bytes` bytes>} at `path`.
void WriteDocument(const std::string& path, size_t bytes)
{
    std::vector<char> value(bytes);
    unsigned seed = 1;
    for (char& c : value) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "name", plist_new_string("one large value"));
    plist_dict_set_item(root, "large", plist_new_data(value.data(), value.size()));
    value = std::vector<char>();
    char* binary = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &binary, &length);
    plist_free(root);
    if (!binary)
        Fail("the library could not write the document");
    std::ofstream(path, std::ios::binary).write(binary, length);
    plist_to_bin_free(binary);
}

void Pump()
{
    for (int i = 0; i < 3; ++i) {
        wxYield();
        wxTheApp->ProcessIdle();
    }
}
}

int main(int argc, char** argv)
{
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    const size_t bytes = megabytes * 1000000;
    const wxString home = wxFileName::CreateTempFileName("tavrel-datamemory");
    wxRemoveFile(home);
    wxMkdir(home);
    setenv("HOME", home.fn_str(), 1);
    setenv("XDG_CONFIG_HOME", home.fn_str(), 1);
    int toolkitArgc = 1; // the toolkit refuses arguments it does not know
    if (!BenchToolkit::Start(toolkitArgc, argv))
        return 2;
    const std::string path = (home + "/large.plist").ToStdString();
    WriteDocument(path, bytes);

    SettingsStore::Create();
    auto* frame = new TavrelFrame(nullptr);
    frame->SetSize(0, 0, 800, 600);
    frame->Show();
    Pump();
    malloc_trim(0);

    const long long base = StatusBytes("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";
    const double openSeconds = Seconds([&] {
        if (!frame->OpenFile(path))
            Fail("the document did not open");
        Pump();
    });
    const long long openPeak = StatusBytes("VmHWM:") - base;
    const long long open = StatusBytes("VmRSS:") - base;
    const double listSeconds = Seconds([&] {
        frame->GetNotebook()->SetSelection(1);
        Pump();
    });
    const long long peak = StatusBytes("VmHWM:") - base;
    const long long list = StatusBytes("VmRSS:") - base;
    CMyTreeList* tree = frame->GetTreeList();
    if (tree->m_dataArray.GetCount() != 1 || tree->m_dataArray[0].m_data.GetDataLen() != bytes)
        Fail("the List View does not hold the value whole");

    const double size = static_cast<double>(bytes);
    std::printf("data value of %zu MB: open %.2f s, peak %.0f MB (%.2f B/B), then %.0f MB; "
                "List View %.2f s, peak %.0f MB (%.2f B/B), then %.0f MB (%.2f B/B)\n",
                megabytes, openSeconds, openPeak / 1e6, openPeak / size, open / 1e6, listSeconds,
                peak / 1e6, peak / size, list / 1e6, list / size);
    const std::string what = "a data value of " + std::to_string(megabytes) + " MB";
    Row("Peak memory per byte of the value, opening " + what, openPeak / size,
        "the limit", kLimit, "B/B");
    Row("Peak memory per byte of the value, opening " + what + " and showing the List View",
        peak / size, "the limit", kLimit, "B/B");

    frame->GetEditor()->SetSavePoint();
    frame->Destroy();
    Pump();
    SettingsStore::Destroy();
    wxRemoveFile(path);
    wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
    wxEntryCleanup();
    return 0;
}
