#pragma once
// Timing, memory and failure helpers shared by the benchmark programs.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace BenchTiming
{
inline double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// How much of its full workload a benchmark runs: TAVREL_BENCH_SCALE, 1 when
// unset. bench/run-all.sh sets it for a short run and says so in its table.
inline double Scale()
{
    const char* text = std::getenv("TAVREL_BENCH_SCALE");
    const double scale = text && *text ? std::atof(text) : 1.0;
    return scale > 0 ? scale : 1.0;
}

// `full` scaled down by Scale(), never below `least`.
inline std::size_t Scaled(std::size_t full, std::size_t least = 1)
{
    const auto scaled = static_cast<std::size_t>(static_cast<double>(full) * Scale());
    return scaled < least ? least : scaled;
}

// One row of the table bench/run-all.sh prints: a figure of ours beside its
// peer (another program, the toolkit's own control, or a physical limit)
// measured in the same run, both in `unit`. The table adds the ratio.
inline void Row(const std::string& figure, double ours, const std::string& peer, double peerValue,
                const char* unit)
{
    std::printf("@row\t%s\t%.4g\t%s\t%.4g\t%s\n", figure.c_str(), ours, peer.c_str(), peerValue, unit);
    std::fflush(stdout);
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
