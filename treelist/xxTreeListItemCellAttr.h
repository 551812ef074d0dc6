#pragma once
// Presentation attributes of one row or one cell of the tree-list control.
// The user data is the caller's: it is never deleted here.
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/itemattr.h>
#include <wx/treebase.h>

#include <memory>

class xxTreeListItemCellAttr
{
public:
    xxTreeListItemCellAttr() = default;
    xxTreeListItemCellAttr(const xxTreeListItemCellAttr&) = delete;
    xxTreeListItemCellAttr& operator=(const xxTreeListItemCellAttr&) = delete;

    wxItemAttr* GetAttr() const { return m_attr.get(); }
    // The attribute, created on first use.
    wxItemAttr& Attr();

    wxTreeItemData* m_data = nullptr;
    int m_image = -1;
    bool m_isBold = false;
    bool m_isBoldSet = false;

private:
    std::unique_ptr<wxItemAttr> m_attr;
};
