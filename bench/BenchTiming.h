#pragma once
// Timing, memory and failure helpers shared by the benchmark programs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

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

// VmRSS or VmHWM ("VmRSS:", "VmHWM:") of this process, in bytes.
inline long long StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size(), field) == 0)
            return std::stoll(line.substr(line.find(':') + 1)) * 1024;
    return -1;
}

// How far the resident memory rose above its level at the start while
// `work` ran (the high-water mark is reset through /proc/self/clear_refs).
inline long long PeakRise(const std::function<void()>& work)
{
    const long long before = StatusBytes("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";
    work();
    return StatusBytes("VmHWM:") - before;
}

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "FAILED: %s\n", what);
    std::exit(1);
}
}
