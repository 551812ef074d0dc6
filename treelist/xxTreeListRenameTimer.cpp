/*
 * On expiry, asks the owning window to edit its current cell.
 */
#include "xxTreeListRenameTimer.h"

#include "xxTreeListMainWindow.h"

xxTreeListRenameTimer::xxTreeListRenameTimer(xxTreeListMainWindow* owner) : m_owner(owner)
{
}

void xxTreeListRenameTimer::Notify()
{
    m_owner->EditCurrentCell();
}
