#include "XmlValueElements.h"

#include "XmlTagEnd.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace XmlValueElements
{
namespace
{
bool StartsWith(const char* at, const char* end, std::string_view text)
{
    return static_cast<std::size_t>(end - at) >= text.size() && std::memcmp(at, text.data(), text.size()) == 0;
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

// 0 for no value element, 1 for a leaf, 2 for a container.
int KindOf(std::string_view name)
{
    if (name == "dict" || name == "array")
        return 2;
    for (const std::string_view leaf : {"string", "integer", "real", "date", "data", "true", "false"})
        if (name == leaf)
            return 1;
    return 0;
}
}

std::vector<Span> Scan(const char* text, std::size_t length)
{
    std::vector<Span> spans;
    if (!text)
        return spans;
    const char* const begin = text;
    const char* const end = text + length;
    // The value elements open, as indices into `spans`, and the kind of
    // each element open (value elements or not) so that an end tag closes
    // the element it belongs to.
    std::vector<std::size_t> open;
    std::vector<bool> openIsValue;
    const char* p = begin;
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
            p = std::min(XmlTagEnd(p + 2, end) + 1, end);
        } else if (StartsWith(p, end, "</")) {
            p = std::min(XmlTagEnd(p + 2, end) + 1, end);
            if (!openIsValue.empty()) {
                if (openIsValue.back()) {
                    spans[open.back()].end = static_cast<std::size_t>(p - begin);
                    open.pop_back();
                }
                openIsValue.pop_back();
            }
        } else {
            const char* tag = p;
            const char* name = p + 1;
            const char* nameEnd = name;
            while (nameEnd < end && !IsNameEnd(*nameEnd))
                ++nameEnd;
            const int kind = KindOf(std::string_view(name, static_cast<std::size_t>(nameEnd - name)));
            const char* close = XmlTagEnd(nameEnd, end);
            const bool empty = close < end && close[-1] == '/';
            p = std::min(close + 1, end);
            if (kind != 0) {
                spans.push_back({static_cast<std::size_t>(tag - begin), length, kind == 1});
                if (empty)
                    spans.back().end = static_cast<std::size_t>(p - begin);
                else
                    open.push_back(spans.size() - 1);
            }
            if (!empty)
                openIsValue.push_back(kind != 0);
        }
    }
    return spans;
}
}
