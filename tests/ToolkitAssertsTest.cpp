// What a failed check inside the toolkit does in the programs: one line on
// standard error and in the toolkit's log, no box, and the program goes on.
// The test programs themselves keep their own handler, under which a failed
// check fails the test; each test here puts it back when it ends.
#include "TestSupport.h"
#include "ToolkitAsserts.h"

#include <wx/log.h>

#include <fcntl.h>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace TestSupport;

namespace
{
// The records of the toolkit's log at the status level; a failed check of
// its own in each record when asked.
class StatusLog : public wxLog
{
public:
    std::vector<wxString> lines;
    bool failInside = false;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        if (level != wxLOG_Status)
            return;
        lines.push_back(text);
        if (failInside)
            wxFAIL_MSG("a check failing inside the log");
    }
};

// Standard error into a file, and the status log, while the programs'
// handler is in force; both given back at the end.
class ToolkitAssertsTest : public GuiTest
{
protected:
    void SetUp() override
    {
        std::fflush(stderr);
        m_savedError = dup(STDERR_FILENO);
        const int file = open(dir.File("stderr").fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
        m_savedLog = wxLog::SetActiveTarget(&log);
        m_savedHandler = ToolkitAsserts::ReportAndGoOn();
    }

    void TearDown() override
    {
        wxSetAssertHandler(m_savedHandler);
        wxLog::SetActiveTarget(m_savedLog);
        std::fflush(stderr);
        dup2(m_savedError, STDERR_FILENO);
        close(m_savedError);
        GuiTest::TearDown();
    }

    std::vector<std::string> ErrorLines() const
    {
        std::vector<std::string> lines;
        std::istringstream text(ReadFile(dir.File("stderr")));
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    TempDir dir;
    StatusLog log;

private:
    int m_savedError = -1;
    wxLog* m_savedLog = nullptr;
    wxAssertHandler_t m_savedHandler = nullptr;
};

void FailAtOnePlace(const char* message)
{
    wxFAIL_MSG(message);
}
}

// All in one test: which places were reported is the program's state.
TEST_F(ToolkitAssertsTest, EachPlaceReportedOnceInOneLineAndTheProgramGoesOn)
{
    const size_t before = wxTopLevelWindows.size();
    bool wentOn = false;
    // A terminal title, a line end and bytes that are no UTF-8, as a file's
    // name or data could put them into a check's text.
    wxFAIL_MSG(wxString::FromUTF8("file \x1B]0;owned\x07 next\nline ") + wxString("\xE9", wxConvISO8859_1));
    wentOn = true;
    EXPECT_TRUE(wentOn);

    for (int i = 0; i < 3; ++i)
        FailAtOnePlace("again and again");
    log.failInside = true;
    FailAtOnePlace("not again");
    wxASSERT_MSG(1 + 1 == 3, "reported while the log fails a check of its own");
    log.failInside = false;

    std::vector<std::string> lines = ErrorLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("tavrel: a check inside the toolkit failed; the program goes on: ", 0), 0u)
        << lines[0];
    EXPECT_NE(lines[0].find("ToolkitAssertsTest.cpp("), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("file \\x1B]0;owned\\x07 next\\x0Aline \xC3\xA9"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("in FailAtOnePlace(): \"\"Assert failure\"\" again and again"),
              std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("\"1 + 1 == 3\" reported while the log fails"), std::string::npos)
        << lines[2];
    for (const std::string& line : lines)
        EXPECT_EQ(ControlCharactersIn(line), "") << line;
    ASSERT_EQ(log.lines.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(log.lines[i].utf8_string(), lines[i]);

    // No box: none of the toolkit's own (it would have held the test in its
    // modal loop), nor one through the dialogs we answer.
    EXPECT_EQ(wxTopLevelWindows.size(), before);
    EXPECT_TRUE(Dialogs().Shown().empty());

    // A check failing everywhere does not flood the terminal.
    for (int place = 0; place < 3 * ToolkitAsserts::kMostPlaces; ++place)
        wxOnAssert("elsewhere.cpp", place, "Paint", "false", "everywhere");
    lines = ErrorLines();
    ASSERT_EQ(lines.size(), size_t(ToolkitAsserts::kMostPlaces) + 1);
    EXPECT_EQ(lines.back(), "tavrel: further failed checks inside the toolkit are not reported.");
    EXPECT_NE(lines[lines.size() - 2].find("elsewhere.cpp(16) in Paint()"), std::string::npos)
        << lines[lines.size() - 2];
}
