#pragma once
// The strip of column titles above the rows of the tree-list control. It
// keeps the columns, paints them with the native header renderer, tracks the
// column under the pointer and lets the user resize a column by dragging its
// right border (double-click: fit to the content).
#include "xxTreeListColumnInfo.h"

#include <wx/cursor.h>
#include <wx/renderer.h>
#include <wx/window.h>

#include <vector>

class wxListEvent;
class xxTreeListMainWindow;

class xxTreeListHeaderWindow : public wxWindow
{
public:
    xxTreeListHeaderWindow();
    xxTreeListHeaderWindow(wxWindow* parent, wxWindowID id, xxTreeListMainWindow* owner,
                           const wxPoint& pos = wxDefaultPosition,
                           const wxSize& size = wxDefaultSize, long style = 0,
                           const wxString& name = wxT("xxtreelistctrlcolumntitles"));
    bool Create(wxWindow* parent, wxWindowID id, xxTreeListMainWindow* owner,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0, const wxString& name = wxT("xxtreelistctrlcolumntitles"));

    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    bool IsValidColumn(int column) const { return column >= 0 && column < GetColumnCount(); }
    const std::vector<xxTreeListColumnInfo>& GetColumns() const { return m_columns; }
    int GetTotalWidth() const { return m_total_col_width; }

    // A valid column's record, which the caller may change directly; for an
    // invalid index a fresh copy of the default record, so that nothing a
    // caller writes into it can leak into later answers.
    xxTreeListColumnInfo& GetColumn(int column);
    const xxTreeListColumnInfo& GetColumn(int column) const;
    int GetColumnWidth(int column) const;

    void AddColumn(const xxTreeListColumnInfo& info);
    void InsertColumn(int before, const xxTreeListColumnInfo& info);
    void RemoveColumn(int column);
    void SetColumn(int column, const xxTreeListColumnInfo& info);
    void SetColumnWidth(int column, int width);

    // The width in which the header shows the column's whole title (text
    // and image), as the header renderer answers it.
    int TitleWidth(int column);

    // Sum of the widths of the shown columns left of `column`.
    int ColumnStart(int column) const;
    // The shown column whose cells span content x, -1 when none.
    int ColumnAt(int x) const;

    bool IsDragging() const { return m_isDragging; }
    int GetDragColumn() const { return m_column; }
    // Content x of the resize line while a border is dragged.
    int GetDragPosition() const { return m_currentX; }
    // The horizontal scroll offset of the last paint.
    int GetPaintedOffset() const { return m_paintedOffset; }

private:
    void Init();
    int ScrollOffset() const;
    wxHeaderButtonParams TitleParams(const xxTreeListColumnInfo& column) const;
    void RefreshColumn(int column);
    void AdjustOwner();
    void DrawResizeLine();
    void SendListEvent(wxEventType type, const wxPoint& pos);

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    xxTreeListMainWindow* m_owner = nullptr;
    const wxCursor* m_currentCursor = nullptr;
    wxCursor m_resizeCursor;
    bool m_isDragging = false;
    int m_column = -1;
    int m_currentX = 0;
    int m_minX = 0;
    std::vector<xxTreeListColumnInfo> m_columns;
    int m_total_col_width = 0;
    int m_hotTrackCol = -1;
    int m_paintedOffset = 0;
    xxTreeListColumnInfo m_scratchColumn;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(xxTreeListHeaderWindow);
    wxDECLARE_EVENT_TABLE();
};
