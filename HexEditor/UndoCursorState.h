#pragma once
// The editing position handed in with every change and handed back by undo
// (the "before" half) and redo (the "after" half).
#include <cstdint>

class HexEditViewBase;

struct UndoCursorState
{
    HexEditViewBase* m_View = nullptr; // the view that made the change; not owned
    std::uint64_t m_PosBefore = 0;
    int m_BitBefore = 0;               // digit shift: 4 high digit, 0 low digit
    std::uint64_t m_PosAfter = 0;
    int m_BitAfter = 0;
};
