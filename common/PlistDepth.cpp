#include "PlistDepth.h"

#include "BinaryPlistCheck.h"
#include "XmlTagEnd.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace PlistDepth
{
namespace
{
constexpr std::size_t kTooDeep = kMaxDepth + 1;

bool StartsWith(const char* at, const char* end, std::string_view text)
{
    return static_cast<std::size_t>(end - at) >= text.size() &&
           std::memcmp(at, text.data(), text.size()) == 0;
}

// Just past the first `closing` at or after `from`; the end when there is none.
const char* SkipPast(const char* from, const char* end, std::string_view closing)
{
    const std::string_view rest(from, static_cast<std::size_t>(end - from));
    const std::size_t at = rest.find(closing);
    return at == std::string_view::npos ? end : from + at + closing.size();
}

bool IsNameEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

}

std::string TooDeep()
{
    return "Its arrays and dictionaries nest more than " + std::to_string(kMaxDepth) + " deep.";
}

std::size_t OfXml(const char* data, std::size_t length)
{
    const char* p = data;
    const char* const end = data + length;
    // The open elements, true for a container; never longer than the limit
    // allows, because the walk stops as soon as it is passed.
    std::vector<bool> open;
    std::size_t containers = 0;
    std::size_t deepest = 0;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (!p)
            break;
        if (StartsWith(p, end, "<!--")) {
            p = SkipPast(p + 4, end, "-->");
        } else if (StartsWith(p, end, "<![CDATA[")) {
            p = SkipPast(p + 9, end, "]]>");
        } else if (StartsWith(p, end, "<?")) {
            p = SkipPast(p + 2, end, "?>");
        } else if (StartsWith(p, end, "<!")) {
            p = std::min(XmlDeclarationEnd(p + 2, end).close + 1, end);
        } else if (StartsWith(p, end, "</")) {
            p = std::min(XmlTagEnd(p + 2, end) + 1, end);
            if (!open.empty()) {
                containers -= open.back() ? 1 : 0;
                open.pop_back();
            }
        } else {
            const char* name = p + 1;
            const char* nameEnd = name;
            while (nameEnd < end && !IsNameEnd(*nameEnd))
                ++nameEnd;
            const std::string_view tag(name, static_cast<std::size_t>(nameEnd - name));
            const char* close = XmlTagEnd(nameEnd, end);
            const bool selfClosing = close < end && close[-1] == '/';
            p = std::min(close + 1, end);

            const bool container = tag == "array" || tag == "dict";
            const std::size_t elements = open.size() + 1;
            deepest = std::max({deepest, containers + (container ? 1 : 0),
                                elements > 2 ? elements - 2 : 0});
            if (deepest > kMaxDepth)
                return kTooDeep;
            if (!selfClosing) {
                open.push_back(container);
                containers += container ? 1 : 0;
            }
        }
    }
    return deepest;
}

std::size_t OfBinary(const char* data, std::size_t length)
{
    return BinaryPlistCheck::Check(data, length).depth;
}

bool IsWithinLimit(const char* data, std::size_t length)
{
    const bool binary = length >= 8 && std::memcmp(data, "bplist00", 8) == 0;
    return (binary ? OfBinary(data, length) : OfXml(data, length)) <= kMaxDepth;
}
}
