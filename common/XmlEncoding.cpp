#include "XmlEncoding.h"

#include "ShownBytes.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include <iconv.h>

namespace XmlEncoding
{
namespace
{
// Lines before `at` in UTF-8 (or any ASCII-based) text, from 1; CR LF and a
// lone CR end a line as they do in XML.
std::size_t LineAt(const char* text, std::size_t at)
{
    std::size_t line = 1;
    for (std::size_t i = 0; i < at; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == at || text[i + 1] != '\n')))
            ++line;
    return line;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The name with letters in lower case and without '-' and '_': "UTF-8",
// "utf8" and "Utf_8" are one encoding.
std::string Folded(std::string_view name)
{
    std::string out;
    for (char c : name)
        if (c != '-' && c != '_')
            out += Lower(c);
    return out;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the value of the encoding named in an XML declaration at the start
// of `text` lies: its offset and length; false when there is no declaration
// or it names no encoding.
bool DeclaredEncoding(std::string_view text, std::size_t* at, std::size_t* length)
{
    if (text.size() < 6 || text.compare(0, 5, "<?xml") != 0 || !IsSpace(text[5]))
        return false;
    const std::size_t close = text.find("?>");
    if (close == std::string_view::npos)
        return false;
    const std::string_view decl = text.substr(0, close);
    for (std::size_t key = decl.find("encoding"); key != std::string_view::npos;
         key = decl.find("encoding", key + 1)) {
        if (!IsSpace(decl[key - 1]))
            continue;
        std::size_t i = key + 8;
        while (i < decl.size() && IsSpace(decl[i]))
            ++i;
        if (i == decl.size() || decl[i] != '=')
            continue;
        ++i;
        while (i < decl.size() && IsSpace(decl[i]))
            ++i;
        if (i == decl.size() || (decl[i] != '"' && decl[i] != '\''))
            continue;
        const std::size_t end = decl.find(decl[i], i + 1);
        if (end == std::string_view::npos)
            return false;
        *at = i + 1;
        *length = end - i - 1;
        return true;
    }
    return false;
}

// `text` with the encoding its declaration names made "UTF-8".
void DeclareUtf8(std::string& text)
{
    std::size_t at = 0, length = 0;
    if (DeclaredEncoding(text, &at, &length) && Folded(std::string_view(text).substr(at, length)) != "utf8")
        text.replace(at, length, "UTF-8");
}

// Converts `length` bytes in `encoding` to UTF-8 with the C library.
Decoded Convert(const char* data, std::size_t length, const std::string& encoding)
{
    Decoded out;
    out.encoding = encoding;
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        out.problem.line = 1;
        out.problem.why = "the encoding " + PlistXmlCheck::Quoted(encoding) +
                          " the declaration names, which this program cannot convert";
        return out;
    }
    std::string& text = out.text;
    text.resize(length + length / 2 + 16);
    char* in = const_cast<char*>(data);
    std::size_t inLeft = length;
    std::size_t done = 0;
    for (;;) {
        char* to = &text[done];
        std::size_t room = text.size() - done;
        const std::size_t result = iconv(cd, &in, &inLeft, &to, &room);
        done = text.size() - room;
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            text.resize(text.size() * 2);
            continue;
        }
        // An invalid or unfinished sequence: say where, in lines of what was read.
        out.problem.line = LineAt(text.data(), done);
        out.problem.why = std::string(errno == EINVAL ? "a character cut off at the end of the text"
                                                      : "bytes that are no " + ShownBytes::Escaped(encoding));
        break;
    }
    iconv_close(cd);
    if (out.problem.Found()) {
        out.text.clear();
        return out;
    }
    text.resize(done);
    DeclareUtf8(text);
    return out;
}

// UTF-8 bytes (after a byte-order mark when there was one): kept when they
// are UTF-8 and declare nothing else, refused otherwise.
Decoded CheckUtf8(const char* data, std::size_t length, bool afterMark)
{
    Decoded out;
    out.encoding = "UTF-8";
    const std::size_t bad = FirstNonUtf8(data, length);
    if (bad != length) {
        static const char kHex[] = "0123456789ABCDEF";
        const unsigned char byte = static_cast<unsigned char>(data[bad]);
        out.problem.line = LineAt(data, bad);
        out.problem.why = std::string("the byte 0x") + kHex[byte >> 4] + kHex[byte & 0xF] +
                          ", which is no UTF-8, and no other encoding is declared (encoding=\"ISO-8859-1\", say)";
        return out;
    }
    std::size_t at = 0, declared = 0;
    const bool declaresOther = DeclaredEncoding(std::string_view(data, length), &at, &declared) &&
                               Folded(std::string_view(data + at, declared)) != "utf8";
    if (!afterMark && !declaresOther) {
        out.same = true;
        return out;
    }
    out.text.assign(data, length);
    DeclareUtf8(out.text);
    return out;
}
}

std::size_t FirstNonUtf8(const char* data, std::size_t length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    std::size_t i = 0;
    while (i < length) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        unsigned extra = 0;
        std::uint32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            code = c & 0x07;
        } else {
            return i;
        }
        if (extra > length - i - 1)
            return i;
        for (unsigned k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        const std::uint32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += extra + 1;
    }
    return length;
}

Decoded ToUtf8(const char* data, std::size_t length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    auto starts = [s, length](std::initializer_list<unsigned char> bytes) {
        if (length < bytes.size())
            return false;
        std::size_t i = 0;
        for (unsigned char b : bytes)
            if (s[i++] != b)
                return false;
        return true;
    };
    // A byte-order mark names the encoding whatever a declaration says;
    // without one, text that begins "<?" in two or four bytes a character
    // is UTF-16 or UTF-32.
    if (starts({0xEF, 0xBB, 0xBF}))
        return CheckUtf8(data + 3, length - 3, true);
    if (starts({0x00, 0x00, 0xFE, 0xFF}))
        return Convert(data + 4, length - 4, "UTF-32BE");
    if (starts({0xFF, 0xFE, 0x00, 0x00}))
        return Convert(data + 4, length - 4, "UTF-32LE");
    if (starts({0xFE, 0xFF}))
        return Convert(data + 2, length - 2, "UTF-16BE");
    if (starts({0xFF, 0xFE}))
        return Convert(data + 2, length - 2, "UTF-16LE");
    if (starts({0x00, 0x00, 0x00, '<'}))
        return Convert(data, length, "UTF-32BE");
    if (starts({'<', 0x00, 0x00, 0x00}))
        return Convert(data, length, "UTF-32LE");
    if (starts({0x00, '<', 0x00, '?'}))
        return Convert(data, length, "UTF-16BE");
    if (starts({'<', 0x00, '?', 0x00}))
        return Convert(data, length, "UTF-16LE");

    // An ASCII-based encoding: the declaration, if any, names it. A text
    // that declares a two- or four-byte encoding but is written one byte a
    // character was converted without its declaration: it is read as UTF-8.
    std::size_t at = 0, declared = 0;
    if (DeclaredEncoding(std::string_view(data, length), &at, &declared)) {
        const std::string name(data + at, declared);
        const std::string folded = Folded(name);
        const bool wide = folded.compare(0, 5, "utf16") == 0 || folded.compare(0, 5, "utf32") == 0 ||
                          folded.compare(0, 4, "ucs2") == 0 || folded.compare(0, 4, "ucs4") == 0;
        if (folded != "utf8" && !wide)
            return Convert(data, length, name);
    }
    return CheckUtf8(data, length, false);
}
}
