// One libFuzzer program per entry point: the build compiles this file once
// for every entry, naming it in TAVREL_FUZZ_ENTRY.
#include "FuzzEntries.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>

namespace
{
class FuzzApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

const FuzzEntries::Entry* g_entry = nullptr;
}

wxIMPLEMENT_APP_NO_MAIN(FuzzApp);

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    g_entry = FuzzEntries::Find(TAVREL_FUZZ_ENTRY);
    if (!g_entry) {
        std::fprintf(stderr, "No fuzz entry called %s\n", TAVREL_FUZZ_ENTRY);
        std::exit(2);
    }
    if (g_entry->needsDisplay) {
        // The toolkit sees no fuzzer options.
        int argc = 1;
        char* args[] = {(*argv)[0], nullptr};
        if (!wxEntryStart(argc, args) || !wxTheApp->CallOnInit()) {
            std::fprintf(stderr, "Cannot start the toolkit: is there a display?\n");
            std::exit(2);
        }
        // A logged error would open a box at the next idle time.
        delete wxLog::SetActiveTarget(new wxLogStderr);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_entry->run(data, size);
    return 0;
}

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    if (g_entry->mutate)
        return g_entry->mutate(data, size, maxSize, seed, LLVMFuzzerMutate);
    return LLVMFuzzerMutate(data, size, maxSize);
}
