#include "xxTreeListItem.h"

xxTreeListItem::xxTreeListItem(xxTreeListMainWindow* owner, xxTreeListItem* parent,
                               const wxArrayString& texts, int image, int selectedImage,
                               wxTreeItemData* data)
    : m_owner(owner), m_parent(parent), m_texts(texts)
{
    m_images[wxTreeItemIcon_Normal] = image;
    m_images[wxTreeItemIcon_Selected] = selectedImage;
    m_images[wxTreeItemIcon_Expanded] = -1;
    m_images[wxTreeItemIcon_SelectedExpanded] = -1;
    m_rowCell.m_data = data;
}

int xxTreeListItem::IndexOfChild(const xxTreeListItem* child) const
{
    const size_t count = m_children.size();
    // Sibling walks ask for the neighbour of the last answer.
    for (size_t guess : {m_indexHint, m_indexHint + 1, m_indexHint - 1}) {
        if (guess < count && m_children[guess].get() == child) {
            m_indexHint = guess;
            return static_cast<int>(guess);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (m_children[i].get() == child) {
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
    if (position > m_children.size())
        position = m_children.size();
    m_children.insert(m_children.begin() + position, std::move(child));
}

void xxTreeListItem::RemoveChild(xxTreeListItem* child)
{
    const int index = IndexOfChild(child);
    if (index >= 0)
        m_children.erase(m_children.begin() + index);
}

size_t xxTreeListItem::CountDescendants(bool recursively) const
{
    size_t count = m_children.size();
    if (recursively) {
        for (const auto& child : m_children)
            count += child->CountDescendants(true);
    }
    return count;
}

wxString xxTreeListItem::GetText(int column) const
{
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
    return image == -1 ? m_images[wxTreeItemIcon_Normal] : image;
}

xxTreeListItemCellAttr* xxTreeListItem::FindCell(int column) const
{
    auto found = m_cells.find(column);
    return found == m_cells.end() ? nullptr : found->second.get();
}

xxTreeListItemCellAttr& xxTreeListItem::Cell(int column)
{
    auto& cell = m_cells[column];
    if (!cell)
        cell = std::make_unique<xxTreeListItemCellAttr>();
    return *cell;
}

void xxTreeListItem::SetToolTip(const wxString& text)
{
    if (text.empty())
        m_toolTip.reset();
    else
        m_toolTip = std::make_unique<wxString>(text);
}
