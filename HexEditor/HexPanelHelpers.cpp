/*
 * Holds the hex edit panel's arithmetic, with no window needed. It formats the status line and the
 * value preview, parses a goto answer into an offset clamped to the content, and maps character
 * columns to bytes per line and to the view under a column. Offsets are unsigned 64-bit. Digit
 * accumulation saturates at the type's maximum instead of wrapping, so an over-long goto number
 * still clamps to the last byte.
 */
#include "HexPanelHelpers.h"

#include <wx/intl.h>

#include <limits>

namespace HexPanelHelpers
{
namespace
{
constexpr OffsetT kMax = std::numeric_limits<OffsetT>::max();

OffsetT SaturatingMulAdd(OffsetT value, unsigned factor, unsigned digit)
{
    // Checks for overflow before multiplying: value * factor + digit fits exactly when value is at
    // most (max - digit) / factor in integer division.
    if (value > (kMax - digit) / factor)
        return kMax;
    return value * factor + digit;
}

wxString Unsigned(unsigned long value)
{
    return wxString::Format("%u", static_cast<unsigned>(value));
}
}

wxString StatusText(OffsetT size, OffsetT cursor)
{
    if (size == 0)
        return _("File is empty.");
    // A one-byte content has last offset 0, which would make the division below divide by zero.
    if (size == 1)
        return wxString::Format(_("Position: 0 / 0 ( 100%% )"));
    const OffsetT last = size - 1;
    // The 128-bit product keeps cursor * 100 from overflowing near the top of the range. With size
    // 201 and cursor 100, 100 * 100 / 200 = 50%.
    const auto percent = static_cast<long long>(static_cast<unsigned __int128>(cursor) * 100 / last);
    return wxString::Format(_("Position: %llX / %llX ( %lld%% )"), static_cast<unsigned long long>(cursor),
                            static_cast<unsigned long long>(last), percent);
}

std::array<wxString, 5> PreviewTexts(const unsigned char* b, OffsetT count)
{
    std::array<wxString, 5> texts;
    texts.fill("-");
    if (count >= 1)
        texts[0] = Unsigned(b[0]);
    if (count >= 2) {
        // Bytes 12 34 give the big-endian word 0x1234 = 4660 and the little-endian word 0x3412 =
        // 13330.
        texts[1] = Unsigned(b[0] * 256u + b[1]);
        texts[2] = Unsigned(b[1] * 256u + b[0]);
    }
    if (count >= 4) {
        texts[3] = Unsigned((unsigned long)b[0] << 24 | (unsigned long)b[1] << 16 | (unsigned long)b[2] << 8 | b[3]);
        texts[4] = Unsigned((unsigned long)b[3] << 24 | (unsigned long)b[2] << 16 | (unsigned long)b[1] << 8 | b[0]);
    }
    return texts;
}

bool ParseOffset(const wxString& answer, OffsetT cursor, OffsetT last, OffsetT& result)
{
    wxString text = answer;
    text.Trim(true).Trim(false);
    const std::size_t length = text.length();
    std::size_t i = 0;
    int relative = 0;
    // The sign may be followed by spaces, so "+ 10" is read as relative.
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        relative = text[i] == '+' ? 1 : -1;
        ++i;
    }
    while (i < length && wxIsspace(text[i]))
        ++i;
    bool hex = false;
    if (i + 1 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    static const wxString kDigits = "0123456789ABCDEF";
    OffsetT decimal = 0;
    OffsetT hexadecimal = 0;
    for (; i < length; ++i) {
        const int digit = kDigits.Find(wxToupper(text[i]));
        if (digit == wxNOT_FOUND)
            return false;
        // Any digit above 9 makes the whole number hexadecimal, which is why both values are built
        // side by side: "1A" gives 26, while "10" gives 10.
        if (digit > 9)
            hex = true;
        decimal = SaturatingMulAdd(decimal, 10, static_cast<unsigned>(digit));
        hexadecimal = SaturatingMulAdd(hexadecimal, 16, static_cast<unsigned>(digit));
        // An "h" is accepted only as the last character. Breaking the loop here keeps it from
        // being looked up as a digit, which would fail. "10h" gives 16.
        if (i + 2 == length && (text[i + 1] == 'h' || text[i + 1] == 'H')) {
            hex = true;
            break;
        }
    }
    // An answer with no digits, such as "+", leaves the value at 0 and is accepted, so it goes to
    // the cursor itself.
    const OffsetT value = hex ? hexadecimal : decimal;
    // Testing `cursor > last - value` avoids overflowing cursor + value. With last 100, "+20" at
    // cursor 90 gives 100, and "-20" at cursor 5 gives 0.
    if (relative > 0)
        result = value > last || cursor > last - value ? last : cursor + value;
    else if (relative < 0)
        result = value > cursor ? 0 : cursor - value;
    else
        result = value < last ? value : last;
    return true;
}

unsigned LineBytes(int columns)
{
    // 80 columns give (80 - 15) / 4 = 16.25, so 16 bytes; fewer than 19 columns still give 1 byte.
    const int blocks = static_cast<int>((columns - 15) / 4.0);
    return blocks < 1 ? 1u : static_cast<unsigned>(blocks);
}

// Columns 0 to 10 are the offset and its gap, the digit view starts at 11, and two gap cells
// separate it from the character view. With digitWidth 47, columns 11 to 57 are digits, 58 and 59
// are gap, and 60 is character column 0.
int ViewAtColumn(int column, int digitWidth, int charWidth, int& viewColumn)
{
    if (column <= 8)
        return -1;
    int c = column - 11;
    if (c < 0)
        return -1;
    if (c < digitWidth) {
        viewColumn = c;
        return 0;
    }
    c -= digitWidth + 2;
    if (c < 0 || c >= charWidth)
        return -1;
    viewColumn = c;
    return 1;
}
}
