// The inputs the fuzz targets once failed on (tests/fuzz-regressions/<entry>/)
// and their seeds (fuzz/seeds/<entry>/), fed again to the very entry points
// the fuzzers run. An entry that finds a promise broken ends the program, as
// it ended the fuzzer; the input it was given is printed first.
#include "FuzzEntries.h"
#include "PlistLibrary.h"
#include "PlistTreeCompare.h"
#include "TestSupport.h"

#include <wx/dir.h>

#include <cstdio>
#include <vector>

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

TEST(FuzzRegressionTest, PlistMutationsGiveBinaryListsWithOffsetsAndReferencesOfOtherSizes)
{
    // Rewritten in other sizes, a document reads as it did; the library
    // reads 9 to 255 bytes, which the fuzzer's own mutations never make.
    const std::string seed = TestSupport::ReadFile(TAVREL_SOURCE_DIR "/fuzz/seeds/PlistConversion/all-types.bplist");
    const PlistLibrary::Document original = PlistLibrary::Read(seed.data(), seed.size());
    ASSERT_TRUE(original);
    auto unchanged = [](std::uint8_t*, std::size_t size, std::size_t) { return size; };
    int wideOffsets = 0, wideReferences = 0;
    for (unsigned random = 0; random < 200; ++random) {
        std::vector<std::uint8_t> bytes(seed.begin(), seed.end());
        bytes.resize(1 << 16);
        const std::size_t size = FuzzEntries::MutatePlist(bytes.data(), seed.size(), bytes.size(), random, unchanged);
        const char* data = reinterpret_cast<const char*>(bytes.data());
        const PlistLibrary::Document read = PlistLibrary::Read(data, size);
        if (size == seed.size() || !read)
            continue;
        EXPECT_TRUE(PlistTreeCompare::SameTree(read.Root(), original.Root())) << random;
        wideOffsets += bytes[size - 32 + 6] > 8;
        wideReferences += bytes[size - 32 + 7] > 8;
    }
    EXPECT_GT(wideOffsets, 0);
    EXPECT_GT(wideReferences, 0);
}
