// Painting the rows that reach into the exposed area: cells, highlight,
// connector lines and expand buttons.

#include "xxTreeListMainWindow.h"

#include "wxEditTextCtrl.h"
#include "xxTreeListCtrl.h"
#include "xxTreeListHeaderWindow.h"
#include "xxTreeListMainWindowShared.h"
#include "xxTreeListRenameTimer.h"

#include <wx/dcbuffer.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace xxTreeListShared;

void xxTreeListMainWindow::OnEraseBackground(wxEraseEvent& WXUNUSED(event))
{
}

void xxTreeListMainWindow::OnPaint(wxPaintEvent& WXUNUSED(event))
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    DoPrepareDC(dc);

    xxTreeListHeaderWindow* header = Header();
    // However the rows moved sideways (scroll bar, keys, code, a reset of
    // the scroll bars), the titles must move with them.
    if (header && header->GetPaintedOffset() != GetScrollOffsetX()) {
        header->Refresh();
        header->Update();
    }
    if (m_rootItem && header && header->GetColumnCount() > 0) {
        UpdateButtonAndImageSizes();
        dc.SetFont(m_normalFont);
        dc.SetPen(m_dottedPen);
        const wxRect box = GetUpdateRegion().GetBox();
        // A paint that comes before the idle time after a change places the
        // rows first, as the layout then will.
        PlaceRows();
        PaintExposed(dc, MainColumnStart(), box.GetTop() + GetScrollOffsetY(),
                     box.GetBottom() + GetScrollOffsetY());
    }

    // The line of a column border being dragged in the header.
    if (header && header->IsDragging()) {
        int w = 0, h = 0;
        GetClientSize(&w, &h);
        const int x = header->GetDragPosition();
        if (x < header->GetClientSize().GetWidth() + GetScrollOffsetX() - 6) {
            dc.SetPen(wxPen(*wxBLACK, 2));
            dc.DrawLine(x, GetScrollOffsetY(), x, GetScrollOffsetY() + h);
        }
    }
}

void xxTreeListMainWindow::PaintButton(xxTreeListItem* item, wxDC& dc, int x, int mid)
{
    if (m_imageListButtons) {
        int image = item->IsExpanded() ? wxTreeItemIcon_Expanded : wxTreeItemIcon_Normal;
        if (item->IsSelected())
            image += wxTreeItemIcon_Selected - wxTreeItemIcon_Normal;
        const int xImage = x - m_halfButtonWidth + kMargin;
        const int yImage = mid - m_halfButtonHeight;
        wxDCClipper clip(dc, xImage, yImage, m_buttonWidth, m_buttonHeight);
        m_imageListButtons->Draw(image, dc, xImage, yImage, wxIMAGELIST_DRAW_TRANSPARENT);
    } else if (HasFlag(wxTR_TWIST_BUTTONS)) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(m_highlightBrush);
        wxPoint points[3];
        if (item->IsExpanded()) {
            points[0] = wxPoint(x - m_halfButtonWidth - 1, mid - m_buttonHeight / 3);
            points[1] = wxPoint(x + m_halfButtonWidth + 1, points[0].y);
            points[2] = wxPoint(x, points[0].y + m_halfButtonHeight + 1);
        } else {
            points[0] = wxPoint(x - m_buttonWidth / 3, mid - m_halfButtonHeight - 1);
            points[1] = wxPoint(points[0].x, mid + m_halfButtonHeight + 1);
            points[2] = wxPoint(points[0].x + m_halfButtonWidth + 1, mid);
        }
        dc.DrawPolygon(3, points, 0, 0, wxODDEVEN_RULE);
    } else {
        wxRendererNative::Get().DrawTreeItemButton(
            this, dc, wxRect(x - m_halfButtonWidth, mid - m_halfButtonHeight, m_buttonWidth, m_buttonHeight),
            item->IsExpanded() ? int(wxCONTROL_EXPANDED) : 0);
    }
}

// Every row already has its place: only the branches that reach into the
// exposed band [top, bottom] are visited, so a paint costs the visible rows
// (and the depth of the first one), not the whole tree. The walk keeps its
// own stack, a deep chain must not exhaust the call stack; an item's
// connector to its children is drawn after them, over their rows.
void xxTreeListMainWindow::PaintExposed(wxDC& dc, int xMainCol, int top, int bottom)
{
    struct Branch
    {
        xxTreeListItem* item;
        size_t next;  // the next child to paint
    };
    // The last child that starts at or above the band; the ones before it
    // end above the band with their subtrees.
    auto firstInBand = [top](const xxTreeListItem* item) -> size_t {
        const auto& children = item->GetChildren();
        auto first = std::upper_bound(children.begin(), children.end(), top,
                                      [](int y, const std::unique_ptr<xxTreeListItem>& child) {
                                          return y < child->m_y;
                                      });
        return first == children.begin() ? 0 : static_cast<size_t>(first - children.begin()) - 1;
    };
    xxTreeListItem* root = m_rootItem.get();
    const bool hiddenRoot = HasFlag(wxTR_HIDE_ROOT);
    if (!hiddenRoot)
        PaintItem(root, dc, xMainCol);
    std::vector<Branch> stack;
    if (hiddenRoot || root->IsExpanded())
        stack.push_back({root, firstInBand(root)});
    while (!stack.empty()) {
        Branch& branch = stack.back();
        const auto& children = branch.item->GetChildren();
        if (branch.next < children.size() && children[branch.next]->m_y <= bottom) {
            xxTreeListItem* child = children[branch.next++];
            PaintItem(child, dc, xMainCol);
            if (child->IsExpanded() && child->HasChildren())
                stack.push_back({child, firstInBand(child)});
            continue;
        }
        if (!(hiddenRoot && branch.item == root))
            PaintChildLine(branch.item, dc, xMainCol, top, bottom);
        stack.pop_back();
    }
}

// The row of one placed item: background, cells, connector and button.
void xxTreeListMainWindow::PaintItem(xxTreeListItem* item, wxDC& dc, int xMainCol)
{
    xxTreeListHeaderWindow* header = Header();
    const int x = item->m_x;
    const int h = RowHeight(item);
    const int top = item->m_y;
    const int mid = top + h / 2;
    const wxRect rowRect(dc.LogicalToDeviceX(0), dc.LogicalToDeviceY(top), kRowClipHeight, h);
    if (!IsExposed(rowRect))
        return;
    if (HasFlag(wxTR_ROW_LINES)) {
        const int totalWidth = header->GetTotalWidth();
        dc.SetPen(GridPen());
        dc.DrawLine(0, top, totalWidth, top);
        dc.DrawLine(0, top + h, totalWidth, top + h);
    }
    PaintRow(item, dc);

    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(m_dottedPen);
    wxDCClipper clip(dc, xMainCol, top, header->GetColumnWidth(m_mainColumn), kRowClipHeight);
    if (!HasFlag(wxTR_NO_LINES)) {
        const int x2 = std::max(x - static_cast<int>(m_indent), xMainCol + 2);
        const int x3 = x + (m_buttonWidth - m_halfButtonWidth);
        if (HasButtons()) {
            if (item->HasButton()) {
                dc.DrawLine(x2, mid, x - m_halfButtonWidth, mid);
                dc.DrawLine(x3, mid, x3 + kLinesAtRootIndent, mid);
            } else {
                dc.DrawLine(x2, mid, x3 + kLinesAtRootIndent, mid);
            }
        } else {
            dc.DrawLine(x2, mid, x - static_cast<int>(m_indent) / 2, mid);
        }
    }
    if (item->HasButton() && HasButtons())
        PaintButton(item, dc, x, mid);
}

// The vertical connector of an expanded item, from below its own row (half
// an image, or half a row, below its middle) to its last child's middle.
// Only the part inside the band [top, bottom] is drawn: a dotted line over a
// hundred thousand rows costs its whole length even where it is clipped.
void xxTreeListMainWindow::PaintChildLine(xxTreeListItem* item, wxDC& dc, int xMainCol, int top,
                                          int bottom)
{
    if (HasFlag(wxTR_NO_LINES) || !item->HasChildren())
        return;
    // Lines of deep levels lie right of the main column: clipped anyway.
    const int columnWidth = Header()->GetColumnWidth(m_mainColumn);
    if (item->m_x < xMainCol || item->m_x >= xMainCol + columnWidth)
        return;
    const int h = RowHeight(item);
    const int mid = item->m_y + h / 2;
    int from = m_imageWidth > 0 ? mid + m_halfImageHeight : mid + h / 2;
    int to = std::min(item->LastChild()->m_y + h / 2, bottom + 2);
    if (from < top - 2)
        from += (top - 2 - from) & ~1;  // an even step keeps the dots in place
    if (from >= to)
        return;
    // Clipped to the band, not to a fixed height below the item: the line
    // of a long list reaches far below its parent's row.
    wxDCClipper clip(dc, xMainCol, std::max(item->m_y, top - 2), columnWidth,
                     bottom + 4 - std::max(item->m_y, top - 2));
    dc.SetPen(m_dottedPen);
    dc.DrawLine(item->m_x, from, item->m_x, to);
}

wxPen xxTreeListMainWindow::GridPen() const
{
    return GetBackgroundColour() == *wxWHITE
               ? wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT))
               : *wxWHITE_PEN;
}

void xxTreeListMainWindow::PaintRow(xxTreeListItem* item, wxDC& dc)
{
    xxTreeListHeaderWindow* header = Header();
    const wxColour rowText = GetItemTextColour(item->GetId());
    const wxColour rowBack = GetItemBackgroundColour(item->GetId());
    const wxColour highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const int totalWidth = header->GetTotalWidth();
    const int totalHeight = RowHeight(item);
    const int rowOffset = HasFlag(wxTR_ROW_LINES) ? 1 : 0;
    const bool fullRow = HasFlag(wxTR_FULL_ROW_HIGHLIGHT);
    const bool focused = m_hasFocus && !m_dragging;

    wxDCClipper rowClip(dc, 0, item->m_y, totalWidth, totalHeight);

    int textWidth = 0, textHeight = 0;
    const wxString mainText =
        VisiblePart(GetItemText(item->GetId(), m_mainColumn), header->GetColumnWidth(m_mainColumn));
    dc.GetTextExtent(mainText.empty() ? wxString(wxT("M")) : mainText, &textWidth, &textHeight);

    dc.SetBrush(wxBrush(rowBack));
    dc.SetPen(*wxTRANSPARENT_PEN);
    wxColour textColour = rowText;
    if (fullRow) {
        if (item->IsSelected()) {
            if (focused) {
                dc.SetBrush(m_highlightBrush);
                dc.SetPen(*wxBLACK_PEN);
            } else {
                dc.SetBrush(m_unfocusedHighlightBrush);
                dc.SetPen(*wxTRANSPARENT_PEN);
            }
            textColour = highlightText;
        } else if (item == m_currentItem) {
            dc.SetPen(m_hasFocus ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);
        }
        dc.DrawRectangle(0, item->m_y + rowOffset, totalWidth, totalHeight - rowOffset);
    }

    const int textOffset = totalHeight > textHeight ? (totalHeight - textHeight) / 2 : 0;
    const int imageOffset = totalHeight > m_imageHeight ? (totalHeight - m_imageHeight) / 2 : 0;

    int xColStart = 0;
    for (int i = 0; i < header->GetColumnCount(); ++i) {
        const xxTreeListColumnInfo& column = header->GetColumn(i);
        const int colWidth = column.GetWidth();
        if (!column.IsShown() || colWidth <= 0)
            continue;
        wxDCClipper cellClip(dc, xColStart, item->m_y, colWidth, totalHeight);

        const wxFont font = CellFont(item, i);
        dc.SetFont(font);
        const wxColour cellText = GetItemTextColour(item->GetId(), i);
        const wxColour cellBack = GetItemBackgroundColour(item->GetId(), i);

        int x;
        int image;
        if (i == m_mainColumn) {
            x = item->m_x + kMargin;
            if (HasButtons())
                x += m_buttonWidth - m_halfButtonWidth + kLinesAtRootIndent;
            else
                x -= m_indent / 2;
            image = m_imageListNormal ? item->GetCurrentImage() : -1;
        } else {
            x = xColStart + kMargin;
            const xxTreeListItemCellAttr* cell = item->FindCell(i);
            image = cell ? cell->m_image : -1;
        }
        const int imageSpace = image != -1 ? m_imageWidth + kMargin : 0;
        const wxString text = VisiblePart(GetItemText(item->GetId(), i), colWidth);
        int cellTextWidth = 0, cellTextHeight = 0;
        dc.GetTextExtent(text, &cellTextWidth, &cellTextHeight);

        x = AlignedX(x, xColStart, colWidth, column.GetAlignment(), imageSpace + cellTextWidth);
        const int textX = x + imageSpace;
        if (i == m_mainColumn)
            item->m_textX = textX;

        if (!fullRow) {
            const bool cursor = item == m_currentItem && i == m_currentColumn && focused;
            if (item->IsSelected() && i == m_mainColumn) {
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(cellBack));
                dc.DrawRectangle(xColStart, item->m_y + rowOffset, colWidth,
                                 totalHeight - rowOffset);
                dc.SetPen(cursor ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);
                dc.SetBrush(focused ? m_highlightBrush : m_unfocusedHighlightBrush);
                textColour = highlightText;
                dc.DrawRectangle(textX, item->m_y + rowOffset, cellTextWidth,
                                 totalHeight - rowOffset);
            } else {
                dc.SetPen(cursor && i != m_mainColumn ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(cellBack));
                textColour = cellText;
                dc.DrawRectangle(xColStart, item->m_y + rowOffset, colWidth,
                                 totalHeight - rowOffset);
                if (cursor && i == m_mainColumn) {
                    dc.SetPen(*wxBLACK_PEN);
                    dc.SetBrush(*wxTRANSPARENT_BRUSH);
                    dc.DrawRectangle(textX, item->m_y + rowOffset, cellTextWidth,
                                     totalHeight - rowOffset);
                }
            }
        }

        if (HasFlag(xxTR_COLUMN_LINES)) {
            dc.SetPen(GridPen());
            dc.DrawLine(xColStart + colWidth - 1, item->m_y, xColStart + colWidth - 1,
                        item->m_y + totalHeight);
        }

        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        if (image != -1 && m_imageListNormal && image < m_imageListNormal->GetImageCount())
            m_imageListNormal->Draw(image, dc, x, item->m_y + imageOffset,
                                    wxIMAGELIST_DRAW_TRANSPARENT);
        dc.SetTextForeground(textColour);
        dc.DrawText(text, textX, item->m_y + textOffset);
        xColStart += colWidth;
    }
    dc.SetFont(m_normalFont);
}
