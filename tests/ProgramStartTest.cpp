// The real program started as a user starts it: by a relative path from
// another folder, and under a plain C locale with file names beyond ASCII.
#include "Resources.h"
#include "TestSupport.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/imagpng.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;

namespace
{
wxString Quote(const wxString& s)
{
    return "'" + s + "'";
}

// The locale of a build server or a cron job: plain C, which says ASCII.
const wxString kCLocale = "env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES LANG=C ";

// The program running with its window on the test's display; ended when
// the object goes.
class RunningProgram
{
public:
    // Runs `shellCommand` in `folder`.
    RunningProgram(const wxString& folder, const wxString& shellCommand)
    {
        // Encoded as file names are, so that a name keeps its very bytes.
        const std::string command(("cd " + Quote(folder) + " && exec " + shellCommand).fn_str());
        m_pid = fork();
        if (m_pid == 0) {
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~RunningProgram()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // The X window id of its top-level window titled `title`, once it is
    // shown; 0 when none came within ten seconds.
    unsigned long WindowTitled(const wxString& title) const
    {
        const std::string quoted = "\"" + title.utf8_string() + "\"";
        for (int tries = 0; tries < 100; ++tries) {
            FILE* tree = popen("LANG=C.UTF-8 xwininfo -root -children 2>/dev/null", "r");
            char line[4096];
            unsigned long found = 0;
            while (tree && fgets(line, sizeof line, tree))
                if (std::string(line).find(quoted) != std::string::npos)
                    found = std::strtoul(line, nullptr, 16);
            if (tree)
                pclose(tree);
            if (found)
                return found;
            usleep(100 * 1000);
        }
        return 0;
    }

    pid_t Pid() const { return m_pid; }

    // A window of this process shown on the display (a message box has no
    // title on GTK); 0 when none came within ten seconds.
    unsigned long VisibleWindow() const
    {
        const std::string search =
            "xdotool search --onlyvisible --pid " + std::to_string(m_pid) + " 2>/dev/null";
        for (int tries = 0; tries < 100; ++tries) {
            FILE* found = popen(search.c_str(), "r");
            char line[64] = {};
            const bool any = found && fgets(line, sizeof line, found);
            if (found)
                pclose(found);
            if (any)
                return std::strtoul(line, nullptr, 10);
            usleep(100 * 1000);
        }
        return 0;
    }

    // Whether the process still runs after `ms` milliseconds.
    bool RunsAfter(int ms)
    {
        usleep(ms * 1000);
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) != m_pid)
            return true;
        m_pid = -1;
        return false;
    }

    // Waits up to ten seconds for the process to end; its exit status, or
    // -1 when it is still running.
    int Wait()
    {
        for (int tries = 0; tries < 100; ++tries) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(100 * 1000);
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
};

// Pixels of clear colour (not grey) in the window's top `rows` rows: the
// menu and toolbar of the main window are grey without their images.
int ColourfulPixelsAtTop(unsigned long window, int rows, const wxString& shot)
{
    if (TestSupport::Run(wxString::Format("import -window 0x%lx ", window) + Quote(shot)) != 0)
        return -1;
    wxImage image(shot, wxBITMAP_TYPE_PNG);
    if (!image.IsOk())
        return -1;
    int colourful = 0;
    for (int y = 0; y < std::min(rows, image.GetHeight()); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
            if (std::max({r, g, b}) - std::min({r, g, b}) > 60)
                ++colourful;
        }
    return colourful;
}

class ProgramStartTest : public GuiTest
{
protected:
    void SetUp() override
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
    }
    TempDir dir;
};
}

TEST_F(ProgramStartTest, ImagesAreFoundBesideTheExecutable)
{
    // Started by a relative path from the folder above the build, as
    // "build/tavrel" from the checkout.
    const wxFileName build(BuildDir(), "");
    wxFileName above(build);
    above.RemoveLastDir();
    const wxString relative = build.GetDirs().Last() + "/tavrel";
    RunningProgram program(above.GetPath(), "env HOME=" + Quote(dir.Path()) +
                                                " XDG_CONFIG_HOME=" + Quote(dir.Path()) + " " +
                                                relative);
    const unsigned long window = program.WindowTitled("Tavrel for Windows");
    ASSERT_NE(window, 0u) << "the main window never appeared";
    // Menu bar and toolbar: coloured only by their images.
    EXPECT_GT(ColourfulPixelsAtTop(window, 70, dir.File("shot.png")), 200)
        << "the toolbar shows no images";

    // The folder comes from the executable, not from the working folder.
    EXPECT_EQ(Resources::ImageFolderFor(BuildDir() + "/tavrel"),
              BuildDir() + "/" + Resources::kImageFolder);
    EXPECT_EQ(Resources::ImageFolderFor(dir.File("tavrel")), Resources::kImageFolder);
}

TEST_F(ProgramStartTest, FileNamesBeyondAsciiWorkUnderThePlainCLocale)
{
    const wxString input = dir.File(wxString::FromUTF8("K\xC3\xA4se \xE2\x82\xAC.plist"));
    const wxString output = dir.File(wxString::FromUTF8("Br\xC3\xB6t.plist"));
    WriteFile(input, SamplePlistXml());
    const wxString convert =
        kCLocale + Quote(ProgramPath()) + " -b " + Quote(input) + " " + Quote(output);

    // On the command line, without and with a display.
    std::string err;
    EXPECT_EQ(TestSupport::Run("env -u DISPLAY -u WAYLAND_DISPLAY " + convert, &err), 0) << err;
    EXPECT_EQ(ReadFile(output).substr(0, 8), "bplist00");
    wxRemoveFile(output);
    EXPECT_EQ(TestSupport::Run(convert, &err), 0) << err;
    EXPECT_EQ(ReadFile(output).substr(0, 8), "bplist00");

    // In the window, which is titled with the path of the file it opened.
    RunningProgram program(dir.Path(), kCLocale + "HOME=" + Quote(dir.Path()) +
                           " XDG_CONFIG_HOME=" + Quote(dir.Path()) + " " +
                           Quote(ProgramPath()) + " " + Quote(input));
    EXPECT_NE(program.WindowTitled(input), 0u) << "the window did not open the file";
}

TEST_F(ProgramStartTest, FileNamesThatAreNoUtf8OpenInTheWindow)
{
    // A Latin-1 name, in the user's UTF-8 locale (where the toolkit cannot
    // decode it) and in the plain C one: the window opens that very file
    // and shows its byte as an escape in its title.
    const std::string bytes = dir.Path().utf8_string() + "/caf\xE9.plist";
    const wxString input(bytes.c_str(), *wxConvFileName);
    WriteFile(input, SamplePlistXml());
    for (const wxString& locale : {wxString("env -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 "), kCLocale}) {
        SCOPED_TRACE(locale);
        RunningProgram program(dir.Path(), locale + "HOME=" + Quote(dir.Path()) + " XDG_CONFIG_HOME=" +
                                               Quote(dir.Path()) + " " + Quote(ProgramPath()) + " " + Quote(input));
        EXPECT_NE(program.WindowTitled(dir.File("caf\\351.plist")), 0u) << "the window did not open the file";
    }
}

TEST_F(ProgramStartTest, ConversionsOfFileNamesThatAreNoUtf8SayWhyInTheirBox)
{
    // With a display the window program shows the command's message: the
    // reason the input was refused, not "Unknown parameter.", whichever
    // name the input has. The two boxes say the same (the message names
    // the output), so they are of one size.
    const std::string folder = dir.Path().utf8_string();
    auto boxSize = [this](const std::string& input) {
        WriteFile(wxString(input.c_str(), *wxConvFileName), "not a property list");
        RunningProgram program(dir.Path(), "env -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 HOME=" + Quote(dir.Path()) +
                                               " XDG_CONFIG_HOME=" + Quote(dir.Path()) + " " +
                                               Quote(ProgramPath()) + " -x " +
                                               Quote(wxString(input.c_str(), *wxConvFileName)) + " out.plist");
        const unsigned long box = program.VisibleWindow();
        std::string size;
        if (box == 0)
            return size;
        const std::string geometry = "xdotool getwindowgeometry " + std::to_string(box);
        if (FILE* out = popen(geometry.c_str(), "r")) {
            char line[256];
            while (fgets(line, sizeof line, out))
                if (std::strstr(line, "Geometry:"))
                    size = line;
            pclose(out);
        }
        TestSupport::Run(wxString::Format("xdotool windowfocus --sync %lu key Return", box));
        EXPECT_EQ(program.Wait(), 255);
        return size;
    };
    const std::string plain = boxSize(folder + "/bad.plist");
    ASSERT_FALSE(plain.empty()) << "no message box appeared";
    EXPECT_EQ(boxSize(folder + "/bad\xE9.plist"), plain);
    EXPECT_FALSE(Exists(dir.File("out.plist")));
}

TEST_F(ProgramStartTest, CommandLineMessagesAreBoxesOfTheWindowProgramWithADisplay)
{
    // The command converts on its own; a message needs a window, so the
    // window program takes over the same process, shows it and ends with the
    // status the command gives without a display.
    WriteFile(dir.File("text.txt"), "not a property list");
    for (const char* use : {"-X a b", "-x text.txt out.plist"}) {
        SCOPED_TRACE(use);
        WriteFile(dir.File("out.plist"), "previous contents");
        RunningProgram program(dir.Path(), "env HOME=" + Quote(dir.Path()) + " XDG_CONFIG_HOME=" +
                                               Quote(dir.Path()) + " " + Quote(ProgramPath()) +
                                               " " + use);
        const unsigned long box = program.VisibleWindow();
        ASSERT_NE(box, 0u) << "no message box appeared";
        char exe[4096] = {};
        const std::string self = "/proc/" + std::to_string(program.Pid()) + "/exe";
        ASSERT_GT(readlink(self.c_str(), exe, sizeof exe - 1), 0);
        EXPECT_EQ(wxString::FromUTF8(exe), BuildDir() + "/tavrel-gui");

        EXPECT_EQ(TestSupport::Run(wxString::Format("xdotool windowfocus --sync %lu key Return", box)),
                  0);
        EXPECT_EQ(program.Wait(), 255);
        EXPECT_EQ(ReadFile(dir.File("out.plist")), "previous contents");
    }
}

// Quitting with settings the program cannot write, or read only in part:
// no box, no crash, the exit status 0 and no temporary file beside them.
TEST_F(ProgramStartTest, QuitsCleanlyWithUnwritableOrDamagedSettings)
{
    const wxString document = dir.File("doc.plist");
    WriteFile(document, SamplePlistXml());
    const wxString folder = dir.File("config/Tavrel");
    struct Case
    {
        const char* name;
        const char* settings; // nullptr: settings.conf and windows.conf are folders
        std::vector<wxString> names;
    } cases[] = {
        {"unwritable", nullptr, {"settings.conf", "windows.conf"}},
        {"damaged", "[Settings]\n=novalue\n[Recent File List]\nfile1=/kept/file.plist\n[Settings]\n",
         {"settings.conf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxFileName::Rmdir(dir.File("config"), wxPATH_RMDIR_RECURSIVE);
        ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        if (c.settings) {
            WriteFile(folder + "/settings.conf", c.settings);
        } else {
            ASSERT_TRUE(wxFileName::Mkdir(folder + "/settings.conf"));
            ASSERT_TRUE(wxFileName::Mkdir(folder + "/windows.conf"));
        }
        RunningProgram program(dir.Path(), "env HOME=" + Quote(dir.Path()) + " XDG_CONFIG_HOME=" +
                                               Quote(dir.File("config")) + " " +
                                               Quote(ProgramPath()) + " " + Quote(document));
        const unsigned long window = program.WindowTitled(document);
        ASSERT_NE(window, 0u) << "the main window never appeared";
        EXPECT_EQ(TestSupport::Run(
                      wxString::Format("xdotool windowfocus --sync %lu key alt+F4", window)),
                  0);
        EXPECT_EQ(program.Wait(), 0) << "a box waits, or the program crashed";

        std::vector<wxString> names;
        wxDir listing(folder);
        wxString name;
        for (bool more = listing.GetFirst(&name); more; more = listing.GetNext(&name))
            names.push_back(name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
        if (c.settings) {
            const std::string written = ReadFile(folder + "/settings.conf");
            EXPECT_NE(written.find("/kept/file.plist"), std::string::npos) << written;
            EXPECT_NE(written.find("MainFrame="), std::string::npos) << written;
        }
    }
}

namespace
{
// The names in `folder` and in the folders inside it, sorted.
std::vector<wxString> NamesIn(const wxString& folder, const wxString& prefix = wxString())
{
    std::vector<wxString> names;
    wxDir listing(folder);
    wxString name;
    for (bool more = listing.IsOpened() && listing.GetFirst(&name, wxEmptyString,
                                                             wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
         more; more = listing.GetNext(&name)) {
        names.push_back(prefix + name);
        const wxString path = folder + "/" + name;
        if (wxDirExists(path))
            for (const wxString& inner : NamesIn(path, prefix + name + "/"))
                names.push_back(inner);
    }
    std::sort(names.begin(), names.end());
    return names;
}
}

// A logout or `kill` (SIGTERM), a closed terminal (SIGHUP) or Ctrl+C
// (SIGINT) while a data value is open in a side window: the program ends as
// the signal says, and the private folder with the value's copy goes with it.
// A signal the program was started to ignore (nohup) stays ignored.
TEST_F(ProgramStartTest, EndingSignalsLeaveNoCopyOfTheOpenValue)
{
    const wxString document = dir.File("data.plist");
    WriteFile(document, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                        "<plist version=\"1.0\">\n<dict>\n\t<key>blob</key>\n"
                        "\t<data>aGVsbG8K</data>\n</dict>\n</plist>\n");
    const struct
    {
        const char* what;
        int signal;
        const char* ignored; // the shell's name of a signal ignored from the start
    } cases[] = {
        {"SIGTERM", SIGTERM, nullptr},
        {"SIGHUP", SIGHUP, nullptr},
        {"SIGINT", SIGINT, nullptr},
        {"SIGHUP under nohup, then SIGTERM", SIGHUP, "HUP"},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString temp = dir.File(wxString::Format("tmp%d", ++run));
        ASSERT_TRUE(wxFileName::Mkdir(temp));
        const wxString start = "env HOME=" + Quote(dir.Path()) + " XDG_CONFIG_HOME=" +
                               Quote(dir.Path()) + " TMPDIR=" + Quote(temp) + " " +
                               Quote(ProgramPath()) + " " + Quote(document);
        RunningProgram program(dir.Path(), c.ignored ? wxString::Format("sh -c \"trap '' %s; exec %s\"",
                                                                         c.ignored, start)
                                                     : start);
        const unsigned long window = program.WindowTitled(document);
        ASSERT_NE(window, 0u) << "the main window never appeared";
        // The "List View" tab, the value's row, a double-click on it: the
        // text editor opens on the value's copy. The window may not take
        // clicks yet when it first shows.
        std::vector<wxString> names;
        for (int tries = 0; tries < 100 && names.size() < 2; ++tries) {
            if (tries % 20 == 0) {
                EXPECT_EQ(TestSupport::Run(wxString::Format(
                              "xdotool sleep 0.5 mousemove --window %lu 149 88 click 1 sleep 0.5 "
                              "mousemove --window %lu 63 160 click 1 sleep 0.3 "
                              "click --repeat 2 --delay 80 1",
                              window, window)),
                          0);
            }
            usleep(100 * 1000);
            names = NamesIn(temp);
        }
        ASSERT_EQ(names.size(), 2u) << "the value never opened in a side window";
        EXPECT_TRUE(names[0].StartsWith("tavrel-")) << names[0];
        EXPECT_EQ(names[1], names[0] + "/plistdata_blob");

        ASSERT_EQ(kill(program.Pid(), c.signal), 0);
        if (c.ignored) {
            EXPECT_TRUE(program.RunsAfter(500)) << "an ignored signal ended the program";
            EXPECT_EQ(NamesIn(temp).size(), 2u);
            ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
            EXPECT_EQ(program.Wait(), 128 + SIGTERM);
        } else {
            EXPECT_EQ(program.Wait(), 128 + c.signal);
        }
        EXPECT_EQ(NamesIn(temp), std::vector<wxString>()) << "a copy of the value was left";
    }
}
