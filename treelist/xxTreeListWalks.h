#pragma once
// Walks over a tree of items that need no window: the display order (every
// item, or only what expanded items show), the last row shown, and the row
// at a height once rows are placed. The item window and its tests use them.
#include "xxTreeListItem.h"

#include <functional>

namespace xxTreeListWalk
{
// The item after `item` in pre-order: its first child (with onlyExpanded,
// only when it is expanded), else the next sibling of it or of its nearest
// ancestor that has one. Null at the end.
xxTreeListItem* Next(xxTreeListItem* item, bool onlyExpanded);
// The item before `item` in the same order; null for the root.
xxTreeListItem* Prev(xxTreeListItem* item, bool onlyExpanded);
// The last item shown below `item`: down the last children while expanded.
xxTreeListItem* LastShown(xxTreeListItem* item);

// The row whose span [y, y + height) holds `y`, when every row shown has
// its top in m_y and the rows follow each other in display order. A hidden
// root has no row; its children are shown whatever its expanded flag.
// Costs one binary search per level.
xxTreeListItem* RowContaining(xxTreeListItem* root, bool hiddenRoot, int y,
                              const std::function<int(const xxTreeListItem*)>& rowHeight);
}
