// The hex editor's search over a 1 GiB file (in the page cache), downwards
// for a pattern near its end and upwards for one near its start, next to
// `grep -c -F` on the same file. The file is removed after.
#include "BenchTiming.h"
#include "FileContentBase.h"
#include "HexSearchEngine.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

using BenchTiming::Fail;
using BenchTiming::Seconds;

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/hexsearch-XXXXXX";
    if (!mkdtemp(dir.data()))
        Fail("mkdtemp");
    const std::string file = dir + "/haystack.bin";
    // 1 GiB at full scale, in whole MiB.
    const std::uint64_t size = static_cast<std::uint64_t>(BenchTiming::Scaled(1024, 64)) << 20;
    const std::string needle = "NeedleInTheHaystack42";
    if (std::system(("head -c " + std::to_string(size) + " /dev/urandom > '" + file + "'").c_str()) != 0)
        Fail("create file");
    {
        const int fd = open(file.c_str(), O_WRONLY);
        if (fd < 0 || pwrite(fd, needle.data(), needle.size(), static_cast<off_t>(size - 4096)) < 0 ||
            pwrite(fd, needle.data(), needle.size(), 4096) < 0)
            Fail("place needle");
        close(fd);
    }
    // Into the page cache, as the search and grep will both find it.
    if (std::system(("cat '" + file + "' > /dev/null").c_str()) != 0)
        Fail("cache");

    std::unique_ptr<FileContentBase> content = FileContentBase::CreateForFile(file);
    if (!content || !content->ReadFile(file))
        Fail("open");
    const HexSearchEngine::Pattern pattern(needle.begin(), needle.end());
    const double gib = static_cast<double>(size) / (1 << 30);

    HexSearchEngine::Options down;
    down.fromBeginning = true;
    HexSearchEngine::OffsetT match = 0;
    if (HexSearchEngine::Find(*content, pattern, down, match) != HexSearchEngine::Result::Found || match != 4096)
        Fail("down (first)");
    // The first match is near the start; from just after it the search runs to the end.
    down.fromBeginning = false;
    down.cursor = 4096;
    const double downFull = Seconds([&] {
        if (HexSearchEngine::Find(*content, pattern, down, match) != HexSearchEngine::Result::Found ||
            match != size - 4096)
            Fail("down");
    });
    HexSearchEngine::Options up;
    up.down = false;
    up.cursor = size - 4096;
    const double upTime = Seconds([&] {
        if (HexSearchEngine::Find(*content, pattern, up, match) != HexSearchEngine::Result::Found || match != 4096)
            Fail("up");
    });
    const double grepTime = Seconds([&] {
        // Not to /dev/null: grep then stops at the first match.
        if (std::system(("grep -c -F '" + needle + "' '" + file + "' > '" + dir + "/count'").c_str()) < 0)
            Fail("grep");
    });
    std::printf("1 GiB search  down %.3f s (%.2f GiB/s)   up %.3f s (%.2f GiB/s)   grep -c -F %.3f s (%.2f GiB/s)\n",
                downFull, gib / downFull, upTime, gib / upTime, grepTime, gib / grepTime);
    std::printf("ratio to grep: down %.2f   up %.2f\n", grepTime / downFull, grepTime / upTime);
    const std::string what = std::to_string(size >> 20) + " MiB cached";
    BenchTiming::Row("Hex search down, " + what, downFull * 1e3, "grep -c -F", grepTime * 1e3, "ms");
    BenchTiming::Row("Hex search up, " + what, upTime * 1e3, "grep -c -F (down)", grepTime * 1e3, "ms");
    unlink(file.c_str());
    unlink((dir + "/count").c_str());
    rmdir(dir.c_str());
    return 0;
}
