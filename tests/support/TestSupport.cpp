/*
 * Test helpers built on POSIX calls and wxWidgets: temporary folders, whole-file reads and writes,
 * shell commands with their standard error captured, event pumping, a modal-dialog runner, file
 * stamps, and checks run in a forked child. Run makes its own TempDir for the error file, so a
 * command leaves nothing behind. RunAsOrdinaryUser builds on RunInChild, so the dropped ids never
 * reach the test process. RunModal and GuiTest::TearDown both work through the DialogAnswerer
 * singleton.
 */
#include "TestSupport.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>
#include <wx/dialog.h>

#ifndef TAVREL_SOURCE_DIR
#error "TAVREL_SOURCE_DIR must be defined by the build"
#endif

namespace TestSupport
{
TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // TMPDIR is used only when set and non-empty; mkdtemp overwrites the six X's in place, which
    // is why templ is a mutable string, and makes the folder readable by its owner only.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/tavrel-test-XXXXXX";
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = wxString::FromUTF8(templ.c_str());
}

TempDir::~TempDir()
{
    // Removes the folder with everything in it; a failure is ignored.
    wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::File(const wxString& name) const
{
    return m_path + "/" + name;
}

std::string ReadFile(const wxString& path)
{
    // A missing or unreadable file reads as an empty string.
    std::ifstream in(static_cast<const char*>(path.fn_str()), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const wxString& path, const std::string& bytes)
{
    std::ofstream out(static_cast<const char*>(path.fn_str()), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const wxString& path)
{
    return wxFileName::Exists(path);
}

const std::string& SamplePlistXml()
{
    static const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n\t<key>name</key>\n\t<string>Tavrel</string>\n"
        "\t<key>count</key>\n\t<integer>3</integer>\n</dict>\n</plist>\n";
    return xml;
}

void Pump(int rounds)
{
    // Each round runs the app's pending events and idle handlers, then wxYield lets the native
    // toolkit deliver its own; the wxTheApp check lets this run with no app object.
    for (int i = 0; i < rounds; ++i) {
        if (wxTheApp) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
        wxYield();
    }
}

wxString CorpusDir()
{
    const char* named = std::getenv("TAVREL_TESTDATA");
    const wxString testdata =
        named && *named ? wxString::FromUTF8(named) : wxString(TAVREL_TESTDATA_DIR);
    const wxString corpus = testdata + "/plist-corpus";
    // The result is empty when the folder is missing, whether TAVREL_TESTDATA or the build's
    // TAVREL_TESTDATA_DIR named the testdata folder.
    return wxFileName::DirExists(corpus) ? corpus : wxString();
}

wxString BuildDir()
{
    return wxString(TAVREL_BINARY_DIR);
}

wxTextCtrl* SearchField(wxWindow* findDialog)
{
    // Only direct children are searched, in child order.
    for (wxWindow* child : findDialog->GetChildren())
        if (auto* field = dynamic_cast<wxTextCtrl*>(child))
            return field;
    return nullptr;
}

wxString ProgramPath()
{
    return BuildDir() + "/tavrel";
}

int Run(const wxString& command, std::string* errorOutput)
{
    std::string cmd = command.utf8_string();
    TempDir tmp;
    const std::string errFile = tmp.File("stderr").utf8_string();
    // The error file lives in tmp, so it is read back before tmp removes it at return.
    cmd += " 2>'" + errFile + "'";
    const int status = std::system(cmd.c_str());
    if (errorOutput)
        *errorOutput = ReadFile(wxString::FromUTF8(errFile.c_str()));
    if (status == -1)
        return -1;
    // Decodes system's raw status: a normal exit gives its code, and a signal gives 128 plus its
    // number as a shell would (SIGKILL, 9, gives 137); -1 means the shell could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ControlCharactersIn(const std::string& text)
{
    std::string found;
    auto note = [&found](unsigned code) {
        char hex[8];
        // Two hex digits per code, with a space only between codes, e.g. ESC then CSI give "1B
        // 9B".
        std::snprintf(hex, sizeof hex, "%s%02X", found.empty() ? "" : " ", code);
        found += hex;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // A single byte counts here, so a lone 0x80 to 0x9F byte (not valid UTF-8) is still
        // reported.
        if ((c < 0x20 && c != '\n') || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
            note(c);
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            note(next);
            ++i;
        } else if (c >= 0xC0) {
            // The rest of a character that is no control character.
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
                ++i;
        }
    }
    return found;
}

int RunModal(wxDialog& dialog, const std::function<void()>& during)
{
    DialogAnswerer& answerer = DialogAnswerer::Get();
    // The answerer is unregistered so this dialog reaches a real modal loop; the CallAfter body
    // runs only once that loop dispatches events, and it registers the answerer again before
    // `during` can raise other dialogs.
    answerer.Unregister();
    wxTheApp->CallAfter([&answerer, &dialog, during] {
        answerer.Register();
        during();
        if (dialog.IsModal()) {
            ADD_FAILURE() << "The dialog was still running after the test's steps";
            // Ending with wxID_ABORT makes ShowModal return that value and lets the test go on.
            dialog.EndModal(wxID_ABORT);
        }
    });
    return dialog.ShowModal();
}

FileStamp StampOf(const wxString& path)
{
    FileStamp stamp;
    stamp.bytes = ReadFile(path);
    struct stat st;
    // mtimeNs stays -1 when stat fails; otherwise seconds times 1e9 plus nanoseconds.
    if (stat(path.fn_str(), &st) == 0)
        stamp.mtimeNs = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return stamp;
}
}

namespace TestSupport
{
bool RunInChild(const std::function<bool()>& check)
{
    // A failed fork reports false, as a failed check would.
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(check() ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal also counts as a failed check.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool HoldsOpen(int pid, const wxString& path)
{
    struct stat file;
    if (stat(path.fn_str(), &file) != 0)
        return false;
    // Each /proc/<pid>/fd entry is a link to an open file; stat follows it, and matching inode and
    // device finds the file under any of its hard links.
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    // Read without the toolkit, which would log a folder that went with
    // its process.
    DIR* dir = opendir(fds.c_str());
    if (!dir)
        return false;
    bool held = false;
    while (const dirent* entry = readdir(dir)) {
        struct stat st;
        if (stat((fds + "/" + entry->d_name).c_str(), &st) == 0 && st.st_ino == file.st_ino &&
            st.st_dev == file.st_dev)
            held = true;
    }
    closedir(dir);
    return held;
}

bool RunAsOrdinaryUser(const std::function<bool()>& check)
{
    return RunInChild([&check] {
        // Every id, groups included: a root group left behind would still
        // open files to the child that an ordinary user cannot write.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kOrdinaryUser) != 0 || setuid(kOrdinaryUser) != 0))
            return false;
        return check();
    });
}
}

void GuiTest::TearDown()
{
    // Events queued by the test's last steps are delivered before VerifyAndReset checks and clears
    // the expected dialogs.
    TestSupport::Pump(2);
    DialogAnswerer::Get().VerifyAndReset();
}
