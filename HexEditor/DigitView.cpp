/*
 * Runs the hexadecimal pane, where the cursor sits on one digit of a byte: m_DigitShift is 4 for
 * the high digit and 0 for the low one. Typing replaces that digit and records the write for undo.
 * The arrows step one digit at a time, and rendering highlights the block of bytes around the
 * cursor.
 */
#include "DigitView.h"

#include "FileContentBase.h"

#include <algorithm>

namespace
{
const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kDigitMask = 0xF;
}

void DigitView::OnComputeBlock(OffsetT& blockStart, OffsetT& blockEnd)
{
    const OffsetT bytes = static_cast<OffsetT>(m_BlockBytes);
    // Aligns to m_BlockBytes, counted from the screen start. Example: 4 bytes per block, screen
    // start 100, cursor 109 give blockStart 108 and blockEnd 112, or the content size if that is
    // smaller.
    blockStart = m_ScreenStart + ((m_CursorOffset - m_ScreenStart) / bytes) * bytes;
    blockEnd = std::min(blockStart + bytes, GetSize());
}

void DigitView::OnApplyPositionFlags(int flags)
{
    // Negative flags leave the digit as it is. Other values round down to a digit boundary, so 5
    // gives 4 and 3 gives 0.
    if (flags >= 0)
        m_DigitShift = (flags / 4) * 4;
}

void DigitView::OnTypeChar(wxChar ch)
{
    const OffsetT size = GetSize();
    if (m_CursorOffset >= size)
        return;
    int value;
    if (ch >= '0' && ch <= '9')
        value = ch - '0';
    else if (ch >= 'A' && ch <= 'Z')
        value = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'z')
        value = ch - 'a' + 10;
    else
        return;
    // Letters past F give values above 15, which no hex digit has, so they are ignored.
    if (value > kDigitMask)
        return;

    const bool lowDigit = m_DigitShift < 4;
    unsigned char old = 0;
    // A failed read counts as a zero byte.
    if (GetContent()->Read(&old, m_CursorOffset, 1) != 1)
        old = 0;
    // Example: old 0x3C, shift 4, value 0xA. Clearing the high digit leaves 0x0C, and or-ing in
    // 0xA0 gives 0xAC.
    const unsigned char updated =
        static_cast<unsigned char>((old & ~(kDigitMask << m_DigitShift)) | (value << m_DigitShift));

    UndoCursorState state;
    state.m_View = this;
    state.m_PosBefore = m_CursorOffset;
    state.m_BitBefore = m_DigitShift;
    // The after-state mirrors OnCursorRight: from the low digit the cursor moves to the next
    // byte's high digit, and from the high digit to the same byte's low digit.
    state.m_PosAfter = lowDigit ? std::min(size, m_CursorOffset + 1) : m_CursorOffset;
    state.m_BitAfter = lowDigit ? 4 : m_DigitShift - 4;
    GetContent()->Write(state, &updated, m_CursorOffset, 1);
    OnCursorRight();
}

void DigitView::OnCursorLeft()
{
    // On the low digit (shift 0), the cursor moves to the high digit of the same byte. Otherwise
    // it moves to the low digit of the previous byte, and stops at offset 0.
    if (m_DigitShift + 4 < 8) {
        m_DigitShift = 4;
        SetCursor(m_CursorOffset);
        return;
    }
    if (m_CursorOffset == 0)
        return;
    m_DigitShift = 0;
    SetCursor(m_CursorOffset - 1);
}

void DigitView::OnCursorRight()
{
    if (m_DigitShift >= 4) {
        m_DigitShift = 0;
        SetCursor(m_CursorOffset);
        return;
    }
    // The cursor stops on the last byte's low digit.
    if (m_CursorOffset + 1 >= GetSize())
        return;
    m_DigitShift = 4;
    SetCursor(m_CursorOffset + 1);
}

void DigitView::OnCursorUp()
{
    LineUp();
}

void DigitView::OnCursorDown()
{
    LineDown();
}

void DigitView::OnRenderLine(OffsetT lineOffset, StyledLineBuffer& buffer, const unsigned char* bytes,
                             int count)
{
    for (int i = 0; i < count; ++i) {
        const OffsetT offset = lineOffset + static_cast<OffsetT>(i);
        HexCellStyle high = STYLE_NORMAL;
        HexCellStyle low = STYLE_NORMAL;
        if (offset >= m_BlockStart && offset < m_BlockEnd) {
            high = low = STYLE_BLOCK;
            if (m_Active && offset == m_CursorOffset)
                (m_DigitShift >= 4 ? high : low) = STYLE_CURSOR;
        }
        // Each byte takes three characters: the high digit, the low digit, then a space.
        buffer.Append(kDigits[(bytes[i] >> 4) & kDigitMask], high);
        buffer.Append(kDigits[bytes[i] & kDigitMask], low);
        buffer.Append(' ', STYLE_NORMAL);
    }
    for (int i = count; i < static_cast<int>(GetLineBytes()); ++i)
        for (int c = 0; c < 3; ++c)
            buffer.Append(' ', STYLE_NORMAL);
}

void DigitView::OnGetBlockLayout(int& charsPerBlock, int& bytesPerBlock, int& spacing)
{
    charsPerBlock = DigitsPerByte() * m_BlockBytes;
    bytesPerBlock = m_BlockBytes;
    spacing = 1;
}

int DigitView::OnColumnToByte(int column, int& positionFlags)
{
    // The first column of a byte cell is the high digit (flags 4). The second column and the
    // trailing space map to the low digit (flags 0). Example: column 7 is byte 2, low digit.
    const int p = std::min(column % 3, 1);
    positionFlags = (1 - p) * 4;
    return column / 3;
}
