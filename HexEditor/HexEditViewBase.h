#pragma once
// One column of the hex editor's lines (hex digits or characters): turns
// columns into bytes, renders a line, moves the cursor and turns typed
// characters into changes of the content.
#include "StyledLineBuffer.h"

#include <cstdint>

class FileContentBase;
class HexEditPanel;

class HexEditViewBase
{
public:
    using OffsetT = std::uint64_t;

    explicit HexEditViewBase(HexEditPanel* panel) : m_Panel(panel) {}
    virtual ~HexEditViewBase() = default;
    HexEditViewBase(const HexEditViewBase&) = delete;
    HexEditViewBase& operator=(const HexEditViewBase&) = delete;

    // Returns the previous state.
    bool SetActive(bool active);
    bool GetActive() const { return m_Active; }

    void ComputeBlockAt(OffsetT screenStart, OffsetT cursor, OffsetT& blockStart, OffsetT& blockEnd);
    void PlaceCursor(OffsetT screenStart, OffsetT cursor, OffsetT blockStart, OffsetT blockEnd, int flags);

    void TypeChar(wxChar ch);
    void CursorLeft();
    void CursorRight();
    void CursorUp();
    void CursorDown();

    void RenderLine(OffsetT lineOffset, StyledLineBuffer& buffer, const unsigned char* bytes, int count)
    {
        OnRenderLine(lineOffset, buffer, bytes, count);
    }
    void GetBlockLayout(int& charsPerBlock, int& bytesPerBlock, int& spacing)
    {
        OnGetBlockLayout(charsPerBlock, bytesPerBlock, spacing);
    }
    int ColumnToByte(int column, int& positionFlags) { return OnColumnToByte(column, positionFlags); }

    // The view's cursor detail: the digit shift in the digit view, 0 otherwise.
    virtual int OnQueryPositionFlags() { return 0; }

protected:
    virtual void OnActiveChanged(bool active) = 0;
    virtual void OnComputeBlock(OffsetT& blockStart, OffsetT& blockEnd);
    virtual void OnApplyPositionFlags(int) {}
    virtual void OnTypeChar(wxChar ch) = 0;
    virtual void OnCursorLeft() = 0;
    virtual void OnCursorRight() = 0;
    virtual void OnCursorUp() = 0;
    virtual void OnCursorDown() = 0;
    virtual void OnRenderLine(OffsetT lineOffset, StyledLineBuffer& buffer, const unsigned char* bytes,
                              int count) = 0;
    virtual void OnGetBlockLayout(int& charsPerBlock, int& bytesPerBlock, int& spacing) = 0;
    virtual int OnColumnToByte(int column, int& positionFlags) = 0;

    FileContentBase* GetContent() const;
    unsigned GetLineBytes() const;
    OffsetT GetSize() const;
    // Moves the cursor here and in the panel, and tells the panel it moved.
    void SetCursor(OffsetT offset);
    // One line up or down, where there is a byte to go to.
    void LineUp();
    void LineDown();

    bool m_Active = false;
    OffsetT m_ScreenStart = 0;
    OffsetT m_CursorOffset = 0;
    OffsetT m_BlockStart = 0;
    OffsetT m_BlockEnd = 0;
    HexEditPanel* m_Panel;
};
