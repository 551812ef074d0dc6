#pragma once
// The scrolled window below the column header of the tree-list control: it
// holds the tree of items, lays the rows out at idle time, paints them, and
// handles the mouse, the keyboard, selection, expansion and in-place editing.
// Everything it reports goes to the control's own event handler. Its source
// is split by concern: xxTreeListMainWindow.cpp (set-up, scrolling) and the
// Items, Attributes, Layout, Paint, Input and Edit files beside it.
#include "xxTreeListDefs.h"
#include "xxTreeListItem.h"

#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>
#include <wx/treebase.h>
#include <wx/validate.h>

#include <functional>
#include <memory>

class wxImageList;
class wxEditTextCtrl;
class xxTreeListCtrl;
class xxTreeListHeaderWindow;
class xxTreeListRenameTimer;

class xxTreeListMainWindow : public wxScrolledCanvas
{
public:
    // Milliseconds; the type-ahead search asks it whether 500 ms have passed.
    using Clock = std::function<wxLongLong()>;

    xxTreeListMainWindow();
    xxTreeListMainWindow(xxTreeListCtrl* parent, wxWindowID id = -1,
                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                         long style = 0, const wxValidator& validator = wxDefaultValidator,
                         const wxString& name = wxT("xxtreelistmainwindow"));
    ~xxTreeListMainWindow() override;
    bool Create(xxTreeListCtrl* parent, wxWindowID id = -1, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = wxT("xxtreelistmainwindow"));

    // ---- appearance
    bool SetFont(const wxFont& font) override;
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    void SetWindowStyleFlag(long style) override;
    unsigned int GetIndent() const { return m_indent; }
    void SetIndent(unsigned int indent);
    unsigned int GetLineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(unsigned int spacing);
    wxImageList* GetImageList() const { return m_imageListNormal; }
    wxImageList* GetStateImageList() const { return m_imageListState; }
    wxImageList* GetButtonsImageList() const { return m_imageListButtons; }
    void SetImageList(wxImageList* list);
    void SetStateImageList(wxImageList* list);
    void SetButtonsImageList(wxImageList* list);
    void AssignImageList(wxImageList* list);
    void AssignStateImageList(wxImageList* list);
    void AssignButtonsImageList(wxImageList* list);
    int GetLineHeight() const { return m_lineHeight; }

    // ---- items
    wxTreeItemId AddRoot(const wxString& text, int image = -1, int selectedImage = -1,
                         wxTreeItemData* data = nullptr);
    wxTreeItemId InsertItem(const wxTreeItemId& parent, size_t before, const wxString& text,
                            int image = -1, int selectedImage = -1, wxTreeItemData* data = nullptr);
    wxTreeItemId InsertItem(const wxTreeItemId& parent, const wxTreeItemId& previous,
                            const wxString& text, int image = -1, int selectedImage = -1,
                            wxTreeItemData* data = nullptr);
    wxTreeItemId AppendItem(const wxTreeItemId& parent, const wxString& text, int image = -1,
                            int selectedImage = -1, wxTreeItemData* data = nullptr);
    wxTreeItemId PrependItem(const wxTreeItemId& parent, const wxString& text, int image = -1,
                             int selectedImage = -1, wxTreeItemData* data = nullptr);
    void Delete(const wxTreeItemId& item);
    void DeleteChildren(const wxTreeItemId& item);
    void DeleteRoot();
    void CollapseAndReset(const wxTreeItemId& item);

    // ---- navigation
    wxTreeItemId GetRootItem() const;
    wxTreeItemId GetItemParent(const wxTreeItemId& item) const;
    wxTreeItemId GetFirstChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const;
    wxTreeItemId GetNextChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const;
    wxTreeItemId GetPrevChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const;
    wxTreeItemId GetLastChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const;
    wxTreeItemId GetNextSibling(const wxTreeItemId& item) const;
    wxTreeItemId GetPrevSibling(const wxTreeItemId& item) const;
    wxTreeItemId GetNext(const wxTreeItemId& item) const;
    wxTreeItemId GetPrev(const wxTreeItemId& item) const;
    wxTreeItemId GetFirstExpandedItem() const;
    wxTreeItemId GetNextExpanded(const wxTreeItemId& item) const;
    wxTreeItemId GetPrevExpanded(const wxTreeItemId& item) const;
    wxTreeItemId GetFirstVisible(bool fullRow = false, bool within = true) const;
    wxTreeItemId GetNextVisible(const wxTreeItemId& item, bool fullRow = false,
                                bool within = true) const;
    wxTreeItemId GetPrevVisible(const wxTreeItemId& item, bool fullRow = false,
                                bool within = true) const;
    wxTreeItemId GetLastVisible(bool fullRow = false, bool within = true) const;

    // ---- queries
    bool IsVisible(const wxTreeItemId& item, bool fullRow = false, bool within = true) const;
    bool HasChildren(const wxTreeItemId& item) const;
    void SetItemHasChildren(const wxTreeItemId& item, bool has = true);
    bool IsExpanded(const wxTreeItemId& item) const;
    bool IsSelected(const wxTreeItemId& item) const;
    size_t GetChildrenCount(const wxTreeItemId& item, bool recursively = true) const;
    size_t GetCount() const;
    wxTreeItemId GetSelection() const { return wxTreeItemId(m_selectedItem); }
    size_t GetSelections(wxArrayTreeItemIds& array) const;

    // ---- texts and data
    wxString GetItemText(const wxTreeItemId& item, int column) const;
    // The virtual form: the control's OnGetItemText.
    wxString GetItemText(wxTreeItemData* data, int column) const;
    void SetItemText(const wxTreeItemId& item, int column, const wxString& text);
    wxTreeItemData* GetItemData(const wxTreeItemId& item) const;
    void SetItemData(const wxTreeItemId& item, wxTreeItemData* data);
    wxTreeItemData* GetItemData(const wxTreeItemId& item, int column) const;
    void SetItemData(const wxTreeItemId& item, int column, wxTreeItemData* data);

    // ---- search and order
    wxTreeItemId FindItem(const wxTreeItemId& start, int column, const wxString& text, int mode = 0);
    void SortChildren(const wxTreeItemId& item, int column, bool reverseOrder);

    // ---- attributes
    int GetItemImage(const wxTreeItemId& item, int column, wxTreeItemIcon which) const;
    void SetItemImage(const wxTreeItemId& item, int column, int image, wxTreeItemIcon which);
    bool GetItemBold(const wxTreeItemId& item) const;
    bool IsBold(const wxTreeItemId& item, int column) const;
    void SetItemBold(const wxTreeItemId& item, bool bold);
    void SetItemBold(const wxTreeItemId& item, int column, bool bold);
    wxColour GetItemTextColour(const wxTreeItemId& item) const;
    wxColour GetItemTextColour(const wxTreeItemId& item, int column) const;
    wxColour GetItemBackgroundColour(const wxTreeItemId& item) const;
    wxColour GetItemBackgroundColour(const wxTreeItemId& item, int column) const;
    wxFont GetItemFont(const wxTreeItemId& item) const;
    wxFont GetItemFont(const wxTreeItemId& item, int column) const;
    // A negative column sets the row's attribute.
    void SetItemTextColour(const wxTreeItemId& item, int column, const wxColour& colour);
    void SetItemBackgroundColour(const wxTreeItemId& item, int column, const wxColour& colour);
    void SetItemFont(const wxTreeItemId& item, int column, const wxFont& font);

    // ---- tooltips
    void SetToolTipText(const wxString& text);
    void SetItemToolTip(const wxTreeItemId& item, const wxString& text);

    // ---- hit testing
    wxTreeItemId HitTest(const wxPoint& point, int& flags, int& column);
    bool GetBoundingRect(const wxTreeItemId& item, wxRect& rect) const;

    // ---- selection, expansion, scrolling
    bool SelectItem(const wxTreeItemId& item, const wxTreeItemId& last = wxTreeItemId(),
                    bool unselectOthers = true);
    void SelectAll();
    void Unselect();
    void UnselectAll();
    void Expand(const wxTreeItemId& item);
    void ExpandAll(const wxTreeItemId& item);
    void Collapse(const wxTreeItemId& item);
    void Toggle(const wxTreeItemId& item);
    void EnsureVisible(const wxTreeItemId& item);
    void ScrollTo(const wxTreeItemId& item);
    wxTreeItemId GetCurrentItem() const { return wxTreeItemId(m_currentItem); }
    void SetCurrentItem(const wxTreeItemId& item);
    void SetDragItem(const wxTreeItemId& item);
    int GetCurrentColumn() const { return m_currentColumn; }
    int GetMainColumn() const { return m_mainColumn; }
    void SetMainColumn(int column)
    {
        if (column != m_mainColumn) {
            ++m_measureGeneration;
            SetDirty();
        }
        m_mainColumn = column;
    }

    // ---- in-place editing
    void EditLabel(const wxTreeItemId& item, int column);
    void EditCurrentCell();
    void EndEditLabel(bool cancelled);
    void FinishLabelEdit(bool cancelled);
    wxEditTextCtrl* GetEditControl() const { return m_editControl; }
    // The edit control reports here when it goes away.
    void OnEditControlFinished(wxEditTextCtrl* control);
    wxString& EditResultText() { return m_editResult; }

    // ---- layout (used by the header and the control)
    void SetDirty()
    {
        m_dirty = true;
        m_rowsPlaced = false;
    }
    bool IsDirty() const { return m_dirty; }
    void LayoutRows();
    void UpdateScrollbars();
    // Scroll bars and layout after the columns changed.
    void AdjustForColumns();
    int GetScrollOffsetX() const;
    int GetScrollOffsetY() const;
    int RowHeight(const xxTreeListItem* item) const;
    void RefreshRow(xxTreeListItem* item);
    void RefreshSelectedRows();
    int CellWidth(int column, xxTreeListItem* item);
    int GetBestColumnWidth(int column, const wxTreeItemId& parent = wxTreeItemId());
    // Invalidates the strip where the header's resize line is drawn.
    void RefreshResizeLine(int contentX);
    xxTreeListCtrl* GetOwner() const { return m_owner; }
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

    // ---- timing, replaceable for tests
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetRenameDelay(int milliseconds) { m_renameDelay = milliseconds; }
    xxTreeListRenameTimer& GetRenameTimer() { return *m_renameTimer; }
    bool IsFindTimerRunning() const;
    const wxString& GetFindText() const { return m_findText; }

    bool SendEvent(wxEventType type, xxTreeListItem* item = nullptr, wxTreeEvent* event = nullptr);

private:
    class ScrollGate;

    // Held by every operation that sends events while it holds rows: items
    // deleted meanwhile are kept (marked deleted) until the outermost
    // operation ends, so a row read again after an event is never freed
    // memory.
    class EventScope
    {
    public:
        explicit EventScope(xxTreeListMainWindow& window);
        ~EventScope();
        EventScope(const EventScope&) = delete;
        EventScope& operator=(const EventScope&) = delete;

    private:
        xxTreeListMainWindow& m_window;
    };

    void Init();
    xxTreeListHeaderWindow* Header() const;
    bool HasButtons() const;
    void UpdateButtonAndImageSizes();
    void MeasureLineHeight();
    void MeasureItem(xxTreeListItem* item, wxDC& dc);
    // The width of a cell of an item below `ancestors` shown levels.
    int CellWidth(int column, xxTreeListItem* item, int ancestors);
    void RemeasureItem(xxTreeListItem* item);
    int MainColumnStart() const;
    int ItemX(int level, int xMainCol) const;
    int MainTextX(xxTreeListItem* item) const;
    int AlignedX(int x, int colStart, int colWidth, int alignment, int contentWidth) const;
    void LayoutBranch(xxTreeListItem* item, int level, int& y, int xMainCol, wxDC& dc);
    // Lays the rows out now when a change moved them since the last layout.
    void PlaceRows();
    // The width of the scrollable content: the columns' and 2 pixels.
    int ContentWidth() const;
    void SetScrollExtent(int xUnit, int yUnit, int width, int height, int xPos, int yPos);

    wxTreeItemId DoInsertItem(xxTreeListItem* parent, size_t position, const wxString& text,
                              int image, int selectedImage, wxTreeItemData* data);
    // Ends an open in-place edit as cancelled, before rows are taken.
    void EndOpenEdit();
    // Deletes the item with its subtree, children last to first, each
    // announced; stops when a handler deleted the item itself.
    void DeleteSubtree(xxTreeListItem* item);
    void PrepareDeletion(xxTreeListItem* item);
    // Takes a childless, announced item out of the tree.
    void Bury(xxTreeListItem* item);
    xxTreeListItem* FirstTreeItem() const;

    wxFont RowFont(const xxTreeListItem* item) const;
    wxFont CellFont(const xxTreeListItem* item, int column) const;
    void SetRowAttribute(const wxTreeItemId& item, int column,
                         const std::function<void(wxItemAttr&)>& change);
    xxTreeListItem* DoHitTest(const wxPoint& point, int& flags, int& column);
    // The row whose line holds content y, both of its ends included.
    xxTreeListItem* RowAt(int y);
    // The row on whose line a window point right of the last column lies.
    xxTreeListItem* RowBesideColumns(const wxPoint& point);
    // The row whose span [y, y + height) holds content y; rows placed.
    xxTreeListItem* RowContaining(int y) const;
    // Where Page Down (down) or Page Up moves the cursor from `current`.
    xxTreeListItem* PageTarget(xxTreeListItem* current, bool down);

    void UnselectBranch(xxTreeListItem* item);
    bool SelectRunFrom(xxTreeListItem* item, xxTreeListItem* last);
    bool SelectRunAfter(xxTreeListItem* item, xxTreeListItem* last);
    void MakeCurrent(xxTreeListItem* item);
    void ChangeExpansion(xxTreeListItem* item, bool expand);
    // Moves the cursor and the selection off the rows a collapse hid.
    void TakeCursorOutOf(xxTreeListItem* branch);

    void PaintExposed(wxDC& dc, int xMainCol, int top, int bottom);
    void PaintItem(xxTreeListItem* item, wxDC& dc, int xMainCol);
    void PaintChildLine(xxTreeListItem* item, wxDC& dc, int xMainCol, int top, int bottom);
    wxPen GridPen() const;
    void PaintRow(xxTreeListItem* item, wxDC& dc);
    void PaintButton(xxTreeListItem* item, wxDC& dc, int x, int mid);

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void UpdateToolTip(xxTreeListItem* hit);
    void TypeAhead(const wxKeyEvent& event, xxTreeListItem*& newItem);

    xxTreeListCtrl* m_owner = nullptr;
    std::unique_ptr<ScrollGate> m_scrollGate;
    int m_mainColumn = 0;
    wxFont m_normalFont;
    wxFont m_boldFont;
    std::unique_ptr<xxTreeListItem> m_rootItem;
    xxTreeListItem* m_currentItem = nullptr;
    // The fixed end of a Shift range.
    xxTreeListItem* m_anchorItem = nullptr;
    // What GetSelection answers: the row of the last single selection.
    xxTreeListItem* m_selectedItem = nullptr;
    // The column under the mouse at the last hit test.
    int m_currentColumn = -1;
    int m_sortColumn = -1;
    bool m_reverseSort = false;
    int m_buttonWidth = 0, m_halfButtonWidth = 0;
    int m_buttonHeight = 0, m_halfButtonHeight = 0;
    int m_imageWidth = 0, m_halfImageWidth = 0;
    int m_imageHeight = 0, m_halfImageHeight = 0;
    unsigned int m_indent = 16;
    int m_lineHeight = 10;
    // Raised when every row must be measured again (the window's font).
    int m_measureGeneration = 0;
    unsigned int m_lineSpacing = 4;
    wxPen m_dottedPen;
    wxBrush m_highlightBrush;
    wxBrush m_unfocusedHighlightBrush;
    bool m_hasFocus = false;
    bool m_dirty = false;
    // The rows' positions match the tree: cleared with the dirty flag, set
    // by LayoutRows (which may run before the idle time that clears the
    // dirty flag).
    bool m_rowsPlaced = false;
    // Bottom of the last row as last laid out.
    int m_contentHeight = 0;
    bool m_ownsImageListNormal = false;
    bool m_ownsImageListState = false;
    bool m_ownsImageListButtons = false;
    // A left button went down on the row that was current already: its
    // release over an editable cell arms the rename timer.
    bool m_lastClickOnCurrent = false;
    wxImageList* m_imageListNormal = nullptr;
    wxImageList* m_imageListState = nullptr;
    wxImageList* m_imageListButtons = nullptr;
    bool m_dragStarted = false;
    bool m_dragging = false;
    wxPoint m_dragStart;
    xxTreeListItem* m_dragItem = nullptr;
    int m_dragColumn = -1;
    xxTreeListItem* m_editItem = nullptr;
    // Items taken out of the tree while an operation is under way, and how
    // many operations are.
    std::vector<std::unique_ptr<xxTreeListItem>> m_graveyard;
    int m_eventScopes = 0;
    std::unique_ptr<xxTreeListRenameTimer> m_renameTimer;
    int m_renameDelay = 250;
    int m_renameColumn = -1;
    // Where the edit control leaves the edit's final text.
    wxString m_editResult;
    int m_editColumn = -1;
    wxEditTextCtrl* m_editControl = nullptr;
    Clock m_clock;
    wxLongLong m_findDeadline = 0;
    wxString m_findText;
    bool m_itemToolTips = false;
    wxString m_toolTipText;
    xxTreeListItem* m_toolTipItem = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(xxTreeListMainWindow);
    wxDECLARE_EVENT_TABLE();
};
