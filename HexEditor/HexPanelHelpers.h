#pragma once
// The hex edit panel's arithmetic, kept apart from the window so it can be
// checked without one: status texts, the value preview, the goto answer,
// bytes per line and the view under a column.
#include <wx/string.h>

#include <array>
#include <cstdint>

namespace HexPanelHelpers
{
using OffsetT = std::uint64_t;

// The status line for a content of `size` bytes with the cursor at `cursor`.
wxString StatusText(OffsetT size, OffsetT cursor);

// Byte, BE word, LE word, BE dword, LE dword of the `count` bytes from the
// cursor on ("-" where too few bytes remain).
std::array<wxString, 5> PreviewTexts(const unsigned char* bytes, OffsetT count);

// Reads a goto answer: decimal, hexadecimal (digits above 9, "0x" prefix or
// "h" suffix) and relative to the cursor ("+", "-"). The result is clamped to
// [0, last]; false when the text holds a character that is no digit.
bool ParseOffset(const wxString& answer, OffsetT cursor, OffsetT last, OffsetT& result);

// Bytes per line for `columns` character cells: the offset column and the
// gaps take 15 cells, every byte 4 (three hex cells and one character).
unsigned LineBytes(int columns);

// The view under character column `column` of a line (0 digits, 1
// characters, -1 none), and the column inside that view.
int ViewAtColumn(int column, int digitWidth, int charWidth, int& viewColumn);
}
