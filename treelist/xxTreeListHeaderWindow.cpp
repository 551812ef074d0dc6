/*
 * Keeps the control's column records and their running total width, paints them as native header
 * buttons and turns mouse input into hot tracking, column resizing and list events sent to the
 * parent control. Every change to the columns updates the total and tells the owning item window,
 * which lays the rows out again. Drawing and hit testing work in content coordinates: paint shifts
 * the device origin and the mouse handler adds the item window's horizontal scroll offset, so the
 * titles scroll with the rows. A resize runs from a left press on a border, through captured mouse
 * moves that move m_currentX, to the release that sets the width to m_currentX minus the column's
 * left edge m_minX.
 */
#include "xxTreeListHeaderWindow.h"

#include "xxTreeListCtrl.h"
#include "xxTreeListMainWindow.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listbase.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// A border counts as hit this many pixels either side of it.
constexpr int kBorderTolerance = 2;
// A dragged border never comes closer to the column's left edge.
constexpr int kMinDragWidth = 7;
// The resize line stops this far from the header's right edge.
constexpr int kRightLimit = 6;
}

wxIMPLEMENT_DYNAMIC_CLASS(xxTreeListHeaderWindow, wxWindow);

wxBEGIN_EVENT_TABLE(xxTreeListHeaderWindow, wxWindow)
    EVT_PAINT(xxTreeListHeaderWindow::OnPaint)
    EVT_ERASE_BACKGROUND(xxTreeListHeaderWindow::OnEraseBackground)
    EVT_MOUSE_EVENTS(xxTreeListHeaderWindow::OnMouse)
    EVT_SET_FOCUS(xxTreeListHeaderWindow::OnSetFocus)
    EVT_MOUSE_CAPTURE_LOST(xxTreeListHeaderWindow::OnCaptureLost)
wxEND_EVENT_TABLE()

xxTreeListHeaderWindow::xxTreeListHeaderWindow()
{
    Init();
}

xxTreeListHeaderWindow::xxTreeListHeaderWindow(wxWindow* parent, wxWindowID id,
                                               xxTreeListMainWindow* owner, const wxPoint& pos,
                                               const wxSize& size, long style,
                                               const wxString& name)
{
    Init();
    Create(parent, id, owner, pos, size, style, name);
}

void xxTreeListHeaderWindow::Init()
{
    m_currentCursor = nullptr;
    m_isDragging = false;
    m_column = -1;
    m_total_col_width = 0;
    m_hotTrackCol = -1;
}

bool xxTreeListHeaderWindow::Create(wxWindow* parent, wxWindowID id, xxTreeListMainWindow* owner,
                                    const wxPoint& pos, const wxSize& size, long style,
                                    const wxString& name)
{
    // Set before the window exists, as wxWidgets asks for this style; OnPaint's
    // wxAutoBufferedPaintDC relies on it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, id, pos, size, style, name))
        return false;
    m_owner = owner;
    m_resizeCursor = wxCursor(wxCURSOR_SIZEWE);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    return true;
}

// ---- columns ---------------------------------------------------------------

xxTreeListColumnInfo& xxTreeListHeaderWindow::GetColumn(int column)
{
    if (IsValidColumn(column))
        return m_columns[column];
    // Reset on every call, so edits a caller made through an earlier invalid index never show up.
    // All invalid indices share this one record.
    m_scratchColumn = xxTreeListColumnInfo::Default();
    return m_scratchColumn;
}

const xxTreeListColumnInfo& xxTreeListHeaderWindow::GetColumn(int column) const
{
    // The const overload has no scratch copy and hands out the shared default record itself.
    return IsValidColumn(column) ? m_columns[column] : xxTreeListColumnInfo::Default();
}

int xxTreeListHeaderWindow::GetColumnWidth(int column) const
{
    return IsValidColumn(column) ? m_columns[column].GetWidth() : -1;
}

void xxTreeListHeaderWindow::AdjustOwner()
{
    if (m_owner)
        m_owner->AdjustForColumns();
}

void xxTreeListHeaderWindow::AddColumn(const xxTreeListColumnInfo& info)
{
    m_columns.push_back(info);
    // The total counts every column, shown or hidden, while ColumnStart and ColumnAt skip hidden
    // ones.
    m_total_col_width += info.GetWidth();
    AdjustOwner();
}

void xxTreeListHeaderWindow::InsertColumn(int before, const xxTreeListColumnInfo& info)
{
    // `before` must name an existing column; any other index changes nothing and only repaints.
    if (IsValidColumn(before)) {
        m_columns.insert(m_columns.begin() + before, info);
        m_total_col_width += info.GetWidth();
        AdjustOwner();
    }
    Refresh();
}

void xxTreeListHeaderWindow::RemoveColumn(int column)
{
    if (IsValidColumn(column)) {
        m_total_col_width -= m_columns[column].GetWidth();
        m_columns.erase(m_columns.begin() + column);
        AdjustOwner();
    }
    Refresh();
}

void xxTreeListHeaderWindow::SetColumn(int column, const xxTreeListColumnInfo& info)
{
    if (IsValidColumn(column)) {
        const int oldWidth = m_columns[column].GetWidth();
        // Skips self-assignment when `info` is the stored record itself, for example one obtained
        // from the non-const GetColumn.
        if (&m_columns[column] != &info)
            m_columns[column] = info;
        if (info.GetWidth() != oldWidth) {
            // Only the difference is applied: 80 to 120 adds 40 to the total.
            m_total_col_width += info.GetWidth() - oldWidth;
            if (m_owner)
                m_owner->UpdateScrollbars();
        }
        if (m_owner)
            m_owner->SetDirty();
    }
    Refresh();
}

void xxTreeListHeaderWindow::SetColumnWidth(int column, int width)
{
    if (!IsValidColumn(column))
        return;
    // The difference is taken before the new width is stored; 120 to 90 takes 30 off the total.
    m_total_col_width += width - m_columns[column].GetWidth();
    m_columns[column].SetWidth(width);
    AdjustOwner();
}

int xxTreeListHeaderWindow::ColumnStart(int column) const
{
    int x = 0;
    // Bounded by the count as well, so an index past the end gives the width of all shown columns.
    for (int i = 0; i < column && i < GetColumnCount(); ++i)
        if (m_columns[i].IsShown())
            x += m_columns[i].GetWidth();
    return x;
}

int xxTreeListHeaderWindow::ColumnAt(int x) const
{
    int edge = 0;
    for (int i = 0; i < GetColumnCount(); ++i) {
        if (!m_columns[i].IsShown())
            continue;
        edge += m_columns[i].GetWidth();
        // A column spans [left, right): with widths 50 and 30, x 49 gives 0, x 50 gives 1, x 80
        // gives -1, and any negative x gives the first shown column.
        if (edge > x)
            return i;
    }
    return -1;
}

// ---- painting --------------------------------------------------------------

int xxTreeListHeaderWindow::ScrollOffset() const
{
    return m_owner ? m_owner->GetScrollOffsetX() : 0;
}

void xxTreeListHeaderWindow::OnPaint(wxPaintEvent& WXUNUSED(event))
{
    wxAutoBufferedPaintDC dc(this);
    const int offset = ScrollOffset();
    // Remembered for GetPaintedOffset, which reports the offset this picture was drawn with.
    m_paintedOffset = offset;
    dc.SetDeviceOrigin(-offset, 0);

    int w, h;
    GetClientSize(&w, &h);
    // Right edge of the visible area in content coordinates; columns from there on are not drawn.
    w += offset;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (w < 1)
        return;

    wxRendererNative& renderer = wxRendererNative::Get();
    int x = 0;
    for (int i = 0; i < GetColumnCount() && x < w; ++i) {
        const xxTreeListColumnInfo& column = m_columns[i];
        // A column without width takes no space, just as in the rows.
        if (!column.IsShown() || column.GetWidth() <= 0)
            continue;
        wxHeaderButtonParams params = TitleParams(column);
        renderer.DrawHeaderButton(this, dc, wxRect(x, 0, column.GetWidth(), h),
                                  i == m_hotTrackCol ? int(wxCONTROL_CURRENT) : 0,
                                  wxHDR_SORT_ICON_NONE, &params);
        x += column.GetWidth();
    }
    // A plain button fills the strip right of the last column.
    if (x < w)
        renderer.DrawHeaderButton(this, dc, wxRect(x, 0, w - x, h), 0);

    // Drawn here and not on screen (see DrawResizeLine), and never within kRightLimit pixels of
    // the right edge.
    if (m_isDragging && m_currentX < w - kRightLimit) {
        dc.SetPen(wxPen(*wxBLACK, 2));
        dc.DrawLine(m_currentX, 0, m_currentX, h);
    }
}

wxHeaderButtonParams xxTreeListHeaderWindow::TitleParams(const xxTreeListColumnInfo& column) const
{
    wxHeaderButtonParams params;
    params.m_labelText = column.GetText();
    params.m_labelAlignment = column.GetAlignment();
    params.m_labelFont = GetFont();
    params.m_labelColour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    wxImageList* images = m_owner ? m_owner->GetImageList() : nullptr;
    // An image index outside the owner's image list draws no image.
    if (column.GetImage() != -1 && images && column.GetImage() < images->GetImageCount())
        params.m_labelBitmap = images->GetBitmap(column.GetImage());
    return params;
}

int xxTreeListHeaderWindow::TitleWidth(int column)
{
    if (!IsValidColumn(column))
        return 0;
    // The renderer answers the width its title needs when it draws one; it
    // draws here on a scratch bitmap wide enough for any margins it keeps.
    wxHeaderButtonParams params = TitleParams(m_columns[column]);
    int textWidth = 0, textHeight = 0;
    GetTextExtent(params.m_labelText, &textWidth, &textHeight, nullptr, nullptr,
                  &params.m_labelFont);
    const int bitmapWidth = params.m_labelBitmap.IsOk() ? params.m_labelBitmap.GetWidth() : 0;
    // The 200 extra pixels are the room left for the renderer's own margins around text and image.
    const int room = textWidth + bitmapWidth + 200;
    // At least one pixel high, since a bitmap needs a positive size.
    wxBitmap scratch(room, std::max(textHeight, 1));
    wxMemoryDC dc(scratch);
    // The renderer's return value is the width the title needs, not the width of the rectangle
    // passed.
    return wxRendererNative::Get().DrawHeaderButton(this, dc, wxRect(0, 0, room, textHeight), 0,
                                                    wxHDR_SORT_ICON_NONE, &params);
}

// Left empty: OnPaint covers the whole client area, so there is nothing to erase first.
void xxTreeListHeaderWindow::OnEraseBackground(wxEraseEvent& WXUNUSED(event))
{
}

void xxTreeListHeaderWindow::RefreshColumn(int column)
{
    if (!IsValidColumn(column))
        return;
    // Content x to window x; an invalid column, such as -1 for no hot column, refreshes nothing.
    const int x = ColumnStart(column) - ScrollOffset();
    RefreshRect(wxRect(x, 0, m_columns[column].GetWidth(), GetSize().GetHeight()));
}

// The line follows the pointer while a border is dragged. GTK shows nothing
// drawn on the screen, so both windows draw it in their paint handlers; this
// only invalidates the strips where it was and where it goes.
void xxTreeListHeaderWindow::DrawResizeLine()
{
    const int x = m_currentX - ScrollOffset();
    // A 5-pixel strip centred on the line covers the 2-pixel pen; false skips erasing the
    // background.
    RefreshRect(wxRect(x - 2, 0, 5, GetClientSize().GetHeight()), false);
    if (m_owner)
        m_owner->RefreshResizeLine(m_currentX);
}

// ---- mouse -----------------------------------------------------------------

void xxTreeListHeaderWindow::SendListEvent(wxEventType type, const wxPoint& pos)
{
    wxWindow* control = GetParent();
    wxListEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.m_pointDrag = pos;
    // y is taken relative to the header's bottom edge, so points inside the header come out
    // negative; x stays a header window coordinate.
    event.m_pointDrag.y -= GetClientSize().GetHeight();
    event.m_col = m_column;
    control->GetEventHandler()->ProcessEvent(event);
}

void xxTreeListHeaderWindow::OnMouse(wxMouseEvent& event)
{
    // Content x, comparable with column edges.
    const int x = event.GetX() + ScrollOffset();
    const bool noButton = !event.LeftIsDown() && !event.MiddleIsDown() && !event.RightIsDown() &&
                          !event.Aux1IsDown() && !event.Aux2IsDown();

    // Hot tracking: the title under the pointer is drawn highlighted.
    if (event.GetEventType() == wxEVT_MOTION && noButton) {
        const int column = ColumnAt(x);
        if (column != m_hotTrackCol) {
            // Both the new and the old hot column are repainted, so the highlight moves; -1 on
            // either side is ignored.
            RefreshColumn(column);
            RefreshColumn(m_hotTrackCol);
            m_hotTrackCol = column;
        }
    } else if (event.Leaving() && m_hotTrackCol >= 0) {
        RefreshColumn(m_hotTrackCol);
        m_hotTrackCol = -1;
    }

    if (m_isDragging) {
        // The first DrawResizeLine invalidates the line where it was, before m_currentX moves.
        SendListEvent(wxEVT_LIST_COL_DRAGGING, event.GetPosition());
        DrawResizeLine();
        if (event.ButtonUp()) {
            m_isDragging = false;
            if (HasCapture())
                ReleaseMouse();
            // m_minX is the dragged column's left edge: with the column at 100 and the pointer
            // released at 150, the width becomes 50.
            SetColumnWidth(m_column, m_currentX - m_minX);
            Refresh();
            if (m_owner)
                m_owner->Refresh();
            SendListEvent(wxEVT_LIST_COL_END_DRAG, event.GetPosition());
        } else {
            // The clamp keeps at least 7 pixels of width: column at 100, pointer at 103 gives 107.
            m_currentX = wxMax(m_minX + kMinDragWidth, x);
            DrawResizeLine();
        }
        // No hit testing, clicks or cursor changes while a drag is under way.
        return;
    }

    // Which border, or which column, is under the pointer. Without any shown
    // column there is none: a stale column must not be reported.
    m_minX = 0;
    m_column = -1;
    bool hitBorder = false;
    int edge = 0;
    // Each shown column moves m_column to itself and m_minX to its left edge. Past the last border
    // m_column stays at the last shown column, with m_minX at its right edge.
    for (int i = 0; i < GetColumnCount(); ++i) {
        if (!m_columns[i].IsShown())
            continue;
        edge += m_columns[i].GetWidth();
        m_column = i;
        // Tested before `x < edge`, so a border at 180 is hit from x 178 through 182, including
        // the two pixels inside the column.
        if (std::abs(x - edge) <= kBorderTolerance) {
            hitBorder = true;
            break;
        }
        if (x < edge)
            break;
        m_minX = edge;
    }

    if (event.LeftDown() || event.RightUp()) {
        // Any click in the header first ends a running label edit in the item window.
        if (m_owner)
            m_owner->EndEditLabel(true);
        if (event.LeftDown() && hitBorder) {
            m_isDragging = true;
            // Captured so that a release outside the header still ends the drag.
            CaptureMouse();
            m_currentX = x;
            DrawResizeLine();
            SendListEvent(wxEVT_LIST_COL_BEGIN_DRAG, event.GetPosition());
        } else {
            // A right button release reports a right click; a left press off any border reports a
            // click.
            SendListEvent(event.LeftDown() ? wxEVT_LIST_COL_CLICK : wxEVT_LIST_COL_RIGHT_CLICK,
                          event.GetPosition());
        }
    } else if (event.LeftDClick() && hitBorder && m_owner) {
        // On an empty tree the best width is 0; taking it would shrink the
        // column past the point where its border can be grabbed again. A
        // fitted column keeps its whole title in view, also over empty cells.
        const int best = m_owner->GetBestColumnWidth(m_column);
        // A best width under kMinDragWidth leaves the width unchanged; otherwise the column is at
        // least as wide as its title.
        if (best >= kMinDragWidth)
            SetColumnWidth(m_column, std::max(best, TitleWidth(m_column)));
        Refresh();
    } else if (event.GetEventType() == wxEVT_MOTION && noButton) {
        // Nothing is remembered right after creation: the first move onto a
        // border then keeps the cursor the window already has.
        if (hitBorder) {
            if (m_currentCursor == wxSTANDARD_CURSOR)
                SetCursor(m_resizeCursor);
            m_currentCursor = &m_resizeCursor;
        } else {
            if (m_currentCursor != wxSTANDARD_CURSOR)
                SetCursor(*wxSTANDARD_CURSOR);
            m_currentCursor = wxSTANDARD_CURSOR;
        }
    }
}

void xxTreeListHeaderWindow::OnSetFocus(wxFocusEvent& WXUNUSED(event))
{
    // The header never keeps the focus; it passes it on to the item window.
    if (m_owner)
        m_owner->SetFocus();
}

// The drag ends when the capture goes elsewhere, with the width it had.
void xxTreeListHeaderWindow::OnCaptureLost(wxMouseCaptureLostEvent& WXUNUSED(event))
{
    if (m_isDragging) {
        m_isDragging = false;
        // Invalidates the line's strip so the next paint no longer shows it.
        DrawResizeLine();
    }
}
