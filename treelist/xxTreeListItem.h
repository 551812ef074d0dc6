#pragma once
// One row of the tree-list control: its texts, images, attributes, children
// and the geometry that layout and painting give it. Items are created and
// destroyed only by the item window; the children are owned through the
// child list, so removing an entry destroys that subtree.
//
// An item taken out of the tree while an event handler may still hold it is
// marked deleted and kept by the item window until the outermost operation
// ends: a pointer held across an event stays readable and says it is gone.
#include "xxTreeListItemCellAttr.h"

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include <map>
#include <memory>
#include <vector>

class xxTreeListMainWindow;
class xxTreeListItem;

// The children of an item in order. Removing the first child is as cheap as
// removing the last: a list emptied from the front must not move the rest
// of the list once per row.
class xxTreeListChildList
{
    using Slots = std::vector<std::unique_ptr<xxTreeListItem>>;

public:
    using iterator = Slots::iterator;
    using const_iterator = Slots::const_iterator;

    iterator begin() { return m_slots.begin() + m_first; }
    iterator end() { return m_slots.end(); }
    const_iterator begin() const { return m_slots.begin() + m_first; }
    const_iterator end() const { return m_slots.end(); }
    size_t size() const { return m_slots.size() - m_first; }
    bool empty() const { return size() == 0; }
    xxTreeListItem* operator[](size_t index) const { return m_slots[m_first + index].get(); }
    xxTreeListItem* front() const { return empty() ? nullptr : m_slots[m_first].get(); }
    xxTreeListItem* back() const { return empty() ? nullptr : m_slots.back().get(); }

    void insert(size_t position, std::unique_ptr<xxTreeListItem> child);
    std::unique_ptr<xxTreeListItem> take(size_t index);
    // Moves every child out, first to last.
    std::vector<std::unique_ptr<xxTreeListItem>> release();

private:
    Slots m_slots;
    // Slots before this index are empty: children removed from the front.
    size_t m_first = 0;
};

class xxTreeListItem
{
public:
    using Children = xxTreeListChildList;

    xxTreeListItem(xxTreeListMainWindow* owner, xxTreeListItem* parent, const wxArrayString& texts,
                   int image, int selectedImage, wxTreeItemData* data);
    xxTreeListItem(const xxTreeListItem&) = delete;
    xxTreeListItem& operator=(const xxTreeListItem&) = delete;
    // Destroys the subtree without recursion: a chain nested a hundred
    // thousand deep must not exhaust the stack.
    ~xxTreeListItem();

    xxTreeListMainWindow* GetOwner() const { return m_owner; }
    xxTreeListItem* GetItemParent() const { return m_parent; }
    Children& GetChildren() { return m_children; }
    const Children& GetChildren() const { return m_children; }
    size_t GetChildCount() const { return m_children.size(); }
    bool HasChildren() const { return !m_children.empty(); }
    xxTreeListItem* ChildAt(size_t index) const { return m_children[index]; }
    xxTreeListItem* FirstChild() const { return m_children.front(); }
    xxTreeListItem* LastChild() const { return m_children.back(); }

    // Position of `child` in the child list, -1 when it is not a child. Walks
    // step from sibling to sibling, so the last answer is remembered and
    // tried first: a walk over N items stays linear.
    int IndexOfChild(const xxTreeListItem* child) const;
    xxTreeListItem* NextSibling() const;
    xxTreeListItem* PrevSibling() const;

    void InsertChild(size_t position, std::unique_ptr<xxTreeListItem> child);
    // Takes the child out of the list and hands it over; null when it is
    // not a child.
    std::unique_ptr<xxTreeListItem> TakeChild(xxTreeListItem* child);

    size_t CountDescendants(bool recursively) const;

    // Texts, one per column; the array may be shorter than the column count.
    const wxArrayString& GetTexts() const { return m_texts; }
    wxArrayString& Texts() { return m_texts; }
    wxString GetText(int column) const;

    // Images of the main column per state (wxTreeItemIcon). A state that
    // is none of the four has no image and takes none.
    static bool IsImageState(int which) { return which >= 0 && which < wxTreeItemIcon_Max; }
    int GetImage(wxTreeItemIcon which = wxTreeItemIcon_Normal) const
    {
        return IsImageState(which) ? m_images[which] : -1;
    }
    void SetImage(int image, wxTreeItemIcon which)
    {
        if (IsImageState(which))
            m_images[which] = image;
    }
    // The image painting shows for the item's expanded and selected state.
    int GetCurrentImage() const;

    // The row's attribute record (its user data is the item's user data).
    xxTreeListItemCellAttr& RowCell() { return m_rowCell; }
    const xxTreeListItemCellAttr& RowCell() const { return m_rowCell; }
    // A column's record, or null when it was never created.
    xxTreeListItemCellAttr* FindCell(int column) const;
    xxTreeListItemCellAttr& Cell(int column);

    const wxString* GetToolTip() const { return m_toolTip.get(); }
    void SetToolTip(const wxString& text);

    bool IsExpanded() const { return !m_collapsed; }
    void SetCollapsed(bool collapsed) { m_collapsed = collapsed; }
    bool IsSelected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    bool HasPlus() const { return m_hasPlus; }
    void SetHasPlus(bool hasPlus) { m_hasPlus = hasPlus; }
    // Whether the item shows an expand button (when the window shows any).
    bool HasButton() const { return m_hasPlus || !m_children.empty(); }
    // Set once the item is out of the tree; it is destroyed a little later.
    bool IsDeleted() const { return m_deleted; }
    void MarkDeleted() { m_deleted = true; }
    // Steps of a deletion already done for this item: the repairs of the
    // window's pointers, and the announcement to the handlers.
    bool m_deletionPrepared = false;
    bool m_deletionAnnounced = false;
    bool IsBold() const { return m_rowCell.m_isBold; }
    void SetBold(bool bold) { m_rowCell.m_isBold = bold; }

    // Geometry, in content coordinates. Kept as int: long texts in a deep
    // tree overflow 16 bits, and tall fonts or images overflow 8.
    int m_x = 0;
    int m_y = 0;
    int m_textX = 0;
    int m_width = 0;
    int m_height = 0;
    // The main-column text's extent as last measured, valid while
    // m_measuredGeneration matches the item window's generation.
    int m_textWidth = 0;
    int m_textHeight = 0;
    int m_measuredGeneration = -1;
    void ForgetMeasure() { m_measuredGeneration = -1; }

    wxTreeItemId GetId() { return wxTreeItemId(this); }
    static xxTreeListItem* FromId(const wxTreeItemId& id)
    {
        return static_cast<xxTreeListItem*>(id.GetID());
    }

private:
    xxTreeListMainWindow* m_owner;
    xxTreeListItem* m_parent;
    Children m_children;
    mutable size_t m_indexHint = 0;
    int m_images[wxTreeItemIcon_Max];
    std::unique_ptr<wxString> m_toolTip;
    bool m_collapsed = true;
    bool m_selected = false;
    bool m_hasPlus = false;
    bool m_deleted = false;
    wxArrayString m_texts;
    xxTreeListItemCellAttr m_rowCell;
    std::map<int, std::unique_ptr<xxTreeListItemCellAttr>> m_cells;
};
