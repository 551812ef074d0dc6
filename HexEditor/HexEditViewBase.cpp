/*
 * Gives the hex editor views their shared, non-virtual entry points. Each public call either
 * stores the positions the panel hands over or checks that the view is active, then forwards to a
 * protected On hook that the derived view implements. The hooks read the stored offset fields. A
 * cursor move made by a view goes back to the panel through SetCursor. Content size and bytes per
 * line are always read through the panel, never stored here.
 */
#include "HexEditViewBase.h"

#include "FileContentBase.h"
#include "HexEditPanel.h"

bool HexEditViewBase::SetActive(bool active)
{
    if (active == m_Active)
        return active;
    // The hook runs before m_Active changes, so inside OnActiveChanged GetActive still reports the
    // old state.
    OnActiveChanged(active);
    m_Active = active;
    // The state differed from `active`, so the previous one is its opposite.
    return !active;
}

void HexEditViewBase::ComputeBlockAt(OffsetT screenStart, OffsetT cursor, OffsetT& blockStart,
                                     OffsetT& blockEnd)
{
    m_ScreenStart = screenStart;
    m_CursorOffset = cursor;
    OnComputeBlock(blockStart, blockEnd);
}

void HexEditViewBase::PlaceCursor(OffsetT screenStart, OffsetT cursor, OffsetT blockStart, OffsetT blockEnd,
                                  int flags)
{
    m_ScreenStart = screenStart;
    m_CursorOffset = cursor;
    m_BlockStart = blockStart;
    m_BlockEnd = blockEnd;
    OnApplyPositionFlags(flags);
}

void HexEditViewBase::TypeChar(wxChar ch)
{
    if (m_Active)
        OnTypeChar(ch);
}

void HexEditViewBase::CursorLeft()
{
    if (m_Active)
        OnCursorLeft();
}

void HexEditViewBase::CursorRight()
{
    if (m_Active)
        OnCursorRight();
}

void HexEditViewBase::CursorUp()
{
    if (m_Active)
        OnCursorUp();
}

void HexEditViewBase::CursorDown()
{
    if (m_Active)
        OnCursorDown();
}

void HexEditViewBase::OnComputeBlock(OffsetT& blockStart, OffsetT& blockEnd)
{
    // The default block is the single byte under the cursor: a cursor at 10 gives [10, 11).
    blockStart = m_CursorOffset;
    blockEnd = m_CursorOffset + 1;
}

FileContentBase* HexEditViewBase::GetContent() const
{
    return m_Panel->GetContent();
}

unsigned HexEditViewBase::GetLineBytes() const
{
    return m_Panel->GetLineBytes();
}

HexEditViewBase::OffsetT HexEditViewBase::GetSize() const
{
    FileContentBase* content = GetContent();
    return content ? content->GetSize() : 0;
}

void HexEditViewBase::SetCursor(OffsetT offset)
{
    m_CursorOffset = offset;
    m_Panel->ViewMovedCursor(offset);
}

void HexEditViewBase::LineUp()
{
    const OffsetT line = GetLineBytes();
    // The guard keeps the unsigned subtraction from wrapping; on the first line nothing happens.
    if (m_CursorOffset >= line)
        SetCursor(m_CursorOffset - line);
}

void HexEditViewBase::LineDown()
{
    const OffsetT line = GetLineBytes();
    // The cursor moves only when a byte exists one line below: with size 40, 16 bytes per line and
    // cursor 30, 46 is not below 40, so the cursor stays.
    if (m_CursorOffset + line < GetSize())
        SetCursor(m_CursorOffset + line);
}
