// The inputs the fuzz targets once failed on (tests/fuzz-regressions/<entry>/)
// and their seeds (fuzz/seeds/<entry>/), fed again to the very entry points
// the fuzzers run. An entry that finds a promise broken ends the program, as
// it ended the fuzzer; the input it was given is printed first.
#include "FuzzEntries.h"
#include "TestSupport.h"

#include <wx/dir.h>

#include <cstdio>

TEST(FuzzRegressionTest, KeptInputsAndSeedsPassEveryEntry)
{
    const wxString source = TAVREL_SOURCE_DIR;
    for (const FuzzEntries::Entry& entry : FuzzEntries::All()) {
        int inputs = 0;
        for (const wxString& folder : {source + "/tests/fuzz-regressions/", source + "/fuzz/seeds/"}) {
            wxArrayString files;
            if (wxDir::Exists(folder + entry.name))
                wxDir::GetAllFiles(folder + entry.name, &files);
            files.Sort();
            for (const wxString& file : files) {
                std::fprintf(stderr, "%s: %s\n", entry.name, file.utf8_str().data());
                const std::string bytes = TestSupport::ReadFile(file);
                entry.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                ++inputs;
            }
        }
        EXPECT_GT(inputs, 0) << entry.name << " has no seed";
    }
    TestSupport::Pump();
}
