#pragma once
// One screen line of the hex editor as cells of (character, style), painted
// in runs of equal style.
#include <wx/colour.h>

#include <vector>

class wxDC;

enum HexCellStyle
{
    STYLE_NORMAL = 0,
    STYLE_CURSOR = 1,
    STYLE_BLOCK = 2,
    STYLE_COUNT
};

class StyledLineBuffer
{
public:
    explicit StyledLineBuffer(int capacity);

    void Clear(char character = ' ', HexCellStyle style = STYLE_NORMAL);
    // Cells beyond the capacity are dropped.
    void Append(char character, HexCellStyle style);

    // Paints every cell. When the font's advance is not exactly `charWidth`
    // pixels, each cell is drawn at its own column so the columns stay aligned.
    void Paint(wxDC& dc, int x, int y, int charWidth, int charHeight, const wxColour* textColours,
               const wxColour* backgroundColours, bool cellByCell = false) const;

    // The characters written so far (for tests).
    wxString Text() const;
    HexCellStyle StyleAt(int cell) const { return static_cast<HexCellStyle>(m_Styles[cell]); }
    int Capacity() const { return static_cast<int>(m_Chars.size()); }

private:
    std::vector<char> m_Chars;
    std::vector<unsigned char> m_Styles;
    std::size_t m_Position = 0;
};
