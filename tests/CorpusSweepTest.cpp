// The public property-list corpus converted both ways: valid, malformed and
// once-crashing inputs. It needs the corpus beside the checkout (CI has it);
// without it the test says so and is reported as skipped.
#include "CommandLine.h"
#include "TestSupport.h"

#include <wx/dir.h>

using namespace TestSupport;

TEST(CorpusSweep, NeverCrashesNorCorruptsTheOutput)
{
    const wxString corpus = CorpusDir();
    if (corpus.empty())
        GTEST_SKIP() << "No public corpus: put shared/testdata beside the checkout or name a "
                        "testdata folder in TAVREL_TESTDATA to run the corpus sweep.";
    wxArrayString inputs;
    wxDir::GetAllFiles(corpus, &inputs);
    ASSERT_GT(inputs.size(), 50u);
    TempDir dir;
    // In-process, with messages on standard error as on a terminal.
    StandardErrorMessages messages;
    for (const wxString& input : inputs) {
        for (const int format : {PLIST_FILE_XML, PLIST_FILE_BINARY}) {
            CommandLine line;
            line.action = CommandLine::Action::Convert;
            line.input = input;
            line.output = dir.File("out.plist");
            line.format = format;
            WriteFile(line.output, "previous contents");
            const int status = line.RunWithoutWindow(messages);
            SCOPED_TRACE((input + (format == PLIST_FILE_XML ? " -x" : " -b")).utf8_string());
            ASSERT_TRUE(status == 0 || status == 255) << "status " << status;
            const std::string written = ReadFile(line.output);
            if (status == 255) {
                EXPECT_EQ(written, "previous contents");
            } else if (format == PLIST_FILE_BINARY) {
                EXPECT_EQ(written.substr(0, 8), "bplist00");
            } else {
                EXPECT_EQ(written.substr(0, 5), "<?xml");
            }
        }
    }
}
