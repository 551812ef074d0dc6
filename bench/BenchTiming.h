#pragma once
// Timing and failure helpers shared by the benchmark programs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <wx/app.h>
#include <wx/init.h>

namespace BenchTiming
{
inline double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Starts the toolkit for a benchmark that opens windows; false, after saying
// why, when there is no display.
inline bool StartToolkit(int& argc, char** argv)
{
    wxApp::SetInstance(new wxApp);
    if (wxEntryStart(argc, argv) && wxTheApp->CallOnInit())
        return true;
    std::fprintf(stderr, "Cannot start the toolkit: is there a display?\n");
    return false;
}

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "FAILED: %s\n", what);
    std::exit(1);
}
}
