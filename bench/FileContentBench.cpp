// The hex editor's disk-backed content on large files:
// - a 2 GiB sparse file: open, 16 scattered bytes saved in place, one byte
//   inserted and the file rewritten;
// - 100,000 scattered edits on a 512 MiB file: recording them (with the
//   file's pages cached and not), undoing and redoing them all, and the
//   block count they leave;
// - a 512 MiB dense file with one byte inserted near the start, rewritten,
//   against `cp` + `sync` of the same file. Each run starts with nothing
//   left to write back, the two alternate, and the medians are compared.
//   The time is split into copying (in memory, the page cache) and flushing
//   to the disk (fsync, the kernel's), so the output shows where it goes.
// The files are removed after.
#include "BenchTiming.h"
#include "FileContentBase.h"
#include "FileContentDisk.h"

#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

using BenchTiming::Fail;
using BenchTiming::Seconds;

namespace
{
// Seconds spent in fsync since the last reset: the flush to the disk.
double g_FlushSeconds = 0;
// Size of the dense file of the rewrite figures, in MiB.
std::size_t g_DenseMiB = 512;
}

// Every fsync of this program, the file writer's included, is timed here.
extern "C" int fsync(int fd)
{
    int result = 0;
    g_FlushSeconds += Seconds([&] { result = static_cast<int>(syscall(SYS_fsync, fd)); });
    return result;
}

namespace
{
class QuietHost : public FileContentHost
{
public:
    void ShowMessage(const wxString& text, const wxString&, long) override
    {
        std::fprintf(stderr, "message: %s\n", text.utf8_str().data());
    }
    bool AskYesNo(const wxString&, const wxString&, long) override { return true; }
    bool FreeSpace(const wxString&, std::uint64_t& bytes) override
    {
        bytes = ~std::uint64_t(0) >> 1;
        return true;
    }
    std::unique_ptr<Progress> StartProgress(const wxString&, const wxString&, int, bool) override
    {
        return nullptr;
    }
};

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double Shell(const std::string& command)
{
    return Seconds([&] {
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "failed: %s\n", command.c_str());
    });
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::unique_ptr<FileContentBase> Open(const std::string& file, QuietHost& host)
{
    std::unique_ptr<FileContentBase> content = FileContentBase::CreateForFile(file);
    if (!content || !content->ReadFile(file))
        Fail("open");
    content->SetHost(host);
    return content;
}

void SparseFile(const std::string& sparse)
{
    const int fd = open(sparse.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0 || ftruncate(fd, 2LL << 30) != 0)
        Fail("create sparse file");
    close(fd);

    QuietHost host;
    std::unique_ptr<FileContentBase> content;
    const double open = Seconds([&] { content = Open(sparse, host); });
    UndoCursorState cursor;
    for (int i = 0; i < 16; ++i)
        content->Write(cursor, "\x5A", (static_cast<std::uint64_t>(i) * 134217689u) % (2ull << 30), 1);
    const double inPlace = Seconds([&] {
        if (!content->WriteFile(sparse))
            Fail("save in place");
    });
    content->Add(cursor, 100, 1, "I");
    const double rewrite = Seconds([&] {
        if (!content->WriteFile(sparse))
            Fail("rewrite");
    });
    std::printf("2 GiB sparse file      open %.6f s   16 bytes saved in place %.3f s   +1 byte rewrite %.3f s\n",
                open, inPlace, rewrite);
    const double copy = Shell("cp '" + sparse + "' '" + sparse + ".cp' && sync '" + sparse + ".cp'");
    unlink((sparse + ".cp").c_str());
    BenchTiming::Row("Hex editor: +1 byte saved, 2 GiB sparse file", rewrite * 1e3,
                     "cp + sync of the file", copy * 1e3, "ms");
}

void ScatteredEdits(const std::string& file)
{
    const int fd = open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0 || ftruncate(fd, 512LL << 20) != 0)
        Fail("create file");
    close(fd);
    QuietHost host;
    std::unique_ptr<FileContentBase> content;
    UndoCursorState cursor;
    constexpr int kEdits = 100000;
    std::mt19937_64 rng;
    // The same offsets each time: first on a file none of whose pages the
    // kernel holds yet, then with them cached, as they are for the bytes a
    // user sees before changing them.
    const auto overwrites = [&] {
        content = Open(file, host);
        rng.seed(7);
        return Seconds([&] {
            for (int i = 0; i < kEdits; ++i)
                content->Write(cursor, "\xA5", rng() % content->GetSize(), 1);
        });
    };
    const double cold = overwrites();
    content = Open(file, host);
    rng.seed(7);
    char byte = 0;
    const double reads = Seconds([&] {
        for (int i = 0; i < kEdits; ++i)
            content->Read(&byte, rng() % content->GetSize(), 1);
    });
    const double overwrite = overwrites();
    auto* disk = dynamic_cast<FileContentDisk*>(content.get());
    const std::size_t blocks = disk->BlockCount();
    const double undo = Seconds([&] {
        while (content->Undo()) {
        }
    });
    const double redo = Seconds([&] {
        while (content->Redo()) {
        }
    });
    std::printf("%d scattered 1-byte overwrites of a 512 MiB file:\n"
                "  record %.3f s (%zu blocks; goal under 1 s: %s), of which reading the old bytes %.3f s\n"
                "  record on a file not read yet %.3f s: the rest is the kernel reading the pages in\n"
                "  undo all %.3f s   redo all %.3f s\n",
                kEdits, overwrite, blocks, overwrite < 1 ? "met" : "missed", reads, cold, undo, redo);

    content = Open(file, host);
    disk = dynamic_cast<FileContentDisk*>(content.get());
    const double mixed = Seconds([&] {
        for (int i = 0; i < kEdits; ++i) {
            const std::uint64_t at = rng() % content->GetSize();
            switch (i % 3) {
            case 0: content->Write(cursor, "\xA5", at, 1); break;
            case 1: content->Add(cursor, at, 1, "\x5A"); break;
            case 2: content->Remove(cursor, at, 1); break;
            }
        }
    });
    std::printf("%d scattered overwrites, insertions, removals: record %.3f s (%zu blocks)   peak memory %ld KiB\n",
                kEdits, mixed, disk->BlockCount(), PeakKiB());
}

// One run of each, with nothing left to write back before either.
void DenseRewrite(const std::string& dense, int runs)
{
    std::vector<double> ours, ourFlush, cpTotal, cpCopy, cpFlush;
    QuietHost host;
    for (int run = 0; run < runs; ++run) {
        Shell("sync");
        std::unique_ptr<FileContentBase> content = Open(dense, host);
        UndoCursorState cursor;
        content->Add(cursor, 100, 1, "I");
        g_FlushSeconds = 0;
        ours.push_back(Seconds([&] {
            if (!content->WriteFile(dense))
                Fail("rewrite");
        }));
        ourFlush.push_back(g_FlushSeconds);
        content.reset();

        Shell("sync");
        const double copy = Shell("cp '" + dense + "' '" + dense + ".cp'");
        const double flush = Shell("sync '" + dense + ".cp'");
        cpCopy.push_back(copy);
        cpFlush.push_back(flush);
        cpTotal.push_back(copy + flush);
        unlink((dense + ".cp").c_str());
    }
    std::vector<double> ourCopy;
    for (int run = 0; run < runs; ++run)
        ourCopy.push_back(ours[run] - ourFlush[run]);
    const double ratio = Median(ours) / Median(cpTotal);
    std::printf("%zu MiB dense, +1 byte, medians of %d runs:\n"
                "  rewrite  %.3f s = copy %.3f s + flush to disk %.3f s\n"
                "  cp+sync  %.3f s = copy %.3f s + flush to disk %.3f s\n"
                "  ratio %.2f (goal 1.5): %s\n",
                g_DenseMiB, runs, Median(ours), Median(ourCopy), Median(ourFlush), Median(cpTotal), Median(cpCopy),
                Median(cpFlush), ratio,
                ratio <= 1.5 ? "met"
                             : "missed; compare the copy figures (ours) with the flush figures (the kernel's)");
    BenchTiming::Row("Hex editor: +1 byte saved, " + std::to_string(g_DenseMiB) + " MiB dense file",
                     Median(ours) * 1e3, "cp + sync of the file", Median(cpTotal) * 1e3, "ms");
    std::printf("  runs (rewrite / cp+sync):");
    for (int run = 0; run < runs; ++run)
        std::printf(" %.2f/%.2f", ours[run], cpTotal[run]);
    std::printf("\n");
}
}

int main(int argc, char** argv)
{
    wxInitializer init(argc, argv);
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/hexbench-XXXXXX";
    if (!mkdtemp(dir.data()))
        Fail("mkdtemp");
    const std::string sparse = dir + "/sparse.bin";
    const std::string edits = dir + "/edits.bin";
    const std::string dense = dir + "/dense.bin";

    SparseFile(sparse);
    unlink(sparse.c_str());
    ScatteredEdits(edits);
    unlink(edits.c_str());

    g_DenseMiB = BenchTiming::Scaled(512, 32);
    Shell("head -c " + std::to_string(g_DenseMiB << 20) + " /dev/urandom > '" + dense + "'");
    DenseRewrite(dense, BenchTiming::Scale() < 1 ? 3 : 5);
    std::printf("peak memory %ld KiB\n", PeakKiB());
    unlink(dense.c_str());
    rmdir(dir.c_str());
    return 0;
}
