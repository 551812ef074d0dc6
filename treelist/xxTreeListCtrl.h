/*
 * Wraps two child windows built by Create: a header strip on top, m_headerHeight pixels tall, and
 * the item window below it filling the rest of the client area, both laid out again on every size
 * event. Column calls go to the header window; item, selection and appearance calls go to the item
 * window, mostly as one-line forwarders that take the main column when no column is given. Style,
 * focus, refresh, colours, font and tooltips are split between the two children rather than kept
 * by the control itself. Most forwarders dereference the child pointers unchecked, so the control
 * must be built by Create before any of them is called.
 */
#pragma once
// The tree-list control: a multi-column tree with a column header. It owns
// the header window and the item window and forwards almost every operation
// to one of them. Subclasses supply cell texts (xxTR_VIRTUAL) and the sort
// order through the three virtual operations.
#include "xxTreeListColumnInfo.h"
#include "xxTreeListDefs.h"
#include "xxTreeListHeaderWindow.h"
#include "xxTreeListMainWindow.h"

#include <wx/control.h>
#include <wx/treebase.h>

#include <functional>

class wxToolTip;

// Default window name for both the constructor and Create.
extern const wxChar* xxTreeListCtrlNameStr;

class xxTreeListCtrl : public wxControl
{
public:
    // Leaves both child pointers null, so Create must follow before any forwarding method is used.
    xxTreeListCtrl() = default;
    // Calls Create and ignores its result, so a failed base creation leaves both children null.
    xxTreeListCtrl(wxWindow* parent, wxWindowID id = -1, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE,
                   const wxValidator& validator = wxDefaultValidator,
                   const wxString& name = xxTreeListCtrlNameStr);
    // Empties the tree before the children go, and does nothing when Create never made the item
    // window.
    ~xxTreeListCtrl() override;
    // Strips the scroll bits from the control's own style and the border bits from the item
    // window's, adding wxWANTS_CHARS there. The header is created after the item window, which it
    // is given. Returns false, with no children made, only if the base control cannot be created.
    bool Create(wxWindow* parent, wxWindowID id = -1, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = xxTreeListCtrlNameStr);

    xxTreeListHeaderWindow* GetHeaderWindow() const { return m_header_win; }
    xxTreeListMainWindow* GetMainWindow() const { return m_main_win; }
    // The height starts at 80 percent of the renderer's header button height plus 2. It grows by
    // how much taller the header font's text is than the default GUI font's, and is never below
    // that text height plus 4. For a 25-pixel button, 18-pixel own text and 15-pixel default text:
    // 20 + 2 = 22, plus 3 gives 25, which is above 18 + 4 = 22, so the height is 25.
    int GetHeaderHeight() const { return m_headerHeight; }

    // ---- virtual hooks
    virtual wxString OnGetItemText(wxTreeItemData* item, long column) const;
    // The default orders by the main column's text through wxString::Cmp, a case-sensitive
    // comparison: negative, zero or positive as item1 sorts before, with or after item2.
    virtual int OnCompareItems(const wxTreeItemId& item1, const wxTreeItemId& item2);
    // Same comparison on the given column's text.
    virtual int OnCompareItems(const wxTreeItemId& item1, const wxTreeItemId& item2, int column);

    // ---- toolkit overrides
    long GetWindowStyleFlag() const override;
    // Sets the style on the item window first and then on the control. GetWindowStyleFlag answers
    // the union of both, so bits kept by only one of them still show.
    void SetWindowStyleFlag(long style) override;
    // Sends focus straight to the item window; a focus event reaching the control itself is
    // forwarded here too.
    void SetFocus() override;
    // Refreshes each child instead of the control. A given rectangle is shifted by the child's
    // position, so a rectangle at y = 30 becomes y = 5 in an item window placed 25 pixels down.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // Colours apply to the item window only, and the answer is false when it does not exist.
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    // Sets the header's font and recomputes the header height, laying out again if it changed. The
    // returned value is the item window's answer alone.
    bool SetFont(const wxFont& font) override;

    // ---- columns
    int GetColumnCount() const { return m_header_win->GetColumnCount(); }
    // Appends to the header and lays out the children again; InsertColumn below only inserts.
    void AddColumn(const xxTreeListColumnInfo& info);
    void AddColumn(const wxString& text, int width = 100, int alignment = wxALIGN_LEFT,
                   int image = -1, bool shown = true, bool editable = false);
    void InsertColumn(int before, const wxString& text, int width = 100,
                      int alignment = wxALIGN_LEFT, int image = -1, bool shown = true,
                      bool editable = false);
    void RemoveColumn(int column) { m_header_win->RemoveColumn(column); }
    void SetColumn(int column, const xxTreeListColumnInfo& info) { m_header_win->SetColumn(column, info); }
    // A reference into the header's storage: changes made through it bypass SetColumn, and nothing
    // is refreshed.
    xxTreeListColumnInfo& GetColumn(int column) { return m_header_win->GetColumn(column); }
    // Goes through the header's const overload so that a const control never reaches the mutable
    // one.
    const xxTreeListColumnInfo& GetColumn(int column) const
    {
        return static_cast<const xxTreeListHeaderWindow*>(m_header_win)->GetColumn(column);
    }
    void SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const { return m_header_win->GetColumnWidth(column); }
    // Changes only a valid column's text, but refreshes the header in any case.
    void SetColumnText(int column, const wxString& text);
    wxString GetColumnText(int column) const { return GetColumn(column).GetText(); }
    void SetColumnImage(int column, int image);
    int GetColumnImage(int column) const { return GetColumn(column).GetImage(); }
    void SetColumnAlignment(int column, int alignment);
    int GetColumnAlignment(int column) const { return GetColumn(column).GetAlignment(); }
    // A request to hide the main column is turned into showing it, so the tree column stays
    // visible.
    void SetColumnShown(int column, bool shown = true);
    bool IsColumnShown(int column) const { return GetColumn(column).IsShown(); }
    // Unlike the other column setters, no refresh follows.
    void SetColumnEditable(int column, bool editable = true);
    bool IsColumnEditable(int column) const { return GetColumn(column).IsEditable(); }
    // Columns the header does not hold are ignored, and the main column stays as it was.
    void SetMainColumn(int column);
    // The main column is stored by the item window, not by the header.
    int GetMainColumn() const { return m_main_win->GetMainColumn(); }

    // ---- items
    wxTreeItemId AddRoot(const wxString& text, int image = -1, int selectedImage = -1,
                         wxTreeItemData* data = nullptr)
    {
        return m_main_win->AddRoot(text, image, selectedImage, data);
    }
    wxTreeItemId AppendItem(const wxTreeItemId& parent, const wxString& text, int image = -1,
                            int selectedImage = -1, wxTreeItemData* data = nullptr)
    {
        return m_main_win->AppendItem(parent, text, image, selectedImage, data);
    }
    wxTreeItemId PrependItem(const wxTreeItemId& parent, const wxString& text, int image = -1,
                             int selectedImage = -1, wxTreeItemData* data = nullptr)
    {
        return m_main_win->PrependItem(parent, text, image, selectedImage, data);
    }
    // Two insert forms: by position among the parent's children, or after a given sibling; both
    // are passed through unchanged.
    wxTreeItemId InsertItem(const wxTreeItemId& parent, size_t before, const wxString& text,
                            int image = -1, int selectedImage = -1, wxTreeItemData* data = nullptr)
    {
        return m_main_win->InsertItem(parent, before, text, image, selectedImage, data);
    }
    wxTreeItemId InsertItem(const wxTreeItemId& parent, const wxTreeItemId& previous,
                            const wxString& text, int image = -1, int selectedImage = -1,
                            wxTreeItemData* data = nullptr)
    {
        return m_main_win->InsertItem(parent, previous, text, image, selectedImage, data);
    }
    void Delete(const wxTreeItemId& item) { m_main_win->Delete(item); }
    void DeleteChildren(const wxTreeItemId& item) { m_main_win->DeleteChildren(item); }
    void CollapseAndReset(const wxTreeItemId& item) { m_main_win->CollapseAndReset(item); }
    void DeleteRoot() { m_main_win->DeleteRoot(); }

    // ---- navigation
    wxTreeItemId GetRootItem() const { return m_main_win->GetRootItem(); }
    wxTreeItemId GetItemParent(const wxTreeItemId& item) const { return m_main_win->GetItemParent(item); }
    // The cookie carries the iteration state from this call to GetNextChild or GetPrevChild on the
    // same parent.
    wxTreeItemId GetFirstChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const
    {
        return m_main_win->GetFirstChild(item, cookie);
    }
    wxTreeItemId GetNextChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const
    {
        return m_main_win->GetNextChild(item, cookie);
    }
    wxTreeItemId GetPrevChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const
    {
        return m_main_win->GetPrevChild(item, cookie);
    }
    wxTreeItemId GetLastChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const
    {
        return m_main_win->GetLastChild(item, cookie);
    }
    wxTreeItemId GetNextSibling(const wxTreeItemId& item) const { return m_main_win->GetNextSibling(item); }
    wxTreeItemId GetPrevSibling(const wxTreeItemId& item) const { return m_main_win->GetPrevSibling(item); }
    wxTreeItemId GetNext(const wxTreeItemId& item) const { return m_main_win->GetNext(item); }
    wxTreeItemId GetPrev(const wxTreeItemId& item) const { return m_main_win->GetPrev(item); }
    wxTreeItemId GetFirstExpandedItem() const { return m_main_win->GetFirstExpandedItem(); }
    wxTreeItemId GetNextExpanded(const wxTreeItemId& item) const { return m_main_win->GetNextExpanded(item); }
    wxTreeItemId GetPrevExpanded(const wxTreeItemId& item) const { return m_main_win->GetPrevExpanded(item); }
    // Fixes within to true, so this equals GetFirstVisible with the same fullRow.
    wxTreeItemId GetFirstVisibleItem(bool fullRow = false) const
    {
        return m_main_win->GetFirstVisible(fullRow, true);
    }
    wxTreeItemId GetFirstVisible(bool fullRow = false, bool within = true) const
    {
        return m_main_win->GetFirstVisible(fullRow, within);
    }
    wxTreeItemId GetNextVisible(const wxTreeItemId& item, bool fullRow = false,
                                bool within = true) const
    {
        return m_main_win->GetNextVisible(item, fullRow, within);
    }
    wxTreeItemId GetPrevVisible(const wxTreeItemId& item, bool fullRow = false,
                                bool within = true) const
    {
        return m_main_win->GetPrevVisible(item, fullRow, within);
    }
    wxTreeItemId GetLastVisible(bool fullRow = false, bool within = true) const
    {
        return m_main_win->GetLastVisible(fullRow, within);
    }

    // ---- queries
    bool IsVisible(const wxTreeItemId& item, bool fullRow = false, bool within = true) const
    {
        return m_main_win->IsVisible(item, fullRow, within);
    }
    bool HasChildren(const wxTreeItemId& item) const { return m_main_win->HasChildren(item); }
    void SetItemHasChildren(const wxTreeItemId& item, bool has = true) { m_main_win->SetItemHasChildren(item, has); }
    bool IsExpanded(const wxTreeItemId& item) const { return m_main_win->IsExpanded(item); }
    bool IsSelected(const wxTreeItemId& item) const { return m_main_win->IsSelected(item); }
    size_t GetChildrenCount(const wxTreeItemId& item, bool recursively = true) const
    {
        return m_main_win->GetChildrenCount(item, recursively);
    }
    size_t GetCount() const { return m_main_win->GetCount(); }
    wxTreeItemId GetSelection() const { return m_main_win->GetSelection(); }
    size_t GetSelections(wxArrayTreeItemIds& array) const { return m_main_win->GetSelections(array); }

    // ---- texts and data
    wxString GetItemText(const wxTreeItemId& item) const { return GetItemText(item, GetMainColumn()); }
    // The one-argument forms of the text, image, bold, search and edit calls substitute
    // GetMainColumn, so moving the main column changes which cell they touch.
    wxString GetItemText(const wxTreeItemId& item, int column) const
    {
        return m_main_win->GetItemText(item, column);
    }
    void SetItemText(const wxTreeItemId& item, const wxString& text)
    {
        SetItemText(item, GetMainColumn(), text);
    }
    void SetItemText(const wxTreeItemId& item, int column, const wxString& text)
    {
        m_main_win->SetItemText(item, column, text);
    }
    wxTreeItemData* GetItemData(const wxTreeItemId& item) const { return m_main_win->GetItemData(item); }
    void SetItemData(const wxTreeItemId& item, wxTreeItemData* data) { m_main_win->SetItemData(item, data); }
    wxTreeItemData* GetItemData(const wxTreeItemId& item, int column) const
    {
        return m_main_win->GetItemData(item, column);
    }
    void SetItemData(const wxTreeItemId& item, int column, wxTreeItemData* data)
    {
        m_main_win->SetItemData(item, column, data);
    }

    // ---- search and order
    wxTreeItemId FindItem(const wxTreeItemId& item, int column, const wxString& text, int mode = 0)
    {
        return m_main_win->FindItem(item, column, text, mode);
    }
    // Searches the main column; mode is passed to the item window unchanged.
    wxTreeItemId FindItem(const wxTreeItemId& item, const wxString& text, int mode = 0)
    {
        return FindItem(item, GetMainColumn(), text, mode);
    }
    void SortChildren(const wxTreeItemId& item, int column = -1, bool reverseOrder = false)
    {
        m_main_win->SortChildren(item, column, reverseOrder);
    }

    // ---- attributes
    int GetItemImage(const wxTreeItemId& item, wxTreeItemIcon which = wxTreeItemIcon_Normal) const
    {
        return m_main_win->GetItemImage(item, GetMainColumn(), which);
    }
    // The column form always asks for the normal image, not another icon state.
    int GetItemImage(const wxTreeItemId& item, int column) const
    {
        return m_main_win->GetItemImage(item, column, wxTreeItemIcon_Normal);
    }
    void SetItemImage(const wxTreeItemId& item, int image, wxTreeItemIcon which = wxTreeItemIcon_Normal)
    {
        m_main_win->SetItemImage(item, GetMainColumn(), image, which);
    }
    void SetItemImage(const wxTreeItemId& item, int column, int image)
    {
        m_main_win->SetItemImage(item, column, image, wxTreeItemIcon_Normal);
    }
    void SetItemBold(const wxTreeItemId& item, bool bold = true) { m_main_win->SetItemBold(item, bold); }
    void SetItemBold(const wxTreeItemId& item, int column, bool bold = true)
    {
        m_main_win->SetItemBold(item, column, bold);
    }
    bool GetItemBold(const wxTreeItemId& item) const { return m_main_win->GetItemBold(item); }
    bool GetItemBold(const wxTreeItemId& item, int column) const { return IsBold(item, column); }
    bool IsBold(const wxTreeItemId& item) const { return IsBold(item, GetMainColumn()); }
    bool IsBold(const wxTreeItemId& item, int column) const { return m_main_win->IsBold(item, column); }
    // The single-item form passes column -1 to the item window. The column form below never
    // forwards that value, because it drops negative columns silently.
    void SetItemTextColour(const wxTreeItemId& item, const wxColour& colour)
    {
        m_main_win->SetItemTextColour(item, -1, colour);
    }
    void SetItemTextColour(const wxTreeItemId& item, int column, const wxColour& colour)
    {
        if (column >= 0)
            m_main_win->SetItemTextColour(item, column, colour);
    }
    wxColour GetItemTextColour(const wxTreeItemId& item) const { return m_main_win->GetItemTextColour(item); }
    wxColour GetItemTextColour(const wxTreeItemId& item, int column) const
    {
        return m_main_win->GetItemTextColour(item, column);
    }
    // Same split as the text colour: -1 from the short form, and negative columns dropped by the
    // column form.
    void SetItemBackgroundColour(const wxTreeItemId& item, const wxColour& colour)
    {
        m_main_win->SetItemBackgroundColour(item, -1, colour);
    }
    void SetItemBackgroundColour(const wxTreeItemId& item, int column, const wxColour& colour)
    {
        if (column >= 0)
            m_main_win->SetItemBackgroundColour(item, column, colour);
    }
    wxColour GetItemBackgroundColour(const wxTreeItemId& item) const
    {
        return m_main_win->GetItemBackgroundColour(item);
    }
    wxColour GetItemBackgroundColour(const wxTreeItemId& item, int column) const
    {
        return m_main_win->GetItemBackgroundColour(item, column);
    }
    void SetItemFont(const wxTreeItemId& item, const wxFont& font) { m_main_win->SetItemFont(item, -1, font); }
    void SetItemFont(const wxTreeItemId& item, int column, const wxFont& font)
    {
        if (column >= 0)
            m_main_win->SetItemFont(item, column, font);
    }
    wxFont GetItemFont(const wxTreeItemId& item) const { return m_main_win->GetItemFont(item); }
    wxFont GetItemFont(const wxTreeItemId& item, int column) const
    {
        return m_main_win->GetItemFont(item, column);
    }

    // ---- tooltips
    void SetItemToolTip(const wxTreeItemId& item, const wxString& text)
    {
        m_main_win->SetItemToolTip(item, text);
    }

    // ---- hit testing
    wxTreeItemId HitTest(const wxPoint& point)
    {
        // flags and column start at 0 and are discarded, so this overload yields only the item.
        int flags = 0, column = 0;
        return HitTest(point, flags, column);
    }
    wxTreeItemId HitTest(const wxPoint& point, int& flags)
    {
        int column = 0;
        return HitTest(point, flags, column);
    }
    // point is in the control's client coordinates and is moved into the item window's through
    // screen coordinates. With a 25-pixel header, (10, 30) becomes (10, 5). flags and column are
    // filled by the item window.
    wxTreeItemId HitTest(const wxPoint& point, int& flags, int& column);
    // textOnly is ignored, so the item window's rectangle is returned either way.
    bool GetBoundingRect(const wxTreeItemId& item, wxRect& rect, bool textOnly = false) const;

    // ---- selection, expansion, scrolling
    bool SelectItem(const wxTreeItemId& item, const wxTreeItemId& last = wxTreeItemId(),
                    bool unselectOthers = true)
    {
        // By default only item ends up selected: last is empty and unselectOthers is true.
        return m_main_win->SelectItem(item, last, unselectOthers);
    }
    void SelectAll() { m_main_win->SelectAll(); }
    void Unselect() { m_main_win->Unselect(); }
    void UnselectAll() { m_main_win->UnselectAll(); }
    void Expand(const wxTreeItemId& item) { m_main_win->Expand(item); }
    void ExpandAll(const wxTreeItemId& item) { m_main_win->ExpandAll(item); }
    void Collapse(const wxTreeItemId& item) { m_main_win->Collapse(item); }
    void Toggle(const wxTreeItemId& item) { m_main_win->Toggle(item); }
    void EnsureVisible(const wxTreeItemId& item) { m_main_win->EnsureVisible(item); }
    void ScrollTo(const wxTreeItemId& item) { m_main_win->ScrollTo(item); }
    wxTreeItemId GetCurrentItem() const { return m_main_win->GetCurrentItem(); }
    void SetCurrentItem(const wxTreeItemId& item) { m_main_win->SetCurrentItem(item); }
    void SetDragItem(const wxTreeItemId& item = wxTreeItemId()) { m_main_win->SetDragItem(item); }

    // ---- in-place editing
    void EditLabel(const wxTreeItemId& item) { EditLabel(item, GetMainColumn()); }
    void EditLabel(const wxTreeItemId& item, int column) { m_main_win->EditLabel(item, column); }
    // The item argument is ignored; the item window receives only discardChanges.
    void EndEditLabel(const wxTreeItemId& item, bool discardChanges = false);

    // ---- appearance
    unsigned int GetIndent() const { return m_main_win->GetIndent(); }
    void SetIndent(unsigned int indent) { m_main_win->SetIndent(indent); }
    unsigned int GetLineSpacing() const { return m_main_win->GetLineSpacing(); }
    void SetLineSpacing(unsigned int spacing) { m_main_win->SetLineSpacing(spacing); }
    wxImageList* GetImageList() const { return m_main_win->GetImageList(); }
    wxImageList* GetStateImageList() const { return m_main_win->GetStateImageList(); }
    wxImageList* GetButtonsImageList() const { return m_main_win->GetButtonsImageList(); }
    void SetImageList(wxImageList* list) { m_main_win->SetImageList(list); }
    void SetStateImageList(wxImageList* list) { m_main_win->SetStateImageList(list); }
    void SetButtonsImageList(wxImageList* list) { m_main_win->SetButtonsImageList(list); }
    // The Set and Assign forms are forwarded separately, so what each does with the list is
    // decided by the item window.
    void AssignImageList(wxImageList* list) { m_main_win->AssignImageList(list); }
    void AssignStateImageList(wxImageList* list) { m_main_win->AssignStateImageList(list); }
    void AssignButtonsImageList(wxImageList* list) { m_main_win->AssignButtonsImageList(list); }

protected:
    // Width is the wider child's and height is the sum of both, so the header's best height adds
    // to the rows'.
    wxSize DoGetBestSize() const override;
    void DoSetToolTipText(const wxString& text) override;
    // The header takes the tip object, and with no header the object is deleted here. The item
    // window gets only its text, which is empty for a null tip.
    void DoSetToolTip(wxToolTip* tip) override;

private:
    // Changes a valid column through SetColumn, so width and layout follow.
    void ChangeColumn(int column, const std::function<void(xxTreeListColumnInfo&)>& change);
    // Only lays out the children again; the item window gets the height left below the header,
    // never below 0.
    void OnSize(wxSizeEvent& event);
    // Bound in Create rather than in the event table.
    void OnSetFocus(wxFocusEvent& event);
    // Places the header at (0, 0) across the full client width, and the item window from y =
    // m_headerHeight down.
    void DoHeaderLayout();
    // Lays out again only when the height changed, and does nothing before the header exists.
    void CalculateAndSetHeaderHeight();

    xxTreeListHeaderWindow* m_header_win = nullptr;
    xxTreeListMainWindow* m_main_win = nullptr;
    int m_headerHeight = 0;

    // Paired with the implementation that names wxControl as the base; the default constructor
    // serves dynamic creation.
    wxDECLARE_DYNAMIC_CLASS(xxTreeListCtrl);
    wxDECLARE_EVENT_TABLE();
};
