#pragma once
// How the check of XML property-list text reads the text of one value (an
// integer, a real, a date, Base64 data), and the small readers of text it
// shares with the walk over the elements. Part of PlistXmlCheck.
#include "PlistXmlCheck.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace PlistXmlCheck::Values
{
inline bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline bool IsBlank(std::string_view text)
{
    for (char c : text)
        if (!IsSpace(c))
            return false;
    return true;
}

inline std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Appends the bytes of character `c` in UTF-8.
void AppendUtf8(std::string& out, std::uint32_t c);

inline int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A value's text that is refused: the text to show (or the element's tag
// for an empty one) and why. Nothing found when `why` is empty.
struct Refusal
{
    std::string text;
    std::string why;
    bool Found() const { return !why.empty(); }
};

// Each reads the text of its value, trimmed of white space, into `value`.
Refusal Integer(std::string_view text, Value& value);
Refusal Real(std::string_view text, Value& value);
// The date's whole text, white space included: the library reads only so
// many bytes of it.
Refusal Date(std::string_view text, Value& value);
// `decode`: the bytes go into the value; otherwise they are only checked.
Refusal Data(std::string_view text, Value& value, bool decode);
}
