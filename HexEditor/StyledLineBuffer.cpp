/*
 * Holds one line of fixed capacity as parallel arrays of characters and style indexes, filled left
 * to right by Append after Clear. It paints the line by grouping neighbouring cells of equal style
 * into runs, each with one background rectangle and its text.
 */
#include "StyledLineBuffer.h"

#include <wx/dc.h>

#include <algorithm>

// A negative capacity gives an empty buffer, on which Append drops every cell.
StyledLineBuffer::StyledLineBuffer(int capacity)
    : m_Chars(static_cast<std::size_t>(std::max(capacity, 0)), ' '),
      m_Styles(m_Chars.size(), STYLE_NORMAL)
{
}

void StyledLineBuffer::Clear(char character, HexCellStyle style)
{
    std::fill(m_Chars.begin(), m_Chars.end(), character);
    std::fill(m_Styles.begin(), m_Styles.end(), static_cast<unsigned char>(style));
    m_Position = 0;
}

void StyledLineBuffer::Append(char character, HexCellStyle style)
{
    if (m_Position >= m_Chars.size())
        return;
    m_Chars[m_Position] = character;
    m_Styles[m_Position] = static_cast<unsigned char>(style);
    ++m_Position;
}

wxString StyledLineBuffer::Text() const
{
    return wxString(m_Chars.data(), wxConvLibc, m_Position);
}

void StyledLineBuffer::Paint(wxDC& dc, int x, int y, int charWidth, int charHeight,
                             const wxColour* textColours, const wxColour* backgroundColours,
                             bool cellByCell) const
{
    std::size_t begin = 0;
    // Paint covers every cell of the capacity, not only those appended. Example: styles normal,
    // normal, cursor, normal give runs of 2, 1 and 1, drawn at x, x+2w and x+3w for cell width w.
    while (begin < m_Chars.size()) {
        const unsigned char style = m_Styles[begin];
        std::size_t end = begin + 1;
        while (end < m_Chars.size() && m_Styles[end] == style)
            ++end;
        const int count = static_cast<int>(end - begin);

        // The colour arrays are indexed by style value, so each needs an entry for every style
        // stored.
        dc.SetBrush(wxBrush(backgroundColours[style]));
        dc.SetPen(wxPen(backgroundColours[style], 1));
        dc.DrawRectangle(x, y, charWidth * count, charHeight);
        dc.SetPen(wxPen(textColours[style], 1));
        dc.SetTextForeground(textColours[style]);
        dc.SetTextBackground(backgroundColours[style]);
        if (cellByCell) {
            for (int i = 0; i < count; ++i)
                if (m_Chars[begin + i] != ' ')
                    dc.DrawText(wxString(static_cast<wxChar>(m_Chars[begin + i])), x + i * charWidth, y);
        } else {
            dc.DrawText(wxString(&m_Chars[begin], wxConvLibc, end - begin), x, y);
        }
        x += charWidth * count;
        begin = end;
    }
}
