/*
 * Steps through the tree in display order, optionally skipping collapsed subtrees, and finds the
 * row at a given y by binary search, which needs each level's children ordered by m_y.
 */
#include "xxTreeListWalks.h"

#include <algorithm>
#include <iterator>

namespace xxTreeListWalk
{
// Descends to the first child when allowed, else climbs to the first ancestor-or-self with a next
// sibling; null after the last item.
xxTreeListItem* Next(xxTreeListItem* item, bool onlyExpanded)
{
    if (!item)
        return nullptr;
    if (item->HasChildren() && (!onlyExpanded || item->IsExpanded()))
        return item->FirstChild();
    for (xxTreeListItem* p = item; p; p = p->GetItemParent())
        if (xxTreeListItem* next = p->NextSibling())
            return next;
    return nullptr;
}

// Previous sibling's deepest last descendant, stopping at collapsed items when onlyExpanded, or
// the parent when none; null for the root.
xxTreeListItem* Prev(xxTreeListItem* item, bool onlyExpanded)
{
    if (!item || !item->GetItemParent())
        return nullptr;
    xxTreeListItem* prev = item->PrevSibling();
    if (!prev)
        return item->GetItemParent();
    while (prev->HasChildren() && (!onlyExpanded || prev->IsExpanded()))
        prev = prev->LastChild();
    return prev;
}

// Follows last children through expanded items.
xxTreeListItem* LastShown(xxTreeListItem* item)
{
    while (item && item->IsExpanded() && item->HasChildren())
        item = item->LastChild();
    return item;
}

xxTreeListItem* RowContaining(xxTreeListItem* root, bool hiddenRoot, int y,
                              const std::function<int(const xxTreeListItem*)>& rowHeight)
{
    if (!root)
        return nullptr;
    if (!hiddenRoot) {
        if (y < root->m_y)
            return nullptr;
        if (y < root->m_y + rowHeight(root))
            return root;
        if (!root->IsExpanded())
            return nullptr;
    }
    const xxTreeListItem::Children* level = &root->GetChildren();
    for (;;) {
        // The last sibling that starts at or above y: the row is it or lies
        // in its subtree.
        auto next = std::upper_bound(level->begin(), level->end(), y,
                                     [](int value, const std::unique_ptr<xxTreeListItem>& item) {
                                         return value < item->m_y;
                                     });
        if (next == level->begin())
            return nullptr;
        xxTreeListItem* item = std::prev(next)->get();
        // With siblings at m_y 0, 20, 40 and y 25, the search picks the row at 20; a height of 20
        // returns it.
        if (y < item->m_y + rowHeight(item))
            return item;
        if (!item->IsExpanded() || !item->HasChildren())
            return nullptr;
        level = &item->GetChildren();
    }
}
}
