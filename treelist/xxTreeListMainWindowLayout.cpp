// Measuring rows, placing them (lazily, at idle time or when a position is
// needed), cell widths, and the hit test that finds the row under a point.

#include "xxTreeListMainWindow.h"

#include "wxEditTextCtrl.h"
#include "xxTreeListCtrl.h"
#include "xxTreeListHeaderWindow.h"
#include "xxTreeListMainWindowShared.h"
#include "xxTreeListRenameTimer.h"
#include "xxTreeListWalks.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace xxTreeListShared;

// Button and image sizes and the indent follow the image lists and the style.
// Layout uses them as well as painting, so both place rows alike.
void xxTreeListMainWindow::UpdateButtonAndImageSizes()
{
    if (m_imageListButtons && m_imageListButtons->GetImageCount() > 0) {
        m_imageListButtons->GetSize(0, m_buttonWidth, m_buttonHeight);
    } else if (HasFlag(wxTR_HAS_BUTTONS) || HasFlag(wxTR_TWIST_BUTTONS)) {
        m_buttonWidth = kButtonWidth;
        m_buttonHeight = kButtonHeight;
    } else {
        m_buttonWidth = m_buttonHeight = 0;
    }
    m_halfButtonWidth = m_buttonWidth / 2;
    m_halfButtonHeight = m_buttonHeight / 2;

    if (m_imageListNormal && m_imageListNormal->GetImageCount() > 0)
        m_imageListNormal->GetSize(0, m_imageWidth, m_imageHeight);
    else
        m_imageWidth = m_imageHeight = 0;
    m_halfImageWidth = m_imageWidth / 2;
    m_halfImageHeight = m_imageHeight / 2;

    if (m_imageListButtons)
        m_indent = std::max(kMinIndent, m_buttonWidth + kMargin);
    else if (HasFlag(wxTR_HAS_BUTTONS) || HasFlag(wxTR_TWIST_BUTTONS))
        m_indent = std::max(kMinIndent, m_buttonWidth + kLinesAtRootIndent);
}

void xxTreeListMainWindow::MeasureLineHeight()
{
    wxClientDC dc(this);
    dc.SetFont(m_normalFont);
    m_lineHeight = dc.GetCharHeight() + m_lineSpacing;
    for (wxImageList* list : {m_imageListNormal, m_imageListButtons}) {
        if (!list)
            continue;
        for (int i = 0; i < list->GetImageCount(); ++i) {
            int w = 0, h = 0;
            list->GetSize(i, w, h);
            if (h > m_lineHeight)
                m_lineHeight = h + m_lineSpacing;
        }
    }
    m_lineHeight = AddSpacing(m_lineHeight);
}

wxFont xxTreeListMainWindow::RowFont(const xxTreeListItem* item) const
{
    const wxItemAttr* attr = item->RowCell().GetAttr();
    if (attr && attr->GetFont().IsOk())
        return attr->GetFont();
    return item->IsBold() ? m_boldFont : m_normalFont;
}

namespace
{
// No column a screen holds shows more of a label: measuring the whole of a
// key of megabytes took seconds on every layout.
constexpr int kWidestLabel = 16384;
}

void xxTreeListMainWindow::MeasureItem(xxTreeListItem* item, wxDC& dc)
{
    // Measuring text is the bulk of a layout; a row whose text and font did
    // not change since it was last measured keeps its extent. Virtual texts
    // may change at any time and are always measured.
    if (HasFlag(xxTR_VIRTUAL) || item->m_measuredGeneration != m_measureGeneration) {
        wxString text = VisiblePart(GetItemText(item->GetId(), m_mainColumn), kWidestLabel);
        if (text.empty())
            text = wxT(" ");
        wxCoord textWidth = 0, textHeight = 0;
        const wxFont font = RowFont(item);
        dc.GetTextExtent(text, &textWidth, &textHeight, nullptr, nullptr, &font);
        item->m_textWidth = textWidth;
        item->m_textHeight = textHeight;
        item->m_measuredGeneration = m_measureGeneration;
    }
    const int h = AddSpacing(std::max<int>(item->m_textHeight, m_imageHeight));
    item->m_height = h;
    if (h > m_lineHeight)
        m_lineHeight = h;
    item->m_width = m_imageWidth + item->m_textWidth + 2;
}

void xxTreeListMainWindow::RemeasureItem(xxTreeListItem* item)
{
    // While the layout is dirty the coming layout measures every row anyway;
    // building a large tree must not measure each row twice.
    if (m_dirty)
        return;
    const int oldHeight = item->m_height;
    const int oldLineHeight = m_lineHeight;
    wxClientDC dc(this);
    MeasureItem(item, dc);
    // Taller rows move the rows below: they are placed again at idle time.
    if (m_lineHeight != oldLineHeight ||
        (HasFlag(wxTR_HAS_VARIABLE_ROW_HEIGHT) && item->m_height != oldHeight)) {
        SetDirty();
        return;
    }
    RefreshRow(item);
}

int xxTreeListMainWindow::MainColumnStart() const
{
    xxTreeListHeaderWindow* header = Header();
    return header ? header->ColumnStart(m_mainColumn) : 0;
}

int xxTreeListMainWindow::ItemX(int level, int xMainCol) const
{
    int x = xMainCol + kMargin;
    if (HasFlag(wxTR_LINES_AT_ROOT))
        x += kLinesAtRootIndent;
    if (HasButtons())
        x += m_buttonWidth - m_halfButtonWidth;
    else
        x += m_indent - m_indent / 2;
    x += static_cast<int>(m_indent) * (HasFlag(wxTR_HIDE_ROOT) ? level - 1 : level);
    return x;
}

// Where the main column's text starts: after the button or the indentation,
// the image, and the shift of a right- or centre-aligned column.
int xxTreeListMainWindow::MainTextX(xxTreeListItem* item) const
{
    int x = item->m_x + kMargin;
    if (HasButtons())
        x += m_buttonWidth - m_halfButtonWidth + kLinesAtRootIndent;
    else
        x -= m_indent / 2;
    int image = -1;
    if (m_imageListNormal)
        image = item->GetCurrentImage();
    const int imageSpace = image != -1 ? m_imageWidth + kMargin : 0;
    xxTreeListHeaderWindow* header = Header();
    if (!header)
        return x + imageSpace;
    const int alignment = header->GetColumn(m_mainColumn).GetAlignment();
    if (alignment == wxALIGN_RIGHT || alignment == wxALIGN_CENTRE) {
        int textWidth = 0, textHeight = 0;
        const wxFont font = CellFont(item, m_mainColumn);
        GetTextExtent(GetItemText(item->GetId(), m_mainColumn), &textWidth, &textHeight,
                      nullptr, nullptr, &font);
        x = AlignedX(x, header->ColumnStart(m_mainColumn), header->GetColumnWidth(m_mainColumn),
                     alignment, imageSpace + textWidth);
    }
    return x + imageSpace;
}

// Where a cell's content starts so that it ends at the column's right edge
// (right) or sits in the middle of the room left of it (centre). The room is
// what remains right of `x`: in the main column the indentation and button
// come first, and the text must not be pushed past the column.
int xxTreeListMainWindow::AlignedX(int x, int colStart, int colWidth, int alignment,
                                   int contentWidth) const
{
    const int columnOffset = HasFlag(xxTR_COLUMN_LINES) ? 1 : 0;
    const int room = colStart + colWidth - x - (contentWidth + columnOffset);
    if (alignment == wxALIGN_RIGHT)
        return x + std::max(0, room);
    if (alignment == wxALIGN_CENTRE)
        return x + std::max(0, room / 2);
    return x;
}

int xxTreeListMainWindow::RowHeight(const xxTreeListItem* item) const
{
    return HasFlag(wxTR_HAS_VARIABLE_ROW_HEIGHT) ? item->m_height : m_lineHeight;
}

void xxTreeListMainWindow::LayoutRows()
{
    if (!m_rootItem)
        return;
    UpdateButtonAndImageSizes();
    wxClientDC dc(this);
    dc.SetFont(m_normalFont);
    // Rows start at the top edge, exactly where painting puts them, so hit
    // tests and scrolling agree with what is on the screen.
    int y = 0;
    LayoutBranch(m_rootItem.get(), 0, y, MainColumnStart(), dc);
    m_contentHeight = y;
    m_rowsPlaced = true;
}

void xxTreeListMainWindow::PlaceRows()
{
    if (!m_rowsPlaced)
        LayoutRows();
}

void xxTreeListMainWindow::LayoutBranch(xxTreeListItem* item, int level, int& y, int xMainCol,
                                        wxDC& dc)
{
    // Branches are walked with an explicit stack: a deeply nested document
    // must not exhaust the call stack.
    struct Frame
    {
        xxTreeListItem* item;
        int level;
    };
    std::vector<Frame> stack{{item, level}};
    while (!stack.empty()) {
        Frame frame = stack.back();
        stack.pop_back();
        xxTreeListItem* current = frame.item;
        const bool hiddenRoot = HasFlag(wxTR_HIDE_ROOT) && frame.level == 0;
        if (!hiddenRoot) {
            MeasureItem(current, dc);
            current->m_x = ItemX(frame.level, xMainCol);
            current->m_y = y;
            current->m_textX = MainTextX(current);
            y += RowHeight(current);
            if (!current->IsExpanded())
                continue;
        }
        const auto& children = current->GetChildren();
        for (size_t i = children.size(); i-- > 0;)
            stack.push_back({children[i], frame.level + 1});
    }
}

int xxTreeListMainWindow::CellWidth(int column, xxTreeListItem* item)
{
    if (!item)
        return 0;
    int ancestors = 0;
    for (xxTreeListItem* p = item->GetItemParent(); p; p = p->GetItemParent())
        if (!(p == m_rootItem.get() && HasFlag(wxTR_HIDE_ROOT)))
            ++ancestors;
    return CellWidth(column, item, ancestors);
}

// Only the part of the text that could show in the window is measured: a
// wider cell is cut at the window's width anyway.
int xxTreeListMainWindow::CellWidth(int column, xxTreeListItem* item, int ancestors)
{
    int w = 0, h = 0;
    const wxFont font = RowFont(item);
    GetTextExtent(VisiblePart(GetItemText(item->GetId(), column), GetClientSize().GetWidth()), &w,
                  &h, nullptr, nullptr, &font);
    if (column != m_mainColumn)
        return w + 8;
    w += 10;
    if (HasFlag(wxTR_LINES_AT_ROOT))
        w += kLinesAtRootIndent;
    if (HasButtons())
        w += m_buttonWidth + kLinesAtRootIndent;
    if (item->GetCurrentImage() != -1)
        w += m_imageWidth;
    return w + static_cast<int>(m_indent) * ancestors;
}

int xxTreeListMainWindow::GetBestColumnWidth(int column, const wxTreeItemId& parentId)
{
    xxTreeListItem* parent = parentId.IsOk() ? Item(parentId) : m_rootItem.get();
    if (!parent)
        return 0;
    const int limit = GetClientSize().GetWidth();
    int width = 0;
    if (!HasFlag(wxTR_HIDE_ROOT))
        width = CellWidth(column, parent);
    // Every row shown below the parent, with its depth, without recursion.
    std::vector<std::pair<xxTreeListItem*, int>> stack;
    int ancestors = 0;
    for (xxTreeListItem* p = parent; p; p = p->GetItemParent())
        if (!(p == m_rootItem.get() && HasFlag(wxTR_HIDE_ROOT)))
            ++ancestors;
    for (const auto& child : parent->GetChildren())
        stack.emplace_back(child.get(), ancestors);
    while (width <= limit && !stack.empty()) {
        const auto [item, depth] = stack.back();
        stack.pop_back();
        width = std::max(width, CellWidth(column, item, depth));
        if (item->IsExpanded())
            for (const auto& child : item->GetChildren())
                stack.emplace_back(child.get(), depth + 1);
    }
    return std::min(width, limit);
}

wxTreeItemId xxTreeListMainWindow::HitTest(const wxPoint& point, int& flags, int& column)
{
    flags = 0;
    column = -1;
    int w = 0, h = 0;
    GetSize(&w, &h);
    if (point.x < 0)
        flags |= wxTREE_HITTEST_TOLEFT;
    if (point.x > w)
        flags |= wxTREE_HITTEST_TORIGHT;
    if (point.y < 0)
        flags |= wxTREE_HITTEST_ABOVE;
    if (point.y > h)
        flags |= wxTREE_HITTEST_BELOW;
    if (flags) {
        m_currentColumn = column;
        return wxTreeItemId();
    }
    xxTreeListItem* hit = DoHitTest(CalcUnscrolledPosition(point), flags, column);
    if (!hit) {
        flags = wxTREE_HITTEST_NOWHERE;
        column = -1;
    }
    m_currentColumn = column;
    return wxTreeItemId(hit);
}

xxTreeListItem* xxTreeListMainWindow::RowContaining(int y) const
{
    return xxTreeListWalk::RowContaining(m_rootItem.get(), HasFlag(wxTR_HIDE_ROOT), y,
                                         [this](const xxTreeListItem* item) { return RowHeight(item); });
}

xxTreeListItem* xxTreeListMainWindow::RowAt(int y)
{
    PlaceRows();
    // Both ends of a row belong to it; on the line between two rows the
    // upper one is found first.
    xxTreeListItem* item = RowContaining(y - 1);
    if (!item)
        item = RowContaining(y);
    return item && y >= item->m_y ? item : nullptr;
}

// The strip right of the last column, inside the window, belongs to the row
// whose line it continues: a click there selects that row, as a click on its
// cells does, instead of leaving the list without a current row.
xxTreeListItem* xxTreeListMainWindow::RowBesideColumns(const wxPoint& point)
{
    xxTreeListHeaderWindow* header = Header();
    const wxSize size = GetClientSize();
    if (!header || !m_rootItem || point.x < 0 || point.x >= size.x || point.y < 0 ||
        point.y >= size.y)
        return nullptr;
    const wxPoint p = CalcUnscrolledPosition(point);
    return p.x > header->GetTotalWidth() ? RowAt(p.y) : nullptr;
}

// A page key moves by one page of rows: first to the last (first) row that
// lies wholly between the window's top and bottom edges, and from there one
// window height further. Only the rows' heights count: a window scrolled
// sideways, a chain indented past the right edge or a label wider than the
// window shows rows all the same, and the cursor never moves against the
// key.
xxTreeListItem* xxTreeListMainWindow::PageTarget(xxTreeListItem* current, bool down)
{
    if (!current || !m_rootItem)
        return nullptr;
    PlaceRows();
    const int top = GetScrollOffsetY();
    const int height = GetClientSize().GetHeight();
    const int bottom = top + height;
    const bool hiddenRoot = HasFlag(wxTR_HIDE_ROOT);
    xxTreeListItem* lastRow = xxTreeListWalk::LastShown(m_rootItem.get());
    if (hiddenRoot && lastRow == m_rootItem.get())
        return nullptr;
    // A row inside a collapsed branch has no place of its own: the window's
    // edge rows are the targets then.
    const bool placed = IsVisible(current->GetId(), true, false);

    if (down) {
        xxTreeListItem* edge = RowContaining(bottom - 1);
        if (!edge)
            edge = lastRow;
        while (edge && edge->m_y + RowHeight(edge) > bottom)
            edge = xxTreeListWalk::Prev(edge, true);
        if (edge && (hiddenRoot && edge == m_rootItem.get()))
            edge = nullptr;
        if (edge && edge->m_y >= top && (!placed || edge->m_y > current->m_y))
            return edge;
        if (!placed)
            return lastRow;
        const int step = std::max(height - RowHeight(current), RowHeight(current));
        xxTreeListItem* target = RowContaining(current->m_y + step);
        return target ? target : lastRow;
    }

    xxTreeListItem* edge = RowContaining(top);
    if (edge && edge->m_y < top)
        edge = xxTreeListWalk::Next(edge, true);
    if (edge && edge->m_y + RowHeight(edge) <= bottom && (!placed || edge->m_y < current->m_y))
        return edge;
    if (!placed)
        return FirstTreeItem();
    const int step = std::max(height - RowHeight(current), RowHeight(current));
    xxTreeListItem* target = RowContaining(std::max(0, current->m_y - step));
    return target ? target : FirstTreeItem();
}

// The item under a content point, with the part of the row and the column.
xxTreeListItem* xxTreeListMainWindow::DoHitTest(const wxPoint& p, int& flags, int& column)
{
    flags = 0;
    column = -1;
    xxTreeListHeaderWindow* header = Header();
    if (!header || !m_rootItem || p.x > header->GetTotalWidth())
        return nullptr;
    xxTreeListItem* item = RowAt(p.y);
    if (!item)
        return nullptr;

    column = header->ColumnAt(p.x);
    // ColumnAt answers the column whose right edge lies past x; a point
    // left of all columns has none.
    if (p.x < 0)
        column = -1;
    const int h = RowHeight(item);
    const int mid = item->m_y + h / 2;
    flags |= p.y < mid ? wxTREE_HITTEST_ONITEMUPPERPART : wxTREE_HITTEST_ONITEMLOWERPART;
    if (item->HasButton() && HasButtons()) {
        const int bx = item->m_x - m_buttonWidth / 2;
        const int by = mid - m_buttonHeight / 2;
        if (bx <= p.x && p.x <= bx + m_buttonWidth && by <= p.y && p.y <= by + m_buttonHeight) {
            flags |= wxTREE_HITTEST_ONITEMBUTTON;
            return item;
        }
    }
    if (m_imageWidth > 0) {
        const int ix = item->m_textX - m_imageWidth - kMargin;
        const int iy = mid - m_imageHeight / 2;
        if (ix <= p.x && p.x <= ix + m_imageWidth && iy <= p.y && p.y <= iy + m_imageHeight) {
            flags |= wxTREE_HITTEST_ONITEMICON;
            return item;
        }
    }
    if (item->m_textX <= p.x && p.x <= item->m_textX + item->m_width) {
        flags |= wxTREE_HITTEST_ONITEMLABEL;
        return item;
    }
    if (p.x < item->m_x) {
        flags |= wxTREE_HITTEST_ONITEMINDENT;
        return item;
    }
    int end = 0;
    for (int i = 0; i <= m_mainColumn && i < header->GetColumnCount(); ++i)
        end += header->GetColumnWidth(i);
    if (item->m_textX + item->m_width < p.x && p.x <= end) {
        flags |= wxTREE_HITTEST_ONITEMRIGHT;
        return item;
    }
    if (column >= 0 && column != m_mainColumn)
        flags |= xxTREE_HITTEST_ONITEMCOLUMN;
    return item;
}

bool xxTreeListMainWindow::GetBoundingRect(const wxTreeItemId& id, wxRect& rect) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return false;
    rect = wxRect(item->m_x - GetScrollOffsetX(), item->m_y - GetScrollOffsetY(), item->m_width,
                  RowHeight(item));
    return true;
}
