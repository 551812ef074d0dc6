/*
 * Implements the child list and the item: a child vector with an empty gap at its front,
 * destruction of whole subtrees without recursion, sibling lookup that starts from the last index
 * found, and per-column attribute records created on first use. Items own their children through
 * unique_ptr, so taking a child out hands over its whole subtree.
 */
#include "xxTreeListItem.h"

#include <algorithm>
#include <iterator>

xxTreeListItem::xxTreeListItem(xxTreeListMainWindow* owner, xxTreeListItem* parent,
                               const wxArrayString& texts, int image, int selectedImage,
                               wxTreeItemData* data)
    : m_owner(owner), m_parent(parent), m_texts(texts)
{
    m_images[wxTreeItemIcon_Normal] = image;
    m_images[wxTreeItemIcon_Selected] = selectedImage;
    // The expanded states start without an image; GetCurrentImage then shows the normal image.
    m_images[wxTreeItemIcon_Expanded] = -1;
    m_images[wxTreeItemIcon_SelectedExpanded] = -1;
    // The item's user data is kept in the row's attribute record.
    m_rowCell.m_data = data;
}

void xxTreeListChildList::insert(size_t position, std::unique_ptr<xxTreeListItem> child)
{
    // Any position past the end appends.
    position = std::min(position, size());
    // An insert at the front reuses a slot freed by take(0), so the other children do not move.
    if (position == 0 && m_first > 0) {
        m_slots[--m_first] = std::move(child);
        return;
    }
    m_slots.insert(m_slots.begin() + m_first + position, std::move(child));
}

std::unique_ptr<xxTreeListItem> xxTreeListChildList::take(size_t index)
{
    // `index` is not checked and must be below size().
    std::unique_ptr<xxTreeListItem> child = std::move(m_slots[m_first + index]);
    if (index == 0) {
        ++m_first;
        // Give the room back once most of the array is empty slots.
        if (m_first == m_slots.size()) {
            m_slots.clear();
            m_first = 0;
        } else if (m_first >= 64 && m_first * 2 >= m_slots.size()) {
            m_slots.erase(m_slots.begin(), m_slots.begin() + m_first);
            m_first = 0;
        }
    } else {
        // Removing from the middle or the end shifts the later children down by one.
        m_slots.erase(m_slots.begin() + m_first + index);
    }
    return child;
}

std::vector<std::unique_ptr<xxTreeListItem>> xxTreeListChildList::release()
{
    // Starts at begin(), so the empty front slots are not moved out.
    Slots children(std::make_move_iterator(begin()), std::make_move_iterator(end()));
    m_slots.clear();
    m_first = 0;
    return children;
}

xxTreeListItem::~xxTreeListItem()
{
    // Children are moved into one flat list and destroyed childless.
    std::vector<std::unique_ptr<xxTreeListItem>> pending = m_children.release();
    while (!pending.empty()) {
        // By the time `last` is destroyed at the end of this pass its child list is empty, so its
        // own destructor has nothing to descend into.
        std::unique_ptr<xxTreeListItem> last = std::move(pending.back());
        pending.pop_back();
        for (auto& grandchild : last->m_children.release())
            pending.push_back(std::move(grandchild));
    }
}

int xxTreeListItem::IndexOfChild(const xxTreeListItem* child) const
{
    const size_t count = m_children.size();
    // Sibling walks ask for the neighbour of the last answer.
    for (size_t guess : {m_indexHint, m_indexHint + 1, m_indexHint - 1}) {
        if (guess < count && m_children[guess] == child) {
            m_indexHint = guess;
            return static_cast<int>(guess);
        }
    }
    // Fallback: a full scan, which also updates the hint.
    for (size_t i = 0; i < count; ++i) {
        if (m_children[i] == child) {
            m_indexHint = i;
            return static_cast<int>(i);
        }
    }
    return -1;
}

xxTreeListItem* xxTreeListItem::NextSibling() const
{
    if (!m_parent)
        return nullptr;
    const int index = m_parent->IndexOfChild(this);
    if (index < 0 || static_cast<size_t>(index) + 1 >= m_parent->GetChildCount())
        return nullptr;
    return m_parent->ChildAt(index + 1);
}

xxTreeListItem* xxTreeListItem::PrevSibling() const
{
    if (!m_parent)
        return nullptr;
    const int index = m_parent->IndexOfChild(this);
    return index > 0 ? m_parent->ChildAt(index - 1) : nullptr;
}

void xxTreeListItem::InsertChild(size_t position, std::unique_ptr<xxTreeListItem> child)
{
    m_children.insert(position, std::move(child));
}

std::unique_ptr<xxTreeListItem> xxTreeListItem::TakeChild(xxTreeListItem* child)
{
    const int index = IndexOfChild(child);
    if (index < 0)
        return nullptr;
    // The next sibling steps from here.
    m_indexHint = static_cast<size_t>(index);
    return m_children.take(static_cast<size_t>(index));
}

size_t xxTreeListItem::CountDescendants(bool recursively) const
{
    if (!recursively)
        return m_children.size();
    size_t count = 0;
    // An explicit stack instead of recursion, for the same deep chains as the destructor; the item
    // itself is not counted.
    std::vector<const xxTreeListItem*> stack{this};
    while (!stack.empty()) {
        const xxTreeListItem* item = stack.back();
        stack.pop_back();
        count += item->m_children.size();
        for (const auto& child : item->m_children)
            stack.push_back(child.get());
    }
    return count;
}

wxString xxTreeListItem::GetText(int column) const
{
    // Columns past the end of the text array read as empty text.
    if (column < 0 || static_cast<size_t>(column) >= m_texts.GetCount())
        return wxEmptyString;
    return m_texts[column];
}

int xxTreeListItem::GetCurrentImage() const
{
    int image;
    if (IsExpanded())
        image = m_selected ? m_images[wxTreeItemIcon_SelectedExpanded]
                           : m_images[wxTreeItemIcon_Expanded];
    else
        image = m_selected ? m_images[wxTreeItemIcon_Selected] : m_images[wxTreeItemIcon_Normal];
    // A state without an image falls back to the normal image, not to the selected one: selected
    // and expanded with no image of its own shows the normal image.
    return image == -1 ? m_images[wxTreeItemIcon_Normal] : image;
}

xxTreeListItemCellAttr* xxTreeListItem::FindCell(int column) const
{
    auto found = m_cells.find(column);
    return found == m_cells.end() ? nullptr : found->second.get();
}

xxTreeListItemCellAttr& xxTreeListItem::Cell(int column)
{
    // operator[] first adds an empty entry, which is then given a record, so the reference
    // returned is never null.
    auto& cell = m_cells[column];
    if (!cell)
        cell = std::make_unique<xxTreeListItemCellAttr>();
    return *cell;
}

void xxTreeListItem::SetToolTip(const wxString& text)
{
    // Empty text removes the tooltip, so GetToolTip then returns null.
    if (text.empty())
        m_toolTip.reset();
    else
        m_toolTip = std::make_unique<wxString>(text);
}
