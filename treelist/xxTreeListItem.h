#pragma once
// One row of the tree-list control: its texts, images, attributes, children
// and the geometry that layout and painting give it. Items are created and
// destroyed only by the item window; the children are owned through the
// child list, so removing an entry destroys that subtree.
#include "xxTreeListItemCellAttr.h"

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include <map>
#include <memory>
#include <vector>

class xxTreeListMainWindow;

class xxTreeListItem
{
public:
    using Children = std::vector<std::unique_ptr<xxTreeListItem>>;

    xxTreeListItem(xxTreeListMainWindow* owner, xxTreeListItem* parent, const wxArrayString& texts,
                   int image, int selectedImage, wxTreeItemData* data);
    xxTreeListItem(const xxTreeListItem&) = delete;
    xxTreeListItem& operator=(const xxTreeListItem&) = delete;

    xxTreeListMainWindow* GetOwner() const { return m_owner; }
    xxTreeListItem* GetItemParent() const { return m_parent; }
    Children& GetChildren() { return m_children; }
    const Children& GetChildren() const { return m_children; }
    size_t GetChildCount() const { return m_children.size(); }
    bool HasChildren() const { return !m_children.empty(); }
    xxTreeListItem* ChildAt(size_t index) const { return m_children[index].get(); }
    xxTreeListItem* FirstChild() const { return m_children.empty() ? nullptr : m_children.front().get(); }
    xxTreeListItem* LastChild() const { return m_children.empty() ? nullptr : m_children.back().get(); }

    // Position of `child` in the child list, -1 when it is not a child. Walks
    // step from sibling to sibling, so the last answer is remembered and
    // tried first: a walk over N items stays linear.
    int IndexOfChild(const xxTreeListItem* child) const;
    xxTreeListItem* NextSibling() const;
    xxTreeListItem* PrevSibling() const;

    void InsertChild(size_t position, std::unique_ptr<xxTreeListItem> child);
    // Takes the child out of the list and destroys it with its subtree.
    void RemoveChild(xxTreeListItem* child);

    size_t CountDescendants(bool recursively) const;

    // Texts, one per column; the array may be shorter than the column count.
    const wxArrayString& GetTexts() const { return m_texts; }
    wxArrayString& Texts() { return m_texts; }
    wxString GetText(int column) const;

    // Images of the main column per state (wxTreeItemIcon).
    int GetImage(wxTreeItemIcon which = wxTreeItemIcon_Normal) const { return m_images[which]; }
    void SetImage(int image, wxTreeItemIcon which) { m_images[which] = image; }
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
    wxArrayString m_texts;
    xxTreeListItemCellAttr m_rowCell;
    std::map<int, std::unique_ptr<xxTreeListItemCellAttr>> m_cells;
};
