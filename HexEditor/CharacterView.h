/*
 * Declares the character pane, a view that maps each screen column straight to one byte and keeps
 * no cursor state within a byte.
 */
#pragma once
// The character column: one printable character (or a space) per byte.
#include "HexEditViewBase.h"

class CharacterView : public HexEditViewBase
{
public:
    explicit CharacterView(HexEditPanel* panel) : HexEditViewBase(panel) {}

protected:
    // Nothing changes on activation; OnRenderLine reads m_Active itself.
    void OnActiveChanged(bool) override {}
    void OnTypeChar(wxChar ch) override;
    void OnCursorLeft() override;
    void OnCursorRight() override;
    void OnCursorUp() override;
    void OnCursorDown() override;
    void OnRenderLine(OffsetT lineOffset, StyledLineBuffer& buffer, const unsigned char* bytes,
                      int count) override;
    void OnGetBlockLayout(int& charsPerBlock, int& bytesPerBlock, int& spacing) override;
    int OnColumnToByte(int column, int& positionFlags) override;
};
