// The main of every test program: starts the toolkit on the display the test
// runner provides, isolates the user's settings, answers dialogs and turns
// toolkit asserts into test failures.
#include "DialogAnswerer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/filename.h>

#include <cstdlib>
#include <string>

namespace
{
class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assert in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << msg.utf8_string();
}

// Every run gets its own HOME and XDG folders, so no real settings are read
// or written.
std::string IsolateHome()
{
    const char* base = std::getenv("TMPDIR");
    std::string home = std::string(base && *base ? base : "/tmp") + "/tavrel-home-XXXXXX";
    if (!mkdtemp(home.data()))
        std::abort();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    return home;
}

bool OnlyListing(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--gtest_list_tests")
            return true;
    return false;
}
}

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (OnlyListing(argc, argv))
        return RUN_ALL_TESTS();

    const std::string home = IsolateHome();

    wxSetAssertHandler(FailOnAssert);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "Cannot start the toolkit: is there a display?\n");
        return 2;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(FailOnAssert);
    if (!wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 2;
    }
    DialogAnswerer::Get();

    const int result = RUN_ALL_TESTS();

    wxTheApp->OnExit();
    wxEntryCleanup();
    wxFileName::Rmdir(wxString::FromUTF8(home.c_str()), wxPATH_RMDIR_RECURSIVE);
    return result;
}
