#pragma once
// Where a tag or declaration of XML text ends, for the scans that read
// property-list text before the library and the toolkit's parser do: each
// must end it where XML does, or it reads the text after it as something
// else (a depth count that skips the document, a check that finds text
// before it). Plain C++.
#include <cstddef>
#include <cstring>

namespace XmlTagEndDetail
{
inline bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool Starts(const char* at, const char* end, const char* text, std::size_t size)
{
    return end - at >= static_cast<std::ptrdiff_t>(size) && std::memcmp(at, text, size) == 0;
}

// The first '>', or '[' when `subset`, at or after `from` outside quoted
// values; `end` when there is none.
inline const char* Unquoted(const char* from, const char* end, bool subset)
{
    char quote = 0;
    for (const char* p = from; p < end; ++p) {
        if (quote) {
            if (*p == quote)
                quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '>' || (subset && *p == '[')) {
            return p;
        }
    }
    return end;
}

// Just past the first `closing` (of `size` bytes) at or after `from`; `end`
// when there is none.
inline const char* Past(const char* from, const char* end, const char* closing, std::size_t size)
{
    for (const char* p = from; end - p >= static_cast<std::ptrdiff_t>(size); ++p) {
        p = static_cast<const char*>(std::memchr(p, closing[0], static_cast<std::size_t>(end - p)));
        if (!p || end - p < static_cast<std::ptrdiff_t>(size))
            break;
        if (std::memcmp(p, closing, size) == 0)
            return p + size;
    }
    return end;
}

// Just past a parameter entity reference ("%name;") at `at`; null when
// none stands there.
inline const char* ParameterEntityReference(const char* at, const char* end)
{
    if (*at != '%')
        return nullptr;
    const char* p = at + 1;
    while (p < end && *p != ';' && !IsSpace(*p) && std::strchr("<>]%", *p) == nullptr)
        ++p;
    return p < end && *p == ';' && p > at + 1 ? p + 1 : nullptr;
}
}

// The '>' that ends a tag whose text goes on at `from`, past quoted values;
// `end` when there is none.
inline const char* XmlTagEnd(const char* from, const char* end)
{
    return XmlTagEndDetail::Unquoted(from, end, false);
}

// Where a declaration ("<!" and what follows, a document type above all)
// ends.
struct XmlDeclaration
{
    const char* close = nullptr; // its '>'; `end` when it never ends
    // A document type's internal subset: its '[' and its ']'; null when
    // there is none.
    const char* subsetOpen = nullptr;
    const char* subsetClose = nullptr;
    // The first text of the subset that begins nothing XML allows there
    // (only declarations, comments, processing instructions, parameter
    // entity references and white space may stand in it), or that stands
    // between its ']' and the '>'; null when none.
    const char* stray = nullptr;
};

// The declaration whose text goes on at `from` (just past "<!"): past quoted
// literals, and past its internal subset, read as XML reads it: the
// declarations, comments and processing instructions there end where they
// end, and each may hold "]" and ">".
inline XmlDeclaration XmlDeclarationEnd(const char* from, const char* end)
{
    using namespace XmlTagEndDetail;
    XmlDeclaration found;
    const char* p = Unquoted(from, end, true);
    if (p == end || *p == '>') {
        found.close = p;
        return found;
    }
    found.subsetOpen = p++;
    while (p < end && *p != ']') {
        if (Starts(p, end, "<!--", 4)) {
            p = Past(p + 4, end, "-->", 3);
        } else if (Starts(p, end, "<?", 2)) {
            p = Past(p + 2, end, "?>", 2);
        } else if (Starts(p, end, "<!", 2)) {
            const char* close = XmlTagEnd(p + 2, end);
            p = close == end ? end : close + 1;
        } else if (IsSpace(*p)) {
            ++p;
        } else if (const char* past = ParameterEntityReference(p, end)) {
            p = past;
        } else {
            if (!found.stray)
                found.stray = p;
            ++p;
        }
    }
    if (p == end) {
        found.close = end;
        return found;
    }
    found.subsetClose = p++;
    while (p < end && IsSpace(*p))
        ++p;
    if (p < end && *p != '>' && !found.stray)
        found.stray = p;
    const void* close = p < end ? std::memchr(p, '>', static_cast<std::size_t>(end - p)) : nullptr;
    found.close = close ? static_cast<const char*>(close) : end;
    return found;
}

// A start or end tag met by XmlNextTag.
struct XmlTag
{
    bool start = true;      // a start tag ("<name ...>" or "<name/>"), else an end tag
    const char* at = nullptr; // its '<'
    std::size_t nameLength = 0;
    const char* name = nullptr; // a start tag's element name
    bool empty = false;     // a start tag that ends its element ("<name/>")
    const char* next = nullptr; // just past the tag
};

// The first start or end tag at or after `from`, passing over comments,
// CDATA sections, processing instructions and declarations (a document
// type with its internal subset) as XML does; false when there is none.
// The scans of the text walk it this one way, so that none of them takes
// a tag inside a comment, or a subset, for one of the document's.
inline bool XmlNextTag(const char* from, const char* end, XmlTag& tag)
{
    using namespace XmlTagEndDetail;
    const char* p = from;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (!p)
            return false;
        if (Starts(p, end, "<!--", 4)) {
            p = Past(p + 4, end, "-->", 3);
        } else if (Starts(p, end, "<![CDATA[", 9)) {
            p = Past(p + 9, end, "]]>", 3);
        } else if (Starts(p, end, "<?", 2)) {
            p = Past(p + 2, end, "?>", 2);
        } else if (Starts(p, end, "<!", 2)) {
            const char* close = XmlDeclarationEnd(p + 2, end).close;
            p = close == end ? end : close + 1;
        } else {
            tag.at = p;
            tag.start = !Starts(p, end, "</", 2);
            const char* name = p + (tag.start ? 1 : 2);
            const char* nameEnd = name;
            while (nameEnd < end && !IsSpace(*nameEnd) && *nameEnd != '/' && *nameEnd != '>')
                ++nameEnd;
            tag.name = name;
            tag.nameLength = static_cast<std::size_t>(nameEnd - name);
            const char* close = XmlTagEnd(nameEnd, end);
            tag.empty = tag.start && close < end && close[-1] == '/';
            tag.next = close == end ? end : close + 1;
            return true;
        }
    }
    return false;
}
