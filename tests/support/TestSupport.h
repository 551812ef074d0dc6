#pragma once
// Helpers shared by the test files: private folders, file contents, event
// pumping and the paths of the fixtures and the program under test.
#include "DialogAnswerer.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <functional>
#include <string>

class wxDialog;
class wxTextCtrl;
class wxWindow;

namespace TestSupport
{
// A fresh folder removed with its contents when the object goes.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& Path() const { return m_path; }
    // Path() + "/" + name.
    wxString File(const wxString& name) const;

private:
    wxString m_path;
};

std::string ReadFile(const wxString& path);
void WriteFile(const wxString& path, const std::string& bytes);
bool Exists(const wxString& path);

// A small XML property list: a dict with the string "name" = "Tavrel" and
// the integer "count" = 3, laid out one element per line.
const std::string& SamplePlistXml();

// Processes pending events and idle handlers until the queue is quiet.
void Pump(int rounds = 5);

// The search text field of a find dialog: the first text field among its
// children, or nullptr.
wxTextCtrl* SearchField(wxWindow* findDialog);

// The public property-list corpus (shared/testdata/plist-corpus beside the
// checkout, or where TAVREL_TESTDATA names a testdata folder); empty when it
// is not there. Only the corpus sweep uses it: every other test makes its
// own fixtures.
wxString CorpusDir();
// The built program.
wxString ProgramPath();
wxString BuildDir();

// Runs `command` through the shell and returns its exit status; its standard
// error goes to `errorOutput` when given.
int Run(const wxString& command, std::string* errorOutput = nullptr);

// The control characters a terminal acts on in `text` (UTF-8, with or
// without bytes that are no UTF-8): C0 but the line feed, DEL, and C1 -
// U+0080 to U+009F, or such a byte on its own. Their codes in hexadecimal
// ("1B 9B"); empty when there are none.
std::string ControlCharactersIn(const std::string& text);

// Whether the process `pid` holds the file at `path` open (through any of
// the file's names).
bool HoldsOpen(int pid, const wxString& path);

// The user and group id of "nobody", the ordinary user tests run as.
constexpr unsigned kOrdinaryUser = 65534;

// Runs `check` in a child process and returns its result, for what must not
// outlive the check (a lowered file size limit, another user's ids). The
// child must not touch the toolkit.
bool RunInChild(const std::function<bool()>& check);
// Runs `check` in a child process as an ordinary user (root may write any
// file).
bool RunAsOrdinaryUser(const std::function<bool()>& check);

// Runs `dialog` in a real modal loop (the dialog answerer lets this one
// through) and calls `during` once the loop runs; dialogs that `during`
// raises are answered as usual. A dialog still modal after `during` fails the
// test and is ended, so a test never hangs. Returns ShowModal's result.
int RunModal(wxDialog& dialog, const std::function<void()>& during);

// A file's bytes and modification time (nanoseconds), to show that a viewer
// left the file alone.
struct FileStamp
{
    std::string bytes;
    long long mtimeNs = -1;
    bool operator==(const FileStamp& other) const
    {
        return bytes == other.bytes && mtimeNs == other.mtimeNs;
    }
};
FileStamp StampOf(const wxString& path);
}

// Base fixture: fails the test on unanswered expected dialogs and clears them.
class GuiTest : public ::testing::Test
{
protected:
    void TearDown() override;
    DialogAnswerer& Dialogs() { return DialogAnswerer::Get(); }
};
