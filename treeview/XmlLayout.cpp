#include "XmlLayout.h"

#include <cstring>

namespace
{
bool StartsWith(const char* at, const char* end, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return static_cast<size_t>(end - at) >= n && std::memcmp(at, prefix, n) == 0;
}

// The position just after the first `terminator` at or after `at`; `end`
// when there is none.
const char* After(const char* at, const char* end, const char* terminator)
{
    const size_t n = std::strlen(terminator);
    for (; static_cast<size_t>(end - at) >= n; ++at)
        if (std::memcmp(at, terminator, n) == 0)
            return at + n;
    return end;
}

// Just after the '>' that ends a tag or declaration starting at `at`,
// skipping quoted text and, for a document type, its bracketed internal
// subset; `end` when the tag never ends.
const char* TagEnd(const char* at, const char* end)
{
    char quote = 0;
    int brackets = 0;
    for (; at < end; ++at) {
        const char c = *at;
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return at + 1;
        }
    }
    return end;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsWhiteSpaceOnly(const char* from, const char* to)
{
    for (; from < to; ++from)
        if (!IsSpace(*from))
            return false;
    return true;
}

// Whether the start tag at `tag` ("<name ...") names an element whose text
// is its value.
bool OpensValueText(const char* tag, const char* end)
{
    for (const char* name : {"<string", "<key"}) {
        const size_t n = std::strlen(name);
        if (StartsWith(tag, end, name) &&
            (tag + n == end || IsSpace(tag[n]) || tag[n] == '>' || tag[n] == '/'))
            return true;
    }
    return false;
}
}

XmlLayout ScanXmlLayout(const char* text, size_t length)
{
    XmlLayout layout;
    layout.text.reserve(length);
    const char* at = text;
    const char* const end = text + length;
    size_t depth = 0;
    bool inValueText = false;
    bool afterMarkup = false;
    while (at < end && layout.depth <= kMaxXmlDepth) {
        const auto* lt =
            static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end - at)));
        const char* next = lt ? lt : end;
        // The text before the markup: layout when it is only white space
        // between two pieces of markup outside a value's text.
        if (!(afterMarkup && lt && !inValueText && IsWhiteSpaceOnly(at, next)))
            layout.text.append(at, next);
        if (!lt)
            break;
        const char* close;
        if (StartsWith(lt, end, "<!--")) {
            close = After(lt + 4, end, "-->");
        } else if (StartsWith(lt, end, "<![CDATA[")) {
            close = After(lt + 9, end, "]]>");
        } else if (StartsWith(lt, end, "<?")) {
            close = After(lt + 2, end, "?>");
        } else if (StartsWith(lt, end, "<!")) {
            close = TagEnd(lt + 2, end);
        } else if (StartsWith(lt, end, "</")) {
            if (depth > 0)
                --depth;
            inValueText = false;
            close = TagEnd(lt + 2, end);
        } else {
            close = TagEnd(lt + 1, end);
            // An empty element ("<a/>") is one level deep but opens none.
            const bool empty = close - lt >= 2 && close[-2] == '/';
            if (depth + 1 > layout.depth)
                layout.depth = depth + 1;
            if (!empty) {
                ++depth;
                inValueText = OpensValueText(lt, end);
            }
        }
        layout.text.append(lt, close);
        at = close;
        afterMarkup = true;
    }
    return layout;
}
