/*
 * Declares the hexadecimal pane. It keeps which digit of the cursor byte is active and hands it to
 * the base view as position flags, a bit shift that OnApplyPositionFlags takes back.
 */
#pragma once
// The hexadecimal column: two digits per byte and a space after each byte.
#include "HexEditViewBase.h"

class DigitView : public HexEditViewBase
{
public:
    explicit DigitView(HexEditPanel* panel) : HexEditViewBase(panel) {}

    int OnQueryPositionFlags() override { return m_DigitShift; }

protected:
    void OnActiveChanged(bool) override {}
    void OnComputeBlock(OffsetT& blockStart, OffsetT& blockEnd) override;
    void OnApplyPositionFlags(int flags) override;
    void OnTypeChar(wxChar ch) override;
    void OnCursorLeft() override;
    void OnCursorRight() override;
    void OnCursorUp() override;
    void OnCursorDown() override;
    void OnRenderLine(OffsetT lineOffset, StyledLineBuffer& buffer, const unsigned char* bytes,
                      int count) override;
    void OnGetBlockLayout(int& charsPerBlock, int& bytesPerBlock, int& spacing) override;
    int OnColumnToByte(int column, int& positionFlags) override;

private:
    // Rounds 8 / m_DigitBits up, so 4 bits give 2 digits.
    int DigitsPerByte() const { return (m_DigitBits + 7) / m_DigitBits; }

    int m_DigitBits = 4;
    int m_BlockBytes = 1;
    // The cursor starts on the high digit of a byte.
    int m_DigitShift = 4;
};
