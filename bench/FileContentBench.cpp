// Opening and saving large files in the hex editor's disk-backed content:
// a 2 GiB sparse file (open, overwrite 16 bytes, save in place; insert a byte,
// rewrite through a temporary file) and a 512 MiB dense file (rewrite), with
// `cp` of the same file as the physical limit. The files are removed after.
#include "BenchTiming.h"
#include "FileContentBase.h"
#include "FileContentDisk.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using BenchTiming::Fail;
using BenchTiming::Seconds;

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


void Rewrite(const std::string& file, const char* label)
{
    QuietHost host;
    std::unique_ptr<FileContentBase> content = FileContentBase::CreateForFile(file);
    if (!content || !content->ReadFile(file))
        Fail("open");
    content->SetHost(host);
    UndoCursorState cursor;
    content->Add(cursor, 100, 1, "I");
    const double rewrite = Seconds([&] {
        if (!content->WriteFile(file))
            Fail("rewrite");
    });
    const double cp = Shell("cp '" + file + "' '" + file + ".cp'");
    const double cpSync = Shell("cp '" + file + "' '" + file + ".cp2' && sync '" + file + ".cp2'");
    std::printf("%-22s rewrite %.3f s   cp %.3f s   cp+sync %.3f s   ratio vs cp+sync %.2f\n", label,
                rewrite, cp, cpSync, rewrite / cpSync);
    unlink((file + ".cp").c_str());
    unlink((file + ".cp2").c_str());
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
    const std::string dense = dir + "/dense.bin";

    {
        const int fd = open(sparse.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0 || ftruncate(fd, 2LL << 30) != 0)
            Fail("create sparse file");
        close(fd);
    }

    QuietHost host;
    std::unique_ptr<FileContentBase> content;
    const double open = Seconds([&] {
        content = FileContentBase::CreateForFile(sparse);
        if (!content || !content->ReadFile(sparse))
            Fail("open");
    });
    content->SetHost(host);
    UndoCursorState cursor;
    for (int i = 0; i < 16; ++i)
        content->Write(cursor, "\x5A", (static_cast<std::uint64_t>(i) * 134217689u) % (2ull << 30), 1);
    const double inPlace = Seconds([&] {
        if (!content->WriteFile(sparse))
            Fail("save in place");
    });
    std::printf("2 GiB sparse file       open %.6f s   16 bytes saved in place %.6f s   peak memory %ld KiB\n",
                open, inPlace, PeakKiB());
    content.reset();
    Rewrite(sparse, "2 GiB sparse, +1 byte");
    unlink(sparse.c_str());

    Shell("head -c 536870912 /dev/urandom > '" + dense + "' && sync '" + dense + "'");
    Rewrite(dense, "512 MiB dense, +1 byte");
    std::printf("peak memory %ld KiB\n", PeakKiB());
    unlink(dense.c_str());
    rmdir(dir.c_str());
    return 0;
}
