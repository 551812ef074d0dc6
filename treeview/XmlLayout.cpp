#include "XmlLayout.h"

#include "XmlTagEnd.h"

#include <cstdint>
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

// Just after the '>' that ends a tag whose text goes on at `at`; `end`
// when the tag never ends.
const char* TagEnd(const char* at, const char* end)
{
    const char* close = XmlTagEnd(at, end);
    return close == end ? end : close + 1;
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

// Whether the parser reads the document as UTF-8: no byte order mark or
// leading zero byte of UTF-16, and no declared encoding but UTF-8.
bool ReadsAsUtf8(const char* text, const char* end)
{
    if (StartsWith(text, end, "\xEF\xBB\xBF"))
        text += 3;
    if (end - text >= 2 && (text[0] == '\0' || text[1] == '\0' ||
                            static_cast<unsigned char>(text[0]) >= 0xFE))
        return false;
    if (!StartsWith(text, end, "<?xml") || end - text < 6 || !IsSpace(text[5]))
        return true;
    const char* declEnd = After(text, end, "?>");
    const std::string decl(text, declEnd);
    const size_t at = decl.find("encoding");
    if (at == std::string::npos)
        return true;
    size_t i = at + 8;
    while (i < decl.size() && (IsSpace(decl[i]) || decl[i] == '='))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return false;
    const size_t close = decl.find(decl[i], i + 1);
    if (close == std::string::npos || close - i - 1 != 5)
        return false;
    std::string name = decl.substr(i + 1, 5);
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return name == "UTF-8";
}

bool IsXmlChar(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the UTF-8 sequence at `at` when it encodes a character XML
// allows (shortest form, no surrogate); 0 otherwise.
size_t Utf8CharLength(const char* at, const char* end)
{
    const auto* p = reinterpret_cast<const unsigned char*>(at);
    const size_t left = static_cast<size_t>(end - at);
    size_t n;
    uint32_t c;
    if (p[0] < 0x80)
        return IsXmlChar(p[0]) ? 1 : 0;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        n = 2;
        c = p[0] & 0x1Fu;
    } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        n = 3;
        c = p[0] & 0x0Fu;
    } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        n = 4;
        c = p[0] & 0x07u;
    } else {
        return 0;
    }
    if (left < n)
        return 0;
    for (size_t i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3Fu);
    }
    const uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    return c >= least && IsXmlChar(c) ? n : 0;
}

// Reads the reference at `at` ('&'): a predefined entity or a character
// reference to a character XML allows. Returns the position after it and
// appends what it stands for; null for any other reference.
const char* ReadReference(const char* at, const char* end, std::string* out)
{
    static const struct
    {
        const char* name;
        char c;
    } kPredefined[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''},
    };
    for (const auto& e : kPredefined)
        if (StartsWith(at, end, e.name)) {
            *out += e.c;
            return at + std::strlen(e.name);
        }
    if (!StartsWith(at, end, "&#"))
        return nullptr;
    const char* p = at + 2;
    const bool hex = p < end && *p == 'x';
    if (hex)
        ++p;
    const char* digits = p;
    uint32_t c = 0;
    for (; p < end && *p != ';'; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (hex && *p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (hex && *p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            return nullptr;
        c = c * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        if (c > 0x10FFFF)
            return nullptr;
    }
    if (p == end || p == digits || !IsXmlChar(c))
        return nullptr;
    AppendUtf8(c, out);
    return p + 1;
}

// Decodes the character data [from, to) as the parser reads it: line ends
// become "\n", and in text (not CDATA) the references are resolved. False
// for anything the parser might refuse or read otherwise; it then reads the
// text itself.
bool DecodeCharacterData(const char* from, const char* to, bool cdata, std::string* out)
{
    out->reserve(static_cast<size_t>(to - from));
    for (const char* at = from; at < to;) {
        const char c = *at;
        if (c == '\r') {
            *out += '\n';
            at += at + 1 < to && at[1] == '\n' ? 2 : 1;
        } else if (c == '&' && !cdata) {
            at = ReadReference(at, to, out);
            if (!at)
                return false;
        } else if (c == ']' && !cdata && StartsWith(at, to, "]]>")) {
            return false;
        } else {
            const size_t n = Utf8CharLength(at, to);
            if (n == 0)
                return false;
            out->append(at, n);
            at += n;
        }
    }
    return true;
}

// The line breaks the parser counts in [from, to).
size_t LineBreaks(const char* from, const char* to)
{
    size_t lines = 0;
    for (const char* at = from; at < to; ++at)
        if (*at == '\n' || (*at == '\r' && (at + 1 == to || at[1] != '\n')))
            ++lines;
    return lines;
}

// Sets a decoded text aside and appends its placeholder, followed by
// `lineBreaks` line breaks.
void AddPlaceholder(std::string decoded, size_t lineBreaks, XmlLayout* layout)
{
    layout->text += kSetAsideMarkUtf8;
    layout->text += std::to_string(layout->setAside.size());
    layout->text += kSetAsideMarkUtf8;
    layout->text.append(lineBreaks, '\n');
    layout->setAside.push_back(std::move(decoded));
}
}

XmlLayout ScanXmlLayout(const char* text, size_t length, const XmlLayoutOptions& options)
{
    XmlLayout layout;
    layout.text.reserve(length);
    const char* at = text;
    const char* const end = text + length;
    size_t depth = 0;
    bool inValueText = false;
    bool afterMarkup = false;
    bool setAside = options.setAsideFrom > 0 && length >= options.setAsideFrom &&
                    ReadsAsUtf8(text, end);
    // Whether [from, to), character data inside the root element, is set
    // aside; it is then decoded into `decoded`.
    std::string decoded;
    const auto setsAside = [&](const char* from, const char* to, bool cdata) {
        decoded.clear();
        return setAside && depth > 0 && static_cast<size_t>(to - from) >= options.setAsideFrom &&
               DecodeCharacterData(from, to, cdata, &decoded);
    };
    const auto lineBreaks = [&](const char* from, const char* to) {
        return options.keepLayout ? LineBreaks(from, to) : 0;
    };
    while (at < end && layout.depth <= kMaxXmlDepth) {
        const auto* lt =
            static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end - at)));
        const char* next = lt ? lt : end;
        // The text before the markup: layout when it is only white space
        // between two pieces of markup outside a value's text.
        const bool layoutOnly = !options.keepLayout && afterMarkup && lt && !inValueText &&
                                IsWhiteSpaceOnly(at, next);
        if (layoutOnly) {
        } else if (lt && setsAside(at, next, false)) {
            AddPlaceholder(std::move(decoded), lineBreaks(at, next), &layout);
        } else {
            layout.text.append(at, next);
        }
        if (!lt)
            break;
        const char* close;
        if (StartsWith(lt, end, "<!--")) {
            close = After(lt + 4, end, "-->");
        } else if (StartsWith(lt, end, "<![CDATA[")) {
            close = After(lt + 9, end, "]]>");
            const char* content = lt + 9;
            const bool closed = close - content >= 3 && std::memcmp(close - 3, "]]>", 3) == 0;
            if (closed && setsAside(content, close - 3, true)) {
                layout.text += "<![CDATA[";
                AddPlaceholder(std::move(decoded), lineBreaks(content, close - 3), &layout);
                layout.text += "]]>";
                at = close;
                afterMarkup = true;
                continue;
            }
        } else if (StartsWith(lt, end, "<?")) {
            close = After(lt + 2, end, "?>");
        } else if (StartsWith(lt, end, "<!")) {
            const XmlDeclaration declaration = XmlDeclarationEnd(lt + 2, end);
            close = declaration.close == end ? end : declaration.close + 1;
            // Entities declared in the document could stand for anything.
            if (declaration.subsetOpen)
                setAside = false;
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

void AppendUtf8(uint32_t c, std::string* out)
{
    if (c < 0x80) {
        *out += static_cast<char>(c);
    } else if (c < 0x800) {
        *out += static_cast<char>(0xC0 | (c >> 6));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += static_cast<char>(0xE0 | (c >> 12));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (c >> 18));
        *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
