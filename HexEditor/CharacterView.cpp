/*
 * Runs the character pane. Typing overwrites the byte under the cursor with a printable character
 * and records the write for undo. The arrows move one byte or one line, and each line renders one
 * cell per byte.
 */
#include "CharacterView.h"

#include "FileContentBase.h"

#include <algorithm>

void CharacterView::OnTypeChar(wxChar ch)
{
    // The characters the pane shows, whatever the locale says is printable:
    // a byte it shows as blank would be typed unseen.
    if (ch < 0x20 || ch > 0x7E)
        return;
    const OffsetT size = GetSize();
    // Typing only overwrites, and at the end of the content there is no byte to replace.
    if (m_CursorOffset >= size)
        return;
    UndoCursorState state;
    state.m_View = this;
    state.m_PosBefore = m_CursorOffset;
    // Clamped so the undo cursor does not point past the end of the content.
    state.m_PosAfter = std::min(size, m_CursorOffset + 1);
    const unsigned char byte = static_cast<unsigned char>(ch);
    GetContent()->Write(state, &byte, m_CursorOffset, 1);
    OnCursorRight();
}

void CharacterView::OnCursorLeft()
{
    if (m_CursorOffset > 0)
        SetCursor(m_CursorOffset - 1);
}

void CharacterView::OnCursorRight()
{
    if (m_CursorOffset + 1 < GetSize())
        SetCursor(m_CursorOffset + 1);
}

void CharacterView::OnCursorUp()
{
    LineUp();
}

void CharacterView::OnCursorDown()
{
    LineDown();
}

void CharacterView::OnRenderLine(OffsetT lineOffset, StyledLineBuffer& buffer, const unsigned char* bytes,
                                 int count)
{
    for (int i = 0; i < count; ++i) {
        const OffsetT offset = lineOffset + static_cast<OffsetT>(i);
        const unsigned char byte = bytes[i];
        HexCellStyle style = STYLE_NORMAL;
        if (offset == m_CursorOffset)
            style = m_Active ? STYLE_CURSOR : STYLE_BLOCK;
        // Non-printable bytes show as a space, matching the range OnTypeChar accepts.
        buffer.Append(byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : ' ', style);
    }
    // Pads a short last line so it is as wide as a full line.
    for (int i = count; i < static_cast<int>(GetLineBytes()); ++i)
        buffer.Append(' ', STYLE_NORMAL);
}

void CharacterView::OnGetBlockLayout(int& charsPerBlock, int& bytesPerBlock, int& spacing)
{
    charsPerBlock = 1;
    bytesPerBlock = 1;
    spacing = 0;
}

int CharacterView::OnColumnToByte(int column, int& positionFlags)
{
    positionFlags = 0;
    return column;
}
