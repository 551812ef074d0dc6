// The hex editor's text parsers: the hex string of Find, the text pattern
// and the Goto answer. Byte 0 chooses how the rest becomes text (UTF-8 or
// Latin-1); the Goto answer takes its cursor and last offset from the next
// sixteen bytes. The hex string is checked against a plain reading of the
// rule: white-space separated words of hex digits, read in pairs, a lone
// last digit a byte of its own.
#include "FuzzEntries.h"
#include "HexPanelHelpers.h"
#include "HexSearchEngine.h"

#include <wx/crt.h>

#include <cstring>

namespace
{
using Pattern = HexSearchEngine::Pattern;

int HexDigit(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    if (code >= '0' && code <= '9')
        return static_cast<int>(code - '0');
    if (code >= 'a' && code <= 'f')
        return static_cast<int>(code - 'a' + 10);
    if (code >= 'A' && code <= 'F')
        return static_cast<int>(code - 'A' + 10);
    return -1;
}

HexSearchEngine::Parse PlainHex(const wxString& text, Pattern& bytes)
{
    bytes.clear();
    wxString word;
    auto flush = [&] {
        for (std::size_t i = 0; i + 1 < word.length(); i += 2)
            bytes.push_back(static_cast<unsigned char>(HexDigit(word[i]) * 16 + HexDigit(word[i + 1])));
        if (word.length() % 2)
            bytes.push_back(static_cast<unsigned char>(HexDigit(word.Last())));
        word.clear();
    };
    for (const wxUniChar c : text) {
        if (wxIsspace(c)) {
            flush();
        } else if (HexDigit(c) < 0) {
            return HexSearchEngine::Parse::Invalid;
        } else {
            word += c;
        }
    }
    flush();
    return bytes.empty() ? HexSearchEngine::Parse::Empty : HexSearchEngine::Parse::Ok;
}

std::uint64_t Number(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    std::uint64_t value = 0;
    if (at + 8 <= size)
        std::memcpy(&value, data + at, 8);
    return value;
}

void CheckGoto(const wxString& text, std::uint64_t cursor, std::uint64_t last)
{
    std::uint64_t result = 0;
    if (!HexPanelHelpers::ParseOffset(text, cursor, last, result))
        return;
    FuzzEntries::Check(result <= last, "a Goto offset stays in the content");
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    // Up to 19 decimal digits cannot overflow; they mean that offset.
    if (!trimmed.empty() && trimmed.length() <= 19 && trimmed.find_first_not_of("0123456789") == wxString::npos) {
        unsigned long long value = 0;
        FuzzEntries::Check(trimmed.ToULongLong(&value), "decimal digits are a number");
        FuzzEntries::Check(result == std::min<std::uint64_t>(value, last), "a decimal Goto goes there");
    }
}
}

namespace FuzzEntries
{
void HexParsing(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;
    const wxString text = data[0] % 2 ? wxString::FromUTF8(bytes, length) : wxString(bytes, wxConvISO8859_1, length);

    Pattern parsed, plain;
    const HexSearchEngine::Parse result = HexSearchEngine::ParseHex(text, parsed);
    Check(result == PlainHex(text, plain), "hex strings are read as the rule says");
    if (result != HexSearchEngine::Parse::Invalid)
        Check(parsed == plain, "hex strings give the bytes the rule says");

    const Pattern textBytes = HexSearchEngine::TextBytes(text);
    std::size_t i = 0;
    for (; i < text.length() && text[i].GetValue() != 0; ++i) {
        const wxUint32 code = text[i].GetValue();
        Check(i < textBytes.size() && textBytes[i] == (code > 127 ? '_' : code), "one byte per character");
    }
    Check(textBytes.size() == i, "a text pattern ends at its first zero");

    const std::uint64_t last = Number(data, size, 1);
    const std::uint64_t cursor = last ? Number(data, size, 9) % last : 0;
    CheckGoto(text, cursor, last);
}
}
