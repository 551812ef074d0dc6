// The `tavrel` command. A conversion is over in a few milliseconds when the
// program loads nothing but the property-list library and the toolkit's base
// library: the window toolkit's shared libraries alone take tens of
// milliseconds to map and relocate. So this small program converts, and
// hands every use that needs a window - also a message box - to the window
// program installed beside it, replacing itself with it: the arguments, the
// environment, the process, its exit status and its signals stay the same.
#include "CommandLine.h"
#include "FileNames.h"
#include "ToolkitAsserts.h"

#include <wx/filefn.h>
#include <wx/log.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// The window program's path: beside the file this process runs, found
// through links to it. Never looked up through PATH or the current folder,
// which could hold another program of that name. Empty when the system
// cannot say where this process's file is.
std::string WindowProgramPath()
{
    std::vector<char> self(256);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
        if (n <= 0)
            return std::string();
        if (static_cast<std::size_t>(n) < self.size()) {
            const std::string path(self.data(), static_cast<std::size_t>(n));
            const std::size_t slash = path.rfind('/');
            if (slash == std::string::npos)
                return std::string();
            return path.substr(0, slash + 1) + TAVREL_WINDOW_PROGRAM;
        }
        self.resize(self.size() * 2); // the name may have been cut: ask again
    }
}

int StartWindowProgram(char** argv)
{
    const std::string program = WindowProgramPath();
    if (program.empty()) {
        std::fprintf(stderr, "Can't find the window program " TAVREL_WINDOW_PROGRAM
                             ": /proc/self/exe cannot be read.\n");
        return 127;
    }
    execv(program.c_str(), argv);
    const int error = errno;
    const std::string shown = FileNames::Shown(wxString(program.c_str(), *wxConvFileName)).utf8_string();
    std::fprintf(stderr, "Can't start %s: %s\n", shown.c_str(), std::strerror(error));
    return error == ENOENT ? 127 : 126;
}
}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // The toolkit's base library writes a failed check of its own to
    // standard error as it is, file data in it too: it goes through ours.
    // Its log here prints on standard error as well, so the line goes there
    // once.
    ToolkitAsserts::ReportAndGoOn(false);
    FileNames::KeepEveryByte();
    CommandLine line = CommandLine::Parse(
        CommandLine::Decode(std::vector<std::string>(argv, argv + argc)));
    if (!line.NeedsWindow()) {
        // Toolkit errors stay quiet, as in the window program; ours do not.
        wxLogNull quiet;
        line.MakeFilesAbsolute(wxGetCwd());
        if (!HasDisplay()) {
            StandardErrorMessages messages;
            return line.RunWithoutWindow(messages);
        }
        // With a display a message is a box, which only the window program
        // can show: it runs the same command again and shows its messages.
        // A conversion that has something to say failed and left the output
        // as it was, so the second run meets the same files and says the same.
        NotedMessages noted;
        const int status = line.RunWithoutWindow(noted);
        if (!noted.Any())
            return status;
    }
    return StartWindowProgram(argv);
}
