// Per-row and per-cell attributes of the item window's rows (images, bold,
// colours, fonts) and their tooltips.

#include "xxTreeListMainWindow.h"

#include "wxEditTextCtrl.h"
#include "xxTreeListCtrl.h"
#include "xxTreeListHeaderWindow.h"
#include "xxTreeListMainWindowShared.h"
#include "xxTreeListRenameTimer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace xxTreeListShared;

// The main column keeps one image per icon state on the row itself; any other column has a single
// image in its cell record, so `which` is ignored there, and a column with no record reads -1.
int xxTreeListMainWindow::GetItemImage(const wxTreeItemId& id, int column,
                                       wxTreeItemIcon which) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return -1;
    if (column == m_mainColumn)
        return item->GetImage(which);
    xxTreeListItemCellAttr* cell = item->FindCell(column);
    return cell ? cell->m_image : -1;
}

void xxTreeListMainWindow::SetItemImage(const wxTreeItemId& id, int column, int image,
                                        wxTreeItemIcon which)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    // Either branch is followed by a remeasure rather than a repaint, so the row's layout takes
    // the new image into account.
    if (column == m_mainColumn)
        item->SetImage(image, which);
    else
        item->Cell(column).m_image = image;
    RemeasureItem(item);
}

bool xxTreeListMainWindow::GetItemBold(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return item && item->IsBold();
}

// A cell's own bold flag counts only once `m_isBoldSet` marks it; otherwise the row decides.
// Example: a bold row whose cell was set to not bold reads false for that column and true for the
// others.
bool xxTreeListMainWindow::IsBold(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return false;
    xxTreeListItemCellAttr* cell = item->FindCell(column);
    if (cell && cell->m_isBoldSet)
        return cell->m_isBold;
    return item->IsBold();
}

void xxTreeListMainWindow::SetItemBold(const wxTreeItemId& id, bool bold)
{
    xxTreeListItem* item = Item(id);
    // An unchanged value returns early and skips the remeasure.
    if (!item || item->IsBold() == bold)
        return;
    item->SetBold(bold);
    // Measured at once: the label's hit area must match the wider text.
    item->ForgetMeasure();
    RemeasureItem(item);
}

// The override only repaints the row; unlike the row-wide setter it forgets no measurement.
void xxTreeListMainWindow::SetItemBold(const wxTreeItemId& id, int column, bool bold)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    xxTreeListItemCellAttr& cell = item->Cell(column);
    cell.m_isBold = bold;
    cell.m_isBoldSet = true;
    RefreshRow(item);
}

namespace
{
// The cell's attribute when the cell has a record, else the row's.
const wxItemAttr* CellAttr(const xxTreeListItem* item, int column)
{
    // A cell with a record returns its own attribute even when that is null. Callers then fall
    // back to the row themselves, not through this helper.
    if (const xxTreeListItemCellAttr* cell = item->FindCell(column))
        return cell->GetAttr();
    return item->RowCell().GetAttr();
}
}

wxColour xxTreeListMainWindow::GetItemTextColour(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxNullColour;
    const wxItemAttr* attr = item->RowCell().GetAttr();
    // Without a row colour the window's foreground colour is used.
    return attr && attr->HasTextColour() ? attr->GetTextColour() : GetForegroundColour();
}

wxColour xxTreeListMainWindow::GetItemTextColour(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxNullColour;
    const wxItemAttr* attr = CellAttr(item, column);
    // The fallback goes through the row getter, so the order is cell, then row, then the window
    // colour.
    return attr && attr->HasTextColour() ? attr->GetTextColour() : GetItemTextColour(id);
}

wxColour xxTreeListMainWindow::GetItemBackgroundColour(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxNullColour;
    const wxItemAttr* attr = item->RowCell().GetAttr();
    return attr && attr->HasBackgroundColour() ? attr->GetBackgroundColour()
                                               : GetBackgroundColour();
}

wxColour xxTreeListMainWindow::GetItemBackgroundColour(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxNullColour;
    const wxItemAttr* attr = CellAttr(item, column);
    return attr && attr->HasBackgroundColour() ? attr->GetBackgroundColour()
                                               : GetItemBackgroundColour(id);
}

wxFont xxTreeListMainWindow::GetItemFont(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return item ? RowFont(item) : wxNullFont;
}

// Fonts are chosen in this order: an attribute font on the cell (or on the row when the cell has
// no record), then the row's font, then bold or normal by the same rule as IsBold. Any attribute
// font therefore hides a cell's bold override.
wxFont xxTreeListMainWindow::CellFont(const xxTreeListItem* item, int column) const
{
    const wxItemAttr* attr = CellAttr(item, column);
    if (attr && attr->GetFont().IsOk())
        return attr->GetFont();
    // This second look is needed because CellAttr stops at a cell record even when that record
    // sets no font.
    const wxItemAttr* rowAttr = item->RowCell().GetAttr();
    if (rowAttr && rowAttr->GetFont().IsOk())
        return rowAttr->GetFont();
    const xxTreeListItemCellAttr* cell = item->FindCell(column);
    // Example: the row is bold, the cell has `m_isBoldSet` with `m_isBold` false, and no fonts are
    // set; the result is `m_normalFont`.
    const bool bold = cell && cell->m_isBoldSet ? cell->m_isBold : item->IsBold();
    return bold ? m_boldFont : m_normalFont;
}

wxFont xxTreeListMainWindow::GetItemFont(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    return item ? CellFont(item, column) : wxNullFont;
}

// A negative column addresses the row's attribute, any other the cell's.
void xxTreeListMainWindow::SetRowAttribute(const wxTreeItemId& id, int column,
                                           const std::function<void(wxItemAttr&)>& change)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    // The change runs before this method returns, so the callers' lambdas can capture their
    // argument by reference.
    change(column < 0 ? item->RowCell().Attr() : item->Cell(column).Attr());
    if (column < 0) {
        // The row's font sets the label's size, which hit tests use.
        item->ForgetMeasure();
        RemeasureItem(item);
    } else {
        // A cell's colour or font only repaints the row; only the row's attribute triggers a
        // remeasure.
        RefreshRow(item);
    }
}

void xxTreeListMainWindow::SetItemTextColour(const wxTreeItemId& id, int column,
                                             const wxColour& colour)
{
    SetRowAttribute(id, column, [&](wxItemAttr& attr) { attr.SetTextColour(colour); });
}

void xxTreeListMainWindow::SetItemBackgroundColour(const wxTreeItemId& id, int column,
                                                   const wxColour& colour)
{
    SetRowAttribute(id, column, [&](wxItemAttr& attr) { attr.SetBackgroundColour(colour); });
}

void xxTreeListMainWindow::SetItemFont(const wxTreeItemId& id, int column, const wxFont& font)
{
    SetRowAttribute(id, column, [&](wxItemAttr& attr) { attr.SetFont(font); });
}

void xxTreeListMainWindow::SetToolTipText(const wxString& text)
{
    // Clearing `m_itemToolTips` returns UpdateToolTip to showing this window-wide text for rows
    // that have no tooltip of their own.
    m_itemToolTips = false;
    m_toolTipText = text;
    // The cached row is reset, so UpdateToolTip does not treat the next hit as unchanged and keep
    // the old text.
    m_toolTipItem = NoToolTipShown();
}

void xxTreeListMainWindow::SetItemToolTip(const wxTreeItemId& id, const wxString& text)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    // Once any row has a tooltip, rows without one show an empty tooltip in UpdateToolTip instead
    // of the window-wide text.
    m_itemToolTips = true;
    item->SetToolTip(text);
    m_toolTipItem = NoToolTipShown();
}
