// The public property-list corpus (valid, malformed and once-crashing inputs)
// through the three roads a file takes: the converter command, the "XML View"
// and the "List View". What libplist's own converter reads, we read with the
// same meaning; what it refuses, we refuse with a message. Nothing crashes,
// hangs or leaves a partial output. It needs the corpus beside the checkout
// (CI has it); without it the test says so and is reported as skipped.
#include "CMyEditor.h"
#include "CMyTreeList.h"
#include "PlistDepth.h"
#include "PlistHandles.h"
#include "PlistXmlCheck.h"
#include "BinaryPlistCheck.h"
#include "PlistZeroBytes.h"
#include "SettingsStore.h"
#include "TavrelFrame.h"
#include "TestSupport.h"

#include <wx/dir.h>
#include <wx/log.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace TestSupport;

namespace
{
constexpr int kSecondsPerInput = 30;

wxString Quote(const wxString& s)
{
    return "'" + s + "'";
}

std::vector<wxString> CorpusFiles()
{
    wxArrayString inputs;
    wxDir::GetAllFiles(CorpusDir(), &inputs);
    inputs.Sort();
    return std::vector<wxString>(inputs.begin(), inputs.end());
}

// What a property list means, as libplist reads it: its tree written out as
// XML. Empty when the bytes are no property list.
std::string Meaning(const std::string& bytes)
{
    if (bytes.size() < 8 || !PlistDepth::IsWithinLimit(bytes.data(), bytes.size()))
        return std::string();
    plist_t raw = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    PlistTree tree(raw);
    if (!tree)
        return std::string();
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(tree.get()), &xml, &length);
    PlistXmlBuffer owned(xml);
    return xml ? std::string(xml, length) : std::string();
}

// The meaning libplist's own converter gives `input`; empty when it refuses
// it (or fails in any other way).
std::string PeerMeaning(const wxString& input, const TempDir& dir)
{
    const wxString out = dir.File("peer.plist");
    if (Exists(out))
        wxRemoveFile(out);
    const int status = Run(wxString::Format("timeout -s KILL %d plistutil -f xml -i %s -o %s",
                                            kSecondsPerInput, Quote(input), Quote(out)));
    return status == 0 && Exists(out) ? Meaning(ReadFile(out)) : std::string();
}

wxArrayString FolderListing(const wxString& path)
{
    wxArrayString names;
    wxDir::GetAllFiles(path, &names);
    names.Sort();
    return names;
}

// Ends the process with the name of the input when one takes too long in
// the window tests, which run in this process: a hang must fail, and say
// where.
char g_current[4096];
void TimedOut(int)
{
    static const char prefix[] = "\nTimed out on ";
    (void)!write(2, prefix, sizeof prefix - 1);
    (void)!write(2, g_current, std::strlen(g_current));
    (void)!write(2, "\n", 1);
    _exit(3);
}

class Watchdog
{
public:
    Watchdog() { std::signal(SIGALRM, TimedOut); }
    ~Watchdog()
    {
        alarm(0);
        std::signal(SIGALRM, SIG_DFL);
    }
    void Start(const wxString& input)
    {
        std::snprintf(g_current, sizeof g_current, "%s", input.utf8_string().c_str());
        alarm(kSecondsPerInput);
    }
};

// Collects what the toolkit logs as errors, which the user sees as a box.
class ErrorLog : public wxLog
{
public:
    wxString text;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override
    {
        if (level <= wxLOG_Error)
            text += msg + "\n";
    }
};
}

#define REQUIRE_CORPUS()                                                                          \
    do {                                                                                          \
        if (CorpusDir().empty())                                                                  \
            GTEST_SKIP() << "No public corpus: put shared/testdata beside the checkout or name "  \
                            "a testdata folder in TAVREL_TESTDATA to run the corpus sweep.";      \
    } while (false)

// The real command, headless, each run bounded in time.
TEST(CorpusSweep, ConverterReadsWhatPlistutilReadsAndRefusesTheRestCleanly)
{
    REQUIRE_CORPUS();
    const std::vector<wxString> inputs = CorpusFiles();
    ASSERT_GT(inputs.size(), 50u);
    TempDir dir;
    TempDir peerDir;
    const wxString output = dir.File("out.plist");
    std::size_t refusedForZeroBytes = 0;
    std::size_t refusedAsMisread = 0;
    for (const wxString& input : inputs) {
        const std::string peer = PeerMeaning(input, peerDir);
        // plistutil reads these and loses what follows the zero byte; we
        // refuse them.
        const std::string bytes = ReadFile(input);
        const bool losesZeroBytes = PlistZeroBytes::WouldBeLost(bytes.data(), bytes.size());
        if (!peer.empty() && losesZeroBytes) {
            ++refusedForZeroBytes;
            std::printf("plistutil reads, we refuse (zero bytes): %s\n", input.utf8_string().c_str());
        }
        // plistutil reads these as something else than they say (stray
        // characters in Base64, a document after the document); we refuse
        // them.
        const bool binary = bytes.compare(0, 8, "bplist00") == 0;
        const PlistXmlCheck::Problem problem =
            binary ? PlistXmlCheck::Problem() : PlistXmlCheck::Check(bytes.data(), bytes.size());
        const bool misread = !losesZeroBytes && problem.Found();
        if (!peer.empty() && misread) {
            ++refusedAsMisread;
            std::printf("plistutil reads, we refuse (%s): %s\n", PlistXmlCheck::Describe(problem).c_str(),
                        input.utf8_string().c_str());
        }
        for (const char* option : {"-x", "-b"}) {
            SCOPED_TRACE((input + " " + option).utf8_string());
            WriteFile(output, "previous contents");
            std::string errors;
            const int status =
                TestSupport::Run(wxString::Format("env -u DISPLAY -u WAYLAND_DISPLAY timeout -s KILL %d %s %s %s %s",
                                     kSecondsPerInput, Quote(ProgramPath()), option, Quote(input),
                                     Quote(output)),
                    &errors);
            ASSERT_TRUE(status == 0 || status == 255) << "status " << status << ": " << errors;
            // Nothing beside the output: no temporary file left.
            EXPECT_EQ(FolderListing(dir.Path()), wxArrayString(1, &output));
            const std::string written = ReadFile(output);
            if (peer.empty() || losesZeroBytes || misread) {
                EXPECT_EQ(status, 255);
                EXPECT_EQ(written, "previous contents");
                EXPECT_FALSE(errors.empty()) << "refused without a message";
                continue;
            }
            EXPECT_EQ(status, 0) << errors;
            EXPECT_EQ(written.substr(0, 8), option[1] == 'b' ? "bplist00" : "<?xml ve");
            EXPECT_EQ(Meaning(written), peer);
        }
    }
    std::printf("%zu inputs plistutil reads are refused for zero bytes its reader loses\n",
                refusedForZeroBytes);
    std::printf("%zu inputs plistutil reads are refused for values it reads as something else\n",
                refusedAsMisread);
}

// The windows of this process: the file opened into the "XML View", shown
// as the "List View" and written back from its rows.
class CorpusSweepWindows : public GuiTest
{
protected:
    void SetUp() override
    {
        SettingsStore::Create();
        frame = new TavrelFrame(nullptr);
        frame->SetSize(0, 0, 800, 600);
        frame->Show();
        Pump();
    }
    void TearDown() override
    {
        frame->GetEditor()->SetSavePoint();
        frame->Destroy();
        Pump();
        SettingsStore::Destroy();
        GuiTest::TearDown();
    }
    std::string Text()
    {
        const wxCharBuffer text = frame->GetEditor()->GetTextRaw();
        return std::string(text.data(), text.length());
    }

    TavrelFrame* frame = nullptr;
};

TEST_F(CorpusSweepWindows, ViewsShowWhatPlistutilReadsAndSayWhyTheyCannot)
{
    REQUIRE_CORPUS();
    const std::vector<wxString> inputs = CorpusFiles();
    TempDir peerDir;
    CMyTreeList* tree = frame->GetTreeList();
    Watchdog watchdog;
    for (const wxString& input : inputs) {
        SCOPED_TRACE(input.utf8_string());
        const std::string peer = PeerMeaning(input, peerDir);
        const std::string bytes = ReadFile(input);
        const bool binary = bytes.compare(0, 8, "bplist00") == 0;
        // A binary file whose text the reader would change is refused, and
        // so is one it would take too much memory to read.
        const bool refused = binary && BinaryPlistCheck::Check(bytes.data(), bytes.size()).Refused();
        watchdog.Start(input);
        Dialogs().AnswerOtherMessages(wxID_OK);
        frame->GetNotebook()->SetSelection(0);
        Pump();
        frame->GetEditor()->SetSavePoint();

        const bool opened = frame->OpenFile(input);
        const std::vector<ShownDialog> openMessages = Dialogs().Shown();
        Dialogs().VerifyAndReset();
        if (!binary && opened) {
            EXPECT_EQ(Text(), ReadFile(input)) << "XML View: a text file is shown as it is";
        }
        if (!peer.empty() && !refused) {
            ASSERT_TRUE(opened);
            EXPECT_TRUE(openMessages.empty());
            EXPECT_EQ(Meaning(Text()), peer) << "XML View";
        } else if (binary) {
            // A binary file that does not read has no text to show.
            EXPECT_FALSE(opened);
            ASSERT_EQ(openMessages.size(), 1u);
            EXPECT_EQ(openMessages[0].message.BeforeFirst('\n'), "Invalid plist.");
            continue;
        }
        if (!opened)
            continue; // a text file that no one reads: the message said so

        // The List View builds its rows from the text; a text that does not
        // read as XML is reported, as a box in the program. The library
        // reads some texts that are no XML (NUL bytes, broken tags): those
        // have no rows, and a message says why.
        ErrorLog* log = new ErrorLog;
        wxLog* previous = wxLog::SetActiveTarget(log);
        Dialogs().AnswerOtherMessages(wxID_OK);
        frame->GetNotebook()->SetSelection(1);
        Pump();
        wxLog::SetActiveTarget(previous);
        const wxString logged = log->text;
        delete log;
        const bool listMessage = !Dialogs().Shown().empty() || !logged.empty();
        Dialogs().VerifyAndReset();
        if (!tree->GetRootItem().IsOk()) {
            EXPECT_TRUE(listMessage) << "List View empty without a message";
            continue;
        }
        // Rows written back into the text mean what the file means.
        tree->m_modified = true;
        frame->GetNotebook()->SetSelection(0);
        Pump();
        if (!peer.empty()) {
            EXPECT_EQ(Meaning(Text()), peer) << "List View";
        }
    }
}
