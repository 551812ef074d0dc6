#pragma once
// Timing and failure helpers shared by the benchmark programs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace BenchTiming
{
inline double Seconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "FAILED: %s\n", what);
    std::exit(1);
}
}
