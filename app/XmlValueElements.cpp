#include "XmlValueElements.h"

#include "XmlTagEnd.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace XmlValueElements
{
namespace
{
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
    XmlTag tag;
    for (const char* p = begin; XmlNextTag(p, end, tag); p = tag.next) {
        const std::size_t past = static_cast<std::size_t>(tag.next - begin);
        if (!tag.start) {
            if (!openIsValue.empty()) {
                if (openIsValue.back()) {
                    spans[open.back()].end = past;
                    open.pop_back();
                }
                openIsValue.pop_back();
            }
            continue;
        }
        const int kind = KindOf(std::string_view(tag.name, tag.nameLength));
        if (kind != 0) {
            spans.push_back({static_cast<std::size_t>(tag.at - begin), length, kind == 1});
            if (tag.empty)
                spans.back().end = past;
            else
                open.push_back(spans.size() - 1);
        }
        if (!tag.empty)
            openIsValue.push_back(kind != 0);
    }
    return spans;
}
}
