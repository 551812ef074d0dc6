// The item window's tree: creating and deleting rows (with the events that
// deletion sends), walks, visibility, texts and data, search and sorting.

#include "xxTreeListMainWindow.h"

#include "wxEditTextCtrl.h"
#include "xxTreeListCtrl.h"
#include "xxTreeListHeaderWindow.h"
#include "xxTreeListMainWindowShared.h"
#include "xxTreeListRenameTimer.h"
#include "xxTreeListWalks.h"

#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace xxTreeListShared;

namespace
{
// The item window whose children are being sorted; sorting is not reentrant.
xxTreeListMainWindow* s_treeBeingSorted = nullptr;
}

namespace
{
// Builds one empty text per header column and puts the given text into the main column: for 3
// columns and main column 1, "a" gives "", "a", "". A negative column count gives no texts at all.
wxArrayString InitialTexts(int columnCount, int mainColumn, const wxString& text)
{
    wxArrayString texts;
    texts.Add(wxEmptyString, std::max(0, columnCount));
    // With the main column removed there is no place for the text.
    if (mainColumn >= 0 && mainColumn < columnCount)
        texts[mainColumn] = text;
    return texts;
}
}

wxTreeItemId xxTreeListMainWindow::AddRoot(const wxString& text, int image, int selectedImage,
                                           wxTreeItemData* data)
{
    // AddRoot refuses a second root, a missing header and a header with no columns, answering an
    // invalid id in each case.
    xxTreeListHeaderWindow* header = Header();
    if (m_rootItem || !header || header->GetColumnCount() == 0)
        return wxTreeItemId();
    SetDirty();
    m_rootItem = std::make_unique<xxTreeListItem>(
        this, nullptr, InitialTexts(header->GetColumnCount(), m_mainColumn, text), image,
        selectedImage, data);
    // The data object learns the row's id, so the owner can get from the data back to the row.
    if (data)
        data->SetId(m_rootItem->GetId());
    if (HasFlag(wxTR_HIDE_ROOT)) {
        m_rootItem->SetHasPlus(true);
        m_rootItem->SetCollapsed(false);
        MakeCurrent(m_rootItem->FirstChild());
    }
    return m_rootItem->GetId();
}

// Every insert except AddRoot goes through here. It refuses a null parent, so PrependItem needs no
// check of its own. It hands the position to InsertChild unchecked and leaves range checks to the
// callers: InsertItem tests it against the child count, AppendItem passes the count and
// PrependItem passes zero.
wxTreeItemId xxTreeListMainWindow::DoInsertItem(xxTreeListItem* parent, size_t position,
                                                const wxString& text, int image,
                                                int selectedImage, wxTreeItemData* data)
{
    xxTreeListHeaderWindow* header = Header();
    if (!parent || !header)
        return wxTreeItemId();
    SetDirty();
    auto item = std::make_unique<xxTreeListItem>(
        this, parent, InitialTexts(header->GetColumnCount(), m_mainColumn, text), image,
        selectedImage, data);
    // The raw pointer is taken before the move, since the unique_ptr is empty once InsertChild
    // owns the row.
    xxTreeListItem* raw = item.get();
    if (data)
        data->SetId(raw->GetId());
    parent->InsertChild(position, std::move(item));
    return raw->GetId();
}

wxTreeItemId xxTreeListMainWindow::InsertItem(const wxTreeItemId& parentId, size_t before,
                                              const wxString& text, int image, int selectedImage,
                                              wxTreeItemData* data)
{
    xxTreeListItem* parent = Item(parentId);
    // A position equal to the child count appends; anything past it answers an invalid id instead
    // of inserting.
    if (!parent || before > parent->GetChildCount())
        return wxTreeItemId();
    return DoInsertItem(parent, before, text, image, selectedImage, data);
}

wxTreeItemId xxTreeListMainWindow::InsertItem(const wxTreeItemId& parentId,
                                              const wxTreeItemId& previous, const wxString& text,
                                              int image, int selectedImage, wxTreeItemData* data)
{
    xxTreeListItem* parent = Item(parentId);
    if (!parent)
        return wxTreeItemId();
    // The new row goes right after previous, at its index plus one. With previous at index 2, the
    // new row takes index 3 and the later siblings move down.
    const int index = parent->IndexOfChild(Item(previous));
    return DoInsertItem(parent, static_cast<size_t>(index + 1), text, image, selectedImage, data);
}

wxTreeItemId xxTreeListMainWindow::AppendItem(const wxTreeItemId& parentId, const wxString& text,
                                              int image, int selectedImage, wxTreeItemData* data)
{
    xxTreeListItem* parent = Item(parentId);
    if (!parent)
        return wxTreeItemId();
    return DoInsertItem(parent, parent->GetChildCount(), text, image, selectedImage, data);
}

wxTreeItemId xxTreeListMainWindow::PrependItem(const wxTreeItemId& parentId, const wxString& text,
                                               int image, int selectedImage, wxTreeItemData* data)
{
    return DoInsertItem(Item(parentId), 0, text, image, selectedImage, data);
}

// Finishes any open in-place editor before the tree changes under it; each public deletion call
// starts with it.
void xxTreeListMainWindow::EndOpenEdit()
{
    if (m_editControl)
        m_editControl->FinishEdit(true);
}

// The repairs done for an item before its children go: the current item
// moves to its next sibling (none when it was the last), the anchor is
// dropped, and the selection follows the current item.
void xxTreeListMainWindow::PrepareDeletion(xxTreeListItem* item)
{
    // The flag is set before the early return, so DeleteSubtree moves past this stage even for a
    // row a handler already deleted.
    item->m_deletionPrepared = true;
    SetDirty();
    EndOpenEdit();
    if (item->IsDeleted())
        return;
    // A row being dragged ends the drag and gives up the mouse capture.
    if (item == m_dragItem) {
        m_dragStarted = m_dragging = false;
        if (HasCapture())
            ReleaseMouse();
    }
    if (item == m_currentItem) {
        // Moving to the parent first covers a parentless row, which then leaves no current row;
        // with a parent, the next sibling takes over.
        xxTreeListItem* parent = item->GetItemParent();
        MakeCurrent(parent);
        if (parent)
            MakeCurrent(item->NextSibling());
    }
    if (item == m_anchorItem)
        m_anchorItem = nullptr;
    // The selected row's place passes to the new current row, which SelectItem then selects; with
    // no current row left, the id passed is invalid.
    if (item == m_selectedItem) {
        m_selectedItem = m_currentItem;
        SelectItem(wxTreeItemId(m_currentItem), wxTreeItemId(), true);
    }
}

// Last stage of a row's deletion. Every pointer the window keeps to the row is cleared, and the
// row is marked deleted. It is then detached from its parent, or taken from m_rootItem for the
// root. While m_eventScopes is above zero the row is parked in m_graveyard instead of freed, so
// rows still held in DeleteSubtree's path stay readable. Otherwise the row is freed when owned
// goes out of scope.
void xxTreeListMainWindow::Bury(xxTreeListItem* item)
{
    // Whatever a handler pointed at the item since its repairs, the window
    // keeps no pointer to it.
    if (item == m_currentItem)
        m_currentItem = nullptr;
    if (item == m_anchorItem)
        m_anchorItem = nullptr;
    if (item == m_selectedItem)
        m_selectedItem = nullptr;
    if (item == m_editItem)
        m_editItem = nullptr;
    if (item == m_dragItem) {
        m_dragStarted = m_dragging = false;
        m_dragItem = nullptr;
        if (HasCapture())
            ReleaseMouse();
    }
    // The tooltip row is reset to the value that means no tooltip is shown, not to null.
    if (item == m_toolTipItem)
        m_toolTipItem = NoToolTipShown();
    // Marking comes before the detach, so a path entry popped later still sees the row as deleted.
    item->MarkDeleted();
    std::unique_ptr<xxTreeListItem> owned;
    if (xxTreeListItem* parent = item->GetItemParent())
        owned = parent->TakeChild(item);
    else if (item == m_rootItem.get())
        owned = std::move(m_rootItem);
    if (m_eventScopes > 0)
        m_graveyard.push_back(std::move(owned));
}

// Walks the subtree with an explicit path instead of recursion (a chain may
// be a hundred thousand deep). Each item is repaired first, then its
// children go last to first, then it is announced and removed. Handlers run
// inside every step and may delete or add rows anywhere: after each step the
// walk reads the tree again from the path, dropping the rows that are gone.
void xxTreeListMainWindow::DeleteSubtree(xxTreeListItem* top)
{
    // Bury frees nothing while m_eventScopes is above zero; the loop checks IsDeleted on rows held
    // in path, which needs buried rows still allocated.
    EventScope scope(*this);
    SetDirty();
    std::vector<xxTreeListItem*> path{top};
    // The walk ends when the path empties or top itself is gone, whether buried by the walk's last
    // step or deleted by a handler.
    while (!path.empty() && !top->IsDeleted()) {
        // Each pass moves one row by one stage: prepare it, empty it of children, announce it,
        // bury it. For top A with children B and C: A is prepared and C is pushed. C is prepared,
        // announced and buried, then B goes the same way. Finally A is announced and buried, which
        // ends the loop.
        xxTreeListItem* item = path.back();
        if (item->IsDeleted()) {
            path.pop_back();
        } else if (!item->m_deletionPrepared) {
            PrepareDeletion(item);
        } else if (item->HasChildren()) {
            // Taking the last child first removes children from the end of the list. A child that
            // a handler adds after the announcement is still caught here, since this test comes
            // first, and the row is not announced twice.
            path.push_back(item->LastChild());
        } else if (!item->m_deletionAnnounced) {
            item->m_deletionAnnounced = true;
            // SendEvent runs handlers that may change the tree anywhere; nothing is assumed across
            // it, and the next pass reads the row's state again.
            SendEvent(wxEVT_TREE_DELETE_ITEM, item);
        } else {
            Bury(item);
            path.pop_back();
        }
    }
}

void xxTreeListMainWindow::Delete(const wxTreeItemId& id)
{
    EventScope scope(*this);
    EndOpenEdit();
    xxTreeListItem* item = Item(id);
    // The root and any row without a parent are refused here; DeleteRoot removes the root.
    if (!item || item == m_rootItem.get() || !item->GetItemParent())
        return;
    DeleteSubtree(item);
}

void xxTreeListMainWindow::DeleteChildren(const wxTreeItemId& id)
{
    EventScope scope(*this);
    EndOpenEdit();
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    SetDirty();
    // Subtrees go last to first until none is left; a handler that deletes the item itself stops
    // the loop.
    while (!item->IsDeleted() && item->HasChildren())
        DeleteSubtree(item->LastChild());
}

void xxTreeListMainWindow::DeleteRoot()
{
    EventScope scope(*this);
    EndOpenEdit();
    xxTreeListItem* root = m_rootItem.get();
    if (!root)
        return;
    SetDirty();
    // DeleteRoot does the root's repairs itself. There is no parent or sibling for PrepareDeletion
    // to move the current row to, so the current, selected and anchor rows are simply cleared.
    MakeCurrent(nullptr);
    m_selectedItem = nullptr;
    m_anchorItem = nullptr;
    // The root's own repairs are the three lines above.
    root->m_deletionPrepared = true;
    DeleteSubtree(root);
}

void xxTreeListMainWindow::CollapseAndReset(const wxTreeItemId& id)
{
    EventScope scope(*this);
    EndOpenEdit();
    // An id that names no row is ignored before Collapse and DeleteChildren run.
    if (!Item(id))
        return;
    Collapse(id);
    DeleteChildren(id);
}

namespace
{
// A child cookie holds nothing but the child's index, stored in the pointer-sized cookie, so
// walking children needs no allocation.
size_t CookieIndex(wxTreeItemIdValue cookie)
{
    return reinterpret_cast<size_t>(cookie);
}
wxTreeItemIdValue IndexCookie(size_t index)
{
    return reinterpret_cast<wxTreeItemIdValue>(index);
}
}

wxTreeItemId xxTreeListMainWindow::GetRootItem() const
{
    return wxTreeItemId(m_rootItem.get());
}

wxTreeItemId xxTreeListMainWindow::GetItemParent(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return wxTreeItemId(item ? item->GetItemParent() : nullptr);
}

wxTreeItemId xxTreeListMainWindow::GetFirstChild(const wxTreeItemId& id,
                                                 wxTreeItemIdValue& cookie) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxTreeItemId();
    cookie = IndexCookie(0);
    return wxTreeItemId(item->FirstChild());
}

wxTreeItemId xxTreeListMainWindow::GetNextChild(const wxTreeItemId& id,
                                                wxTreeItemIdValue& cookie) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxTreeItemId();
    // The cookie names the child returned last, so the next one is its index plus one. At the end,
    // the cookie is left unchanged and an invalid id is returned.
    const size_t next = CookieIndex(cookie) + 1;
    if (next >= item->GetChildCount())
        return wxTreeItemId();
    cookie = IndexCookie(next);
    return wxTreeItemId(item->ChildAt(next));
}

wxTreeItemId xxTreeListMainWindow::GetPrevChild(const wxTreeItemId& id,
                                                wxTreeItemIdValue& cookie) const
{
    xxTreeListItem* item = Item(id);
    const size_t index = CookieIndex(cookie);
    // Index zero has no previous child, and an index past the count is refused. With three
    // children and a cookie of 2, child 1 is returned and the cookie becomes 1.
    if (!item || index == 0 || index > item->GetChildCount())
        return wxTreeItemId();
    cookie = IndexCookie(index - 1);
    return wxTreeItemId(item->ChildAt(index - 1));
}

wxTreeItemId xxTreeListMainWindow::GetLastChild(const wxTreeItemId& id,
                                                wxTreeItemIdValue& cookie) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxTreeItemId();
    const size_t count = item->GetChildCount();
    // With no children, the cookie is set to zero rather than wrapping below it.
    cookie = IndexCookie(count ? count - 1 : 0);
    return wxTreeItemId(item->LastChild());
}

wxTreeItemId xxTreeListMainWindow::GetNextSibling(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return wxTreeItemId(item ? item->NextSibling() : nullptr);
}

wxTreeItemId xxTreeListMainWindow::GetPrevSibling(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return wxTreeItemId(item ? item->PrevSibling() : nullptr);
}

wxTreeItemId xxTreeListMainWindow::GetNext(const wxTreeItemId& item) const
{
    return wxTreeItemId(xxTreeListWalk::Next(Item(item), false));
}

wxTreeItemId xxTreeListMainWindow::GetPrev(const wxTreeItemId& item) const
{
    return wxTreeItemId(xxTreeListWalk::Prev(Item(item), false));
}

wxTreeItemId xxTreeListMainWindow::GetFirstExpandedItem() const
{
    // The walk starts at the root, so the first row after the root is answered, not the root
    // itself.
    return GetNextExpanded(GetRootItem());
}

wxTreeItemId xxTreeListMainWindow::GetNextExpanded(const wxTreeItemId& item) const
{
    return wxTreeItemId(xxTreeListWalk::Next(Item(item), true));
}

wxTreeItemId xxTreeListMainWindow::GetPrevExpanded(const wxTreeItemId& item) const
{
    return wxTreeItemId(xxTreeListWalk::Prev(Item(item), true));
}

bool xxTreeListMainWindow::IsVisible(const wxTreeItemId& id, bool fullRow, bool within) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return false;
    // Every ancestor up to the root must be expanded. A hidden root ends the climb, since its
    // expansion does not decide what is shown.
    for (xxTreeListItem* p = item->GetItemParent(); p; p = p->GetItemParent()) {
        if (p == m_rootItem.get() && HasFlag(wxTR_HIDE_ROOT))
            break;
        if (!p->IsExpanded())
            return false;
    }
    if (!within)
        return true;
    // Content positions become window positions by taking off the scroll offsets.
    const int left = item->m_x - GetScrollOffsetX();
    const int top = item->m_y - GetScrollOffsetY();
    const int height = RowHeight(item);
    int clientWidth = 0, clientHeight = 0;
    GetClientSize(&clientWidth, &clientHeight);
    // A row with no height never counts as inside the window; unless fullRow is set, neither does
    // a row with no width.
    if (height == 0 || (!fullRow && item->m_width == 0))
        return false;
    // The whole row height must fit: in a window 100 high, a row at 90 that is 20 high ends at 110
    // and fails.
    if (top < 0 || top + height > clientHeight)
        return false;
    // With fullRow only the vertical extent is tested; otherwise the row must also fit between the
    // left and right edges.
    if (!fullRow && (left < 0 || left + item->m_width > clientWidth))
        return false;
    return true;
}

wxTreeItemId xxTreeListMainWindow::GetFirstVisible(bool fullRow, bool within) const
{
    if (!m_rootItem)
        return wxTreeItemId();
    // A shown root that passes is answered itself; otherwise the search continues after the root.
    if (!HasFlag(wxTR_HIDE_ROOT) && IsVisible(GetRootItem(), fullRow, within))
        return GetRootItem();
    return GetNextVisible(GetRootItem(), fullRow, within);
}

// Within the window only the rows between its top and bottom edge can pass.
// With the rows placed they lie in display order, so the walk starts at the
// top edge and stops at the bottom one: the cost is the rows in the window.
wxTreeItemId xxTreeListMainWindow::GetNextVisible(const wxTreeItemId& id, bool fullRow,
                                                  bool within) const
{
    xxTreeListItem* item = xxTreeListWalk::Next(Item(id), true);
    int bottom = std::numeric_limits<int>::max();
    // Row positions are only used once LayoutRows has placed them; before that, the walk goes on
    // from the next row without the jump.
    if (within && m_rowsPlaced && item) {
        const int top = GetScrollOffsetY();
        bottom = top + GetClientSize().GetHeight();
        if (item->m_y < top) {
            // RowContaining may answer a row cut by the top edge; the row after it is the first
            // that can lie wholly inside.
            xxTreeListItem* first = RowContaining(top);
            if (first && first->m_y < top)
                first = xxTreeListWalk::Next(first, true);
            if (!first)
                return wxTreeItemId();
            item = first;
        }
    }
    // Without within, bottom stays at the int maximum and the loop can run to the last shown row.
    for (; item && item->m_y <= bottom; item = xxTreeListWalk::Next(item, true))
        if (IsVisible(item->GetId(), fullRow, within))
            return item->GetId();
    return wxTreeItemId();
}

wxTreeItemId xxTreeListMainWindow::GetPrevVisible(const wxTreeItemId& id, bool fullRow,
                                                  bool within) const
{
    // The walk goes back through all rows, collapsed branches included, and IsVisible drops the
    // hidden ones; the cost is the rows before id.
    for (xxTreeListItem* item = xxTreeListWalk::Prev(Item(id), false); item; item = xxTreeListWalk::Prev(item, false))
        if (IsVisible(item->GetId(), fullRow, within))
            return item->GetId();
    return wxTreeItemId();
}

wxTreeItemId xxTreeListMainWindow::GetLastVisible(bool fullRow, bool within) const
{
    xxTreeListItem* root = m_rootItem.get();
    if (!root)
        return wxTreeItemId();
    // Without `within` every row shown passes: the last one.
    if (!within)
        return wxTreeItemId(xxTreeListWalk::LastShown(root));
    if (m_rowsPlaced) {
        // Backwards from the bottom edge to the top one.
        const int top = GetScrollOffsetY();
        const int bottom = top + GetClientSize().GetHeight();
        // Content shorter than the window has no row at the bottom edge; the walk then starts from
        // the last shown row.
        xxTreeListItem* item = RowContaining(bottom);
        if (!item)
            item = xxTreeListWalk::LastShown(root);
        // The walk runs back only while a row still reaches the top edge, and never tests the
        // root; when nothing passes, the root is answered.
        for (; item && item != root && item->m_y + RowHeight(item) >= top;
             item = xxTreeListWalk::Prev(item, true))
            if (IsVisible(item->GetId(), fullRow, within))
                return wxTreeItemId(item);
        return wxTreeItemId(root);
    }
    // Without placed rows, the walk goes forward over every shown row and keeps the last one that
    // passes.
    xxTreeListItem* result = root;
    for (xxTreeListItem* item = xxTreeListWalk::Next(result, true); item; item = xxTreeListWalk::Next(item, true))
        if (IsVisible(item->GetId(), fullRow, within))
            result = item;
    return wxTreeItemId(result);
}

bool xxTreeListMainWindow::HasChildren(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return item && item->HasButton();
}

void xxTreeListMainWindow::SetItemHasChildren(const wxTreeItemId& id, bool has)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    item->SetHasPlus(has);
    RefreshRow(item);
}

bool xxTreeListMainWindow::IsExpanded(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return item && item->IsExpanded();
}

bool xxTreeListMainWindow::IsSelected(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return item && item->IsSelected();
}

size_t xxTreeListMainWindow::GetChildrenCount(const wxTreeItemId& id, bool recursively) const
{
    xxTreeListItem* item = Item(id);
    return item ? item->CountDescendants(recursively) : 0;
}

size_t xxTreeListMainWindow::GetCount() const
{
    return m_rootItem ? m_rootItem->CountDescendants(true) : 0;
}

size_t xxTreeListMainWindow::GetSelections(wxArrayTreeItemIds& array) const
{
    array.Empty();
    // Next with false enters collapsed branches too, so selected rows hidden inside them are
    // returned as well.
    for (xxTreeListItem* item = m_rootItem.get(); item; item = xxTreeListWalk::Next(item, false))
        if (item->IsSelected())
            array.Add(item->GetId());
    return array.GetCount();
}

wxString xxTreeListMainWindow::GetItemText(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxEmptyString;
    // In virtual mode the stored texts are ignored and the owner's OnGetItemText supplies the text
    // from the row's data.
    if (HasFlag(xxTR_VIRTUAL))
        return GetItemText(item->RowCell().m_data, column);
    return item->GetText(column);
}

wxString xxTreeListMainWindow::GetItemText(wxTreeItemData* data, int column) const
{
    // Without an owner the text is empty.
    return m_owner ? m_owner->OnGetItemText(data, column) : wxString();
}

void xxTreeListMainWindow::SetItemText(const wxTreeItemId& id, int column, const wxString& text)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    // A negative column is never stored. A column past the stored texts but within the header is
    // padded first: with 2 texts and 5 columns, column 3 adds three empty texts and is then set. A
    // column past the header is dropped, but the row is still remeasured.
    wxArrayString& texts = item->Texts();
    bool store = column >= 0;
    if (store && static_cast<size_t>(column) >= texts.GetCount()) {
        xxTreeListHeaderWindow* header = Header();
        const int columns = header ? header->GetColumnCount() : 0;
        if (column >= columns)
            store = false;
        else
            texts.Add(wxEmptyString, columns - texts.GetCount());
    }
    if (store)
        texts[column] = text;
    // ForgetMeasure drops the cached text extent that MeasureItem keeps until the measure
    // generation changes.
    if (column == m_mainColumn)
        item->ForgetMeasure();
    RemeasureItem(item);
}

wxTreeItemData* xxTreeListMainWindow::GetItemData(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    // The row's own data lives in its row cell; the overloads taking a column use per-column
    // cells.
    return item ? item->RowCell().m_data : nullptr;
}

void xxTreeListMainWindow::SetItemData(const wxTreeItemId& id, wxTreeItemData* data)
{
    if (xxTreeListItem* item = Item(id))
        item->RowCell().m_data = data;
}

wxTreeItemData* xxTreeListMainWindow::GetItemData(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    // The getter only looks a cell up with FindCell and answers null when there is none, while the
    // setter goes through Cell.
    xxTreeListItemCellAttr* cell = item ? item->FindCell(column) : nullptr;
    return cell ? cell->m_data : nullptr;
}

void xxTreeListMainWindow::SetItemData(const wxTreeItemId& id, int column, wxTreeItemData* data)
{
    if (xxTreeListItem* item = Item(id))
        item->Cell(column).m_data = data;
}

xxTreeListItem* xxTreeListMainWindow::FirstTreeItem() const
{
    if (!m_rootItem)
        return nullptr;
    // With a hidden root, the first row is the root's first child.
    return HasFlag(wxTR_HIDE_ROOT) ? m_rootItem->FirstChild() : m_rootItem.get();
}

wxTreeItemId xxTreeListMainWindow::FindItem(const wxTreeItemId& startId, int column,
                                            const wxString& text, int mode)
{
    // The step picks the navigation by mode: siblings only, rows visible in the window, or the
    // tree walk, which is limited to expanded rows when xxTL_MODE_NAV_EXPANDED is set.
    auto step = [this, mode](xxTreeListItem* item) -> xxTreeListItem* {
        if (mode & xxTL_MODE_NAV_LEVEL)
            return item->NextSibling();
        if (mode & xxTL_MODE_NAV_VISIBLE)
            return Item(GetNextVisible(item->GetId(), false, true));
        return xxTreeListWalk::Next(item, (mode & xxTL_MODE_NAV_EXPANDED) != 0);
    };
    xxTreeListItem* start = Item(startId);
    // The search begins after start; with no start, or nothing after it, it begins at the first
    // row.
    xxTreeListItem* candidate = start ? step(start) : nullptr;
    if (!candidate)
        candidate = FirstTreeItem();
    // Without a start the search already began at the first row, so no wrap is allowed.
    bool wrapped = !start;
    while (candidate) {
        // Reaching start again ends the search with no match, so start itself is never compared.
        if (candidate == start)
            return wxTreeItemId();
        const wxString itemText = GetItemText(candidate->GetId(), column);
        const bool whole = !(mode & xxTL_MODE_FIND_PARTIAL);
        bool found;
        // For a whole match that ignores case, equal length plus a case-free prefix means
        // equality: "abc" finds "ABC", and with FIND_PARTIAL "ab" finds it too.
        if (mode & xxTL_MODE_FIND_NOCASE)
            found = (!whole || itemText.length() == text.length()) &&
                    StartsWithNoCase(itemText, text);
        else
            found = whole ? itemText == text : itemText.StartsWith(text);
        if (found)
            return candidate->GetId();
        candidate = step(candidate);
        // The end of the walk wraps once to the first row; reaching the end a second time returns
        // an invalid id.
        if (!candidate && !wrapped) {
            wrapped = true;
            candidate = FirstTreeItem();
        }
    }
    return wxTreeItemId();
}

void xxTreeListMainWindow::SortChildren(const wxTreeItemId& id, int column, bool reverseOrder)
{
    xxTreeListItem* item = Item(id);
    // Fewer than two children need no sorting. A sort already running in any window refuses a new
    // one, since s_treeBeingSorted is shared by all windows.
    if (!item || s_treeBeingSorted || item->GetChildCount() < 2)
        return;
    SetDirty();
    s_treeBeingSorted = this;
    // Column and order are kept in members because the comparison reads them from there.
    m_sortColumn = column;
    m_reverseSort = reverseOrder;
    auto compare = [this](const std::unique_ptr<xxTreeListItem>& a,
                          const std::unique_ptr<xxTreeListItem>& b) {
        if (!s_treeBeingSorted || !m_owner)
            return false;
        // Column -1 uses the owner's two-argument comparison and ignores reverseOrder; any other
        // column swaps the arguments to reverse the order.
        if (m_sortColumn == -1)
            return m_owner->OnCompareItems(a->GetId(), b->GetId()) < 0;
        return m_reverseSort ? m_owner->OnCompareItems(b->GetId(), a->GetId(), m_sortColumn) < 0
                                  : m_owner->OnCompareItems(a->GetId(), b->GetId(), m_sortColumn) < 0;
    };
    // A subclass's comparison may be inconsistent; std::sort can then run
    // past the range, a merge sort cannot.
    std::stable_sort(item->GetChildren().begin(), item->GetChildren().end(), compare);
    // Cleared after the sort so the next SortChildren call is accepted.
    s_treeBeingSorted = nullptr;
}
