// The check every XML property list passes before the property-list library
// reads it (on Save and in the converter), on the benchmarks' shared document
// of about 20 MB (bench/big-plist.awk, never scaled) and on its first quarter,
// beside the library reading the same text: the check must stay a small part
// of a save and grow with the size of the text. Each figure is the best of
// three runs.
#include "BenchTiming.h"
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

void Run(const std::string& text)
{
    bool passed = false;
    const double check = Best([&] { passed = !PlistXmlCheck::Check(text.data(), text.size()).Found(); });
    const double library = Best([&] {
        plist_t tree = nullptr;
        plist_from_xml(text.data(), static_cast<uint32_t>(text.size()), &tree);
        plist_free(tree);
    });
    if (!passed)
        BenchTiming::Fail("the check refused the benchmark document");
    char figure[128];
    std::snprintf(figure, sizeof figure, "XML check before saving, %.1f MB document",
                  static_cast<double>(text.size()) / 1e6);
    BenchTiming::Row(figure, check * 1000, "libplist reads the same text", library * 1000, "ms");
}
}

int main()
{
    const std::string text = BigDocument();
    if (text.empty())
        BenchTiming::Fail("awk wrote no document");
    Run(Quarter(text));
    Run(text);
    return 0;
}
