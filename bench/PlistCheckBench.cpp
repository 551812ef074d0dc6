// The check every XML property list passes before the property-list library
// reads it (on Save and in the converter), on the benchmarks' shared document
// of about 20 MB (bench/big-plist.awk, never scaled) and on its first quarter,
// beside the library reading the same text: the check must stay a small part
// of a save and grow with the size of the text. The same for the walk over
// its binary form before the library reads it, and for the walk over one
// UTF-16 text of a million units that 400 entries of the offset table name,
// beside one that a single entry names: the text is looked at once.
// Each figure is the best of three runs.
#include "BenchTiming.h"
#include "BinaryPlistCheck.h"
#include "PlistFixtures.h"
#include "PlistXmlCheck.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace
{
std::string BigDocument()
{
    std::string text;
    FILE* awk = popen("awk -f '" TAVREL_SOURCE_DIR "/bench/big-plist.awk'", "r");
    if (!awk)
        return text;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, awk)) > 0;)
        text.append(buffer, n);
    pclose(awk);
    return text;
}

// The document cut after its first quarter of groups, and closed.
std::string Quarter(const std::string& text)
{
    const std::size_t cut = text.find("\t<key>group 600</key>");
    return cut == std::string::npos ? text : text.substr(0, cut) + "</dict>\n</plist>\n";
}

double Best(const std::function<void()>& work)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, BenchTiming::Seconds(work));
    return best;
}

// The XML check of `text`, or the walk over its binary form, beside the
// library reading the same bytes.
void Run(const std::string& text, bool binary)
{
    const std::string bytes = binary ? TestSupport::BinaryPlistOf(text) : text;
    bool passed = false;
    const double check = Best([&] {
        passed = binary ? !BinaryPlistCheck::Check(bytes.data(), bytes.size()).Refused()
                        : !PlistXmlCheck::Check(bytes.data(), bytes.size()).Found();
    });
    const double library = Best([&] {
        plist_t tree = nullptr;
        plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &tree);
        plist_free(tree);
    });
    if (!passed)
        BenchTiming::Fail("the check refused the benchmark document");
    char figure[128];
    const double megabytes = static_cast<double>(text.size()) / 1e6;
    if (binary)
        std::snprintf(figure, sizeof figure, "Binary walk before reading, the %.1f MB document's binary form",
                      megabytes);
    else
        std::snprintf(figure, sizeof figure, "XML check before saving, %.1f MB document", megabytes);
    BenchTiming::Row(figure, check * 1000, binary ? "libplist reads the same bytes" : "libplist reads the same text",
                     library * 1000, "ms");
}

// A top array of `entries` references (below 2^16), each to an entry of the
// offset table of its own, all of which name one UTF-16 text of `units` "é".
std::string OneTextNamedBy(uint64_t entries, uint32_t units)
{
    using TestSupport::BigEndianBytes;
    std::string bytes = "bplist00\xAF\x11" + BigEndianBytes(entries, 2);
    for (uint64_t i = 1; i <= entries; ++i)
        bytes += BigEndianBytes(i, 2);
    const std::size_t text = bytes.size();
    bytes += "\x6F\x12" + BigEndianBytes(units, 4);
    for (uint32_t i = 0; i < units; ++i)
        bytes += BigEndianBytes(0xE9, 2);
    const std::size_t table = bytes.size();
    bytes += BigEndianBytes(8, 4);
    for (uint64_t i = 1; i <= entries; ++i)
        bytes += BigEndianBytes(text, 4);
    return bytes + TestSupport::PlistTrailer(4, 2, entries + 1, 0, table);
}

void RunOneText()
{
    const uint32_t units = 1'000'000;
    // 400 copies of 2 MB of UTF-8: within the budget, so both are read.
    const std::string many = OneTextNamedBy(400, units);
    const std::string one = OneTextNamedBy(1, units);
    bool passed = true;
    const double manyEntries = Best([&] { passed &= !BinaryPlistCheck::Check(many.data(), many.size()).Refused(); });
    const double oneEntry = Best([&] { passed &= !BinaryPlistCheck::Check(one.data(), one.size()).Refused(); });
    if (!passed)
        BenchTiming::Fail("the walk refused a UTF-16 text");
    BenchTiming::Row("Binary walk, 400 table entries naming one UTF-16 text of 1,000,000 units",
                     manyEntries * 1000, "one entry naming it", oneEntry * 1000, "ms");
}
}

int main()
{
    const std::string text = BigDocument();
    if (text.empty())
        BenchTiming::Fail("awk wrote no document");
    for (bool binary : {false, true}) {
        Run(Quarter(text), binary);
        Run(text, binary);
    }
    RunOneText();
    return 0;
}
