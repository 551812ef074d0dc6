// The mouse and the keyboard on the item window, selection, expansion and
// the events that report them.

#include "xxTreeListMainWindow.h"

#include "wxEditTextCtrl.h"
#include "xxTreeListCtrl.h"
#include "xxTreeListHeaderWindow.h"
#include "xxTreeListMainWindowShared.h"
#include "xxTreeListRenameTimer.h"

#include <wx/tooltip.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace xxTreeListShared;

bool xxTreeListMainWindow::SendEvent(wxEventType type, xxTreeListItem* item, wxTreeEvent* event)
{
    EventScope scope(*this);
    wxTreeEvent fresh(type, 0);
    if (!event) {
        event = &fresh;
        event->SetInt(m_currentColumn);
    }
    if (!m_owner)
        return false;
    event->SetEventObject(m_owner);
    event->SetId(m_owner->GetId());
    if (item)
        event->SetItem(item->GetId());
    return m_owner->GetEventHandler()->ProcessEvent(*event);
}


void xxTreeListMainWindow::MakeCurrent(xxTreeListItem* item)
{
    xxTreeListItem* old = m_currentItem;
    m_currentItem = item;
    if (old && old != item)
        RefreshRow(old);
}

void xxTreeListMainWindow::SetCurrentItem(const wxTreeItemId& item)
{
    MakeCurrent(Item(item));
}

void xxTreeListMainWindow::SetDragItem(const wxTreeItemId& id)
{
    xxTreeListItem* old = m_dragItem;
    m_dragItem = Item(id);
    RefreshRow(old);
    RefreshRow(m_dragItem);
}

void xxTreeListMainWindow::Unselect()
{
    if (m_selectedItem) {
        m_selectedItem->SetSelected(false);
        RefreshRow(m_selectedItem);
        m_selectedItem = nullptr;
    }
}

void xxTreeListMainWindow::UnselectAll()
{
    if (m_rootItem)
        UnselectBranch(m_rootItem.get());
}

void xxTreeListMainWindow::UnselectBranch(xxTreeListItem* branch)
{
    std::vector<xxTreeListItem*> stack{branch};
    while (!stack.empty()) {
        xxTreeListItem* item = stack.back();
        stack.pop_back();
        if (item->IsSelected()) {
            item->SetSelected(false);
            RefreshRow(item);
            if (item == m_selectedItem)
                m_selectedItem = nullptr;
            if (item != m_currentItem)
                m_lastClickOnCurrent = false;
        }
        for (const auto& child : item->GetChildren())
            stack.push_back(child.get());
    }
}

bool xxTreeListMainWindow::SelectRunFrom(xxTreeListItem* first, xxTreeListItem* last)
{
    std::vector<xxTreeListItem*> stack{first};
    while (!stack.empty()) {
        xxTreeListItem* item = stack.back();
        stack.pop_back();
        item->SetSelected(true);
        RefreshRow(item);
        if (item == last)
            return true;
        if (item->IsExpanded()) {
            const auto& children = item->GetChildren();
            for (auto child = children.end(); child != children.begin();)
                stack.push_back((--child)->get());
        }
    }
    return false;
}

bool xxTreeListMainWindow::SelectRunAfter(xxTreeListItem* item, xxTreeListItem* last)
{
    for (;;) {
        xxTreeListItem* parent = item->GetItemParent();
        if (!parent)
            return SelectRunFrom(item, last);
        const bool open = (parent->HasChildren() && parent->IsExpanded()) ||
                          (parent == m_rootItem.get() && HasFlag(wxTR_HIDE_ROOT));
        if (open) {
            const int index = parent->IndexOfChild(item);
            for (size_t i = static_cast<size_t>(index) + 1; i < parent->GetChildCount(); ++i)
                if (SelectRunFrom(parent->ChildAt(i), last))
                    return true;
        }
        item = parent;
    }
}

bool xxTreeListMainWindow::SelectItem(const wxTreeItemId& itemId, const wxTreeItemId& lastId,
                                      bool unselectOthers)
{
    EventScope scope(*this);
    xxTreeListItem* item = Item(itemId);
    xxTreeListItem* last = Item(lastId);

    wxTreeEvent event(wxEVT_TREE_SEL_CHANGING, 0);
    event.SetInt(m_currentColumn);
    event.SetOldItem(wxTreeItemId(m_currentItem));
    if (Vetoed(SendEvent(wxEVT_NULL, item, &event), event))
        return false;
    // A handler that deleted the row to select leaves nothing to select.
    if (item && item->IsDeleted())
        return false;
    last = Alive(last);
    // Without multiple selection at most one row is selected, and it is the
    // one GetSelection names: a range shrinks to its item, and a row that
    // Space (or any call that keeps the others) selects takes the place of
    // the row selected before. A plain click then always ends with the
    // clicked row selected.
    const bool multiple = HasFlag(wxTR_MULTIPLE);
    if (!multiple)
        last = nullptr;

    bool unselectedAll = false;
    if (unselectOthers) {
        if (multiple) {
            UnselectAll();
            unselectedAll = true;
        } else {
            Unselect();
        }
    }

    if (item && last && item != last) {
        if (!unselectedAll)
            UnselectAll();
        PlaceRows();
        xxTreeListItem* start = item->m_y <= last->m_y ? item : last;
        xxTreeListItem* end = start == item ? last : item;
        if (!SelectRunFrom(start, end))
            SelectRunAfter(start, end);
    } else if (item) {
        if (!multiple && !item->IsSelected())
            Unselect();
        item->SetSelected(!item->IsSelected());
        RefreshRow(item);
        if (unselectOthers || !multiple)
            m_selectedItem = item->IsSelected() ? item : nullptr;
    } else if (!unselectedAll) {
        UnselectAll();
    }

    event.SetEventType(wxEVT_TREE_SEL_CHANGED);
    SendEvent(wxEVT_NULL, nullptr, &event);
    return true;
}

void xxTreeListMainWindow::SelectAll()
{
    if (!HasFlag(wxTR_MULTIPLE) || !m_rootItem)
        return;
    EventScope scope(*this);
    wxTreeEvent event(wxEVT_TREE_SEL_CHANGING, 0);
    event.SetInt(-1);
    event.SetOldItem(wxTreeItemId(m_currentItem));
    if (Vetoed(SendEvent(wxEVT_NULL, m_rootItem.get(), &event), event))
        return;
    // The handler may have replaced the tree: the root is read again.
    if (m_rootItem && m_rootItem->HasChildren()) {
        xxTreeListItem* first = m_rootItem->FirstChild();
        xxTreeListItem* last = m_rootItem->LastChild();
        if (!SelectRunFrom(first, last))
            SelectRunAfter(first, last);
    }
    event.SetEventType(wxEVT_TREE_SEL_CHANGED);
    SendEvent(wxEVT_NULL, nullptr, &event);
}

void xxTreeListMainWindow::Expand(const wxTreeItemId& id)
{
    ChangeExpansion(Item(id), true);
}

void xxTreeListMainWindow::Collapse(const wxTreeItemId& id)
{
    ChangeExpansion(Item(id), false);
}

// Descendants keep their own flags when their parent collapses.
void xxTreeListMainWindow::ChangeExpansion(xxTreeListItem* item, bool expand)
{
    if (!item || !item->HasButton() || item->IsExpanded() == expand)
        return;
    EventScope scope(*this);
    wxTreeEvent event(expand ? wxEVT_TREE_ITEM_EXPANDING : wxEVT_TREE_ITEM_COLLAPSING, 0);
    event.SetInt(m_currentColumn);
    if (Vetoed(SendEvent(wxEVT_NULL, item, &event), event) || item->IsDeleted())
        return;
    item->SetCollapsed(!expand);
    SetDirty();
    if (!expand) {
        TakeCursorOutOf(item);
        if (item->IsDeleted())
            return;
    }
    event.SetEventType(expand ? wxEVT_TREE_ITEM_EXPANDED : wxEVT_TREE_ITEM_COLLAPSED);
    SendEvent(wxEVT_NULL, nullptr, &event);
}

// Rows inside a collapsed branch cannot be seen: a cursor left on one made
// the next key work from a row the user no longer sees, and open the branch
// again to show where it went; a selection left there showed no row
// selected. The collapsed row takes the cursor and the selection instead,
// as in the toolkit's own trees; selected rows elsewhere stay selected.
void xxTreeListMainWindow::TakeCursorOutOf(xxTreeListItem* branch)
{
    auto hidden = [branch](const xxTreeListItem* item) {
        for (const xxTreeListItem* p = item ? item->GetItemParent() : nullptr; p;
             p = p->GetItemParent())
            if (p == branch)
                return true;
        return false;
    };
    bool selectionHidden = false;
    std::vector<xxTreeListItem*> stack;
    for (const auto& child : branch->GetChildren())
        stack.push_back(child.get());
    while (!stack.empty() && !selectionHidden) {
        xxTreeListItem* item = stack.back();
        stack.pop_back();
        selectionHidden = item->IsSelected();
        for (const auto& child : item->GetChildren())
            stack.push_back(child.get());
    }
    if (!selectionHidden && !hidden(m_currentItem))
        return;
    if (hidden(m_anchorItem))
        m_anchorItem = nullptr;

    // A hidden root has no row to take them: then no row is current.
    xxTreeListItem* target =
        HasFlag(wxTR_HIDE_ROOT) && branch == m_rootItem.get() ? nullptr : branch;
    if (selectionHidden || (target && !target->IsSelected())) {
        wxTreeEvent event(wxEVT_TREE_SEL_CHANGING, 0);
        event.SetInt(m_currentColumn);
        event.SetOldItem(wxTreeItemId(m_currentItem));
        const bool vetoed = Vetoed(SendEvent(wxEVT_NULL, target, &event), event);
        if (branch->IsDeleted())
            return;
        // A vetoed change keeps the selection; the cursor leaves the hidden
        // rows all the same.
        if (!vetoed) {
            for (const auto& child : branch->GetChildren())
                UnselectBranch(child.get());
            if (!HasFlag(wxTR_MULTIPLE))
                Unselect();
            if (target) {
                target->SetSelected(true);
                RefreshRow(target);
                if (!HasFlag(wxTR_MULTIPLE))
                    m_selectedItem = target;
            }
            event.SetEventType(wxEVT_TREE_SEL_CHANGED);
            SendEvent(wxEVT_NULL, nullptr, &event);
            if (branch->IsDeleted())
                return;
        }
    }
    MakeCurrent(target);
}

void xxTreeListMainWindow::Toggle(const wxTreeItemId& id)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    if (item->IsExpanded())
        Collapse(id);
    else
        Expand(id);
}

// Pre-order with an explicit stack: a deep chain must not exhaust the call
// stack. Handlers of the expand events may delete rows still on the stack;
// those read as deleted and are passed over.
void xxTreeListMainWindow::ExpandAll(const wxTreeItemId& id)
{
    EventScope scope(*this);
    std::vector<xxTreeListItem*> stack;
    if (xxTreeListItem* item = Item(id))
        stack.push_back(item);
    while (!stack.empty()) {
        xxTreeListItem* item = stack.back();
        stack.pop_back();
        if (item->IsDeleted())
            continue;
        ChangeExpansion(item, true);
        if (item->IsDeleted() || !item->IsExpanded() || !item->HasChildren())
            continue;
        const auto& children = item->GetChildren();
        for (auto child = children.end(); child != children.begin();)
            stack.push_back((--child)->get());
    }
}

void xxTreeListMainWindow::EnsureVisible(const wxTreeItemId& id)
{
    EventScope scope(*this);
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    std::vector<xxTreeListItem*> ancestors;
    for (xxTreeListItem* p = item->GetItemParent(); p; p = p->GetItemParent())
        ancestors.push_back(p);
    for (xxTreeListItem* p : ancestors) {
        ChangeExpansion(Alive(p), true);
        if (item->IsDeleted())
            return;
    }
    ScrollTo(id);
    RefreshRow(item);
}

void xxTreeListMainWindow::UpdateToolTip(xxTreeListItem* hit)
{
    if (hit == m_toolTipItem)
        return;
    if (!hit) {
        m_toolTipItem = nullptr;
        wxScrolledCanvas::SetToolTip(m_toolTipText);
    } else if (const wxString* text = hit->GetToolTip()) {
        m_toolTipItem = hit;
        wxScrolledCanvas::SetToolTip(*text);
    } else if (m_itemToolTips) {
        m_toolTipItem = hit;
        wxScrolledCanvas::SetToolTip(wxString());
    } else if (m_toolTipItem) {
        m_toolTipItem = nullptr;
        wxScrolledCanvas::SetToolTip(m_toolTipText);
    }
}

void xxTreeListMainWindow::OnMouse(wxMouseEvent& event)
{
    // The control's owner sees every mouse event first; the List View edits
    // a value on a double-click this way and lets the event go on.
    if (m_owner && m_owner->GetEventHandler()->ProcessEvent(event))
        return;
    event.Skip(false);
    EventScope scope(*this);
    const bool buttonDown = event.LeftDown() || event.MiddleDown() || event.RightDown();
    // So does a click.
    if (buttonDown)
        m_findDeadline = 0;
    // A click ends an open edit the way the focus moving away would, and
    // before the row under the pointer is taken: the end-of-edit handler
    // may rebuild the tree.
    if ((buttonDown || event.LeftDClick()) && m_editControl)
        m_editControl->FinishEdit(false);
    if (!m_rootItem)
        return;

    const wxPoint pos = event.GetPosition();
    int flags = 0, column = -1;
    xxTreeListItem* hit = Item(HitTest(pos, flags, column));
    if (!hit && flags == wxTREE_HITTEST_NOWHERE)
        hit = RowBesideColumns(pos);
    const bool buttonHit = hit && hit->HasButton() && (flags & wxTREE_HITTEST_ONITEMBUTTON);

    const bool dragMotion = event.GetEventType() == wxEVT_MOTION &&
                            (event.LeftIsDown() || event.MiddleIsDown() || event.RightIsDown() ||
                             event.Aux1IsDown() || event.Aux2IsDown());
    bool maySelect = !m_dragging;
    bool mayClick = false;
    bool mayDoubleClick = false;
    if (dragMotion) {
        maySelect = false;
    } else {
        mayClick = true;
        if (buttonHit) {
            if (event.LeftDown())
                maySelect = false;
        } else {
            mayDoubleClick = !m_dragging;
        }
    }
    if (maySelect) {
        const bool multiple = HasFlag(wxTR_MULTIPLE);
        if (multiple && (event.ControlDown() || event.ShiftDown())) {
            maySelect = event.LeftDown() || event.RightDown();
            m_lastClickOnCurrent = false;
        } else if (multiple && hit && hit->IsSelected()) {
            maySelect = event.LeftUp();
        } else {
            maySelect = event.LeftDown() || event.RightDown();
        }
    }

    // Every step below may run handlers: the hit row is read again after
    // each (null once deleted).
    if (buttonDown) {
        SetFocus();
        hit = Alive(hit);
    }
    UpdateToolTip(hit);

    bool skip = true;
    if (mayClick) {
        if (event.LeftDown()) {
            m_lastClickOnCurrent = hit == m_currentItem;
            if (buttonHit && hit) {
                Toggle(hit->GetId());
                hit = Alive(hit);
                skip = false;
            }
        }
        if (maySelect) {
            skip = false;
            if (event.LeftDown() && HasFlag(wxTR_MULTIPLE) && event.ShiftDown()) {
                if (!m_anchorItem)
                    m_anchorItem = m_currentItem;
            } else {
                m_anchorItem = nullptr;
            }
            const bool unselectOthers =
                !(HasFlag(wxTR_MULTIPLE) && (event.ShiftDown() || event.ControlDown()));
            // A click below the rows selects nothing and leaves no current
            // item; a row a handler deleted is left to the deletion's repairs.
            const bool onRow = hit != nullptr;
            if (SelectItem(wxTreeItemId(hit), wxTreeItemId(m_anchorItem), unselectOthers)) {
                hit = Alive(hit);
                EnsureVisible(wxTreeItemId(hit));
                hit = Alive(hit);
                if (hit || !onRow)
                    MakeCurrent(hit);
            }
            hit = Alive(hit);
        }
        if (event.MiddleDown()) {
            SendEvent(wxEVT_TREE_ITEM_MIDDLE_CLICK, hit);
            skip = false;
        } else if (event.RightDown()) {
            SendEvent(wxEVT_TREE_ITEM_RIGHT_CLICK, hit);
            skip = false;
        } else if (event.RightUp()) {
            wxTreeEvent menu(wxEVT_TREE_ITEM_MENU, 0);
            menu.SetInt(m_currentColumn);
            menu.SetPoint(pos);
            SendEvent(wxEVT_NULL, hit, &menu);
        }
        hit = Alive(hit);
        if (event.LeftUp() && m_lastClickOnCurrent) {
            xxTreeListHeaderWindow* header = Header();
            if (hit && hit == m_currentItem && header && header->IsValidColumn(m_currentColumn) &&
                header->GetColumn(m_currentColumn).IsEditable() &&
                (flags & (wxTREE_HITTEST_ONITEMLABEL | xxTREE_HITTEST_ONITEMCOLUMN))) {
                // The column is taken now: by the time the timer fires the
                // pointer may be over another, non-editable one.
                m_renameColumn = m_currentColumn;
                m_renameTimer->StartOnce(m_renameDelay);
                skip = false;
            }
            m_lastClickOnCurrent = false;
        }
    }

    if (mayDoubleClick && event.LeftDClick()) {
        m_renameTimer->Stop();
        m_lastClickOnCurrent = false;
        skip = false;
        if (SelectItem(wxTreeItemId(hit), wxTreeItemId(), true)) {
            hit = Alive(hit);
            if (hit && !SendEvent(wxEVT_TREE_ITEM_ACTIVATED, hit) && Alive(hit) &&
                hit->HasButton())
                Toggle(hit->GetId());
        }
        hit = Alive(hit);
    }

    if (m_dragging) {
        if (buttonDown) {
            m_dragStarted = m_dragging = false;
            if (HasCapture())
                ReleaseMouse();
            RefreshSelectedRows();
        } else if (!dragMotion) {
            m_dragStarted = m_dragging = false;
            if (HasCapture())
                ReleaseMouse();
            RefreshSelectedRows();
            wxTreeEvent end(wxEVT_TREE_END_DRAG, 0);
            end.SetInt(m_currentColumn);
            end.SetPoint(pos);
            SendEvent(wxEVT_NULL, hit, &end);
        }
        return;
    }

    if (dragMotion) {
        if (!m_dragStarted) {
            m_dragStart = pos;
            m_dragColumn = m_currentColumn == -1 ? m_mainColumn : m_currentColumn;
            m_dragItem = hit;
            m_dragStarted = true;
        } else if (std::abs(pos.x - m_dragStart.x) > kDragThreshold ||
                   std::abs(pos.y - m_dragStart.y) > kDragThreshold) {
            m_dragging = true;
            RefreshSelectedRows();
            CaptureMouse();
            wxTreeEvent begin(event.LeftIsDown() ? wxEVT_TREE_BEGIN_DRAG : wxEVT_TREE_BEGIN_RDRAG,
                              0);
            begin.SetInt(m_dragColumn);
            begin.SetPoint(pos);
            begin.Veto();
            SendEvent(wxEVT_NULL, m_dragItem, &begin);
        }
        return;
    }

    if (skip)
        event.Skip();
}

bool xxTreeListMainWindow::IsFindTimerRunning() const
{
    return m_clock() < m_findDeadline;
}

namespace
{
// Keys the control has no use for go on to the frame's menu shortcuts:
// control and alt combinations that are not navigation, control codes other
// than Backspace and Return, and keys that are no printable character (F-keys,
// Insert and Delete arrive as character codes above 31).
bool IsNavigationKey(int code)
{
    switch (code) {
    case WXK_HOME: case WXK_END: case WXK_LEFT: case WXK_RIGHT: case WXK_UP: case WXK_DOWN:
    case WXK_PAGEUP: case WXK_PAGEDOWN:
    case WXK_NUMPAD_ADD: case WXK_NUMPAD_SUBTRACT: case WXK_NUMPAD_MULTIPLY:
        return true;
    default:
        return false;
    }
}

bool IsTypeAheadKey(const wxKeyEvent& event)
{
    const wxChar ch = event.GetUnicodeKey();
    return ch != WXK_NONE && ch > 31 && ch != 127 && wxIsprint(ch) &&
           !event.ControlDown() && !event.AltDown();
}

bool PassesOn(const wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (IsNavigationKey(code))
        return false;
    if (code == WXK_BACK || code == WXK_RETURN || code == WXK_NUMPAD_ENTER)
        return false;
    if (code == ' ' || code == '+' || code == '-' || code == '*')
        return event.ControlDown() || event.AltDown();
    return !IsTypeAheadKey(event);
}
}

void xxTreeListMainWindow::OnChar(wxKeyEvent& event)
{
    EventScope scope(*this);
    wxTreeEvent keyEvent(wxEVT_TREE_KEY_DOWN, 0);
    keyEvent.SetInt(m_currentColumn);
    keyEvent.SetKeyEvent(event);
    if (SendEvent(wxEVT_NULL, nullptr, &keyEvent))
        return;

    if (PassesOn(event)) {
        event.Skip();
        return;
    }
    // A key the control acts on that types nothing ends the type-ahead
    // pause: a space after it is a space again.
    if (!IsTypeAheadKey(event))
        m_findDeadline = 0;

    const bool multiple = HasFlag(wxTR_MULTIPLE);
    auto setAnchor = [&] {
        if (multiple && event.ShiftDown()) {
            if (!m_anchorItem)
                m_anchorItem = m_currentItem;
        } else {
            m_anchorItem = nullptr;
        }
    };

    // Without a current row (a click below the rows cleared it) the key acts
    // from the top row, as if that row were current: End goes to the last
    // row, a letter searches, Down goes to the row after it. A key that
    // leads nowhere leaves the top row selected.
    xxTreeListItem* startedFrom = nullptr;
    if (!m_currentItem) {
        if (!m_rootItem)
            return;
        if (HasFlag(wxTR_HIDE_ROOT)) {
            RefreshRow(m_rootItem.get());
            m_currentItem = m_rootItem->FirstChild();
        } else {
            m_currentItem = m_rootItem.get();
        }
        if (!m_currentItem)
            return;
        startedFrom = m_currentItem;
    }

    setAnchor();
    xxTreeListItem* cur = m_currentItem;
    xxTreeListItem* newItem = nullptr;
    const bool hiddenRoot = HasFlag(wxTR_HIDE_ROOT);
    auto isHiddenRoot = [&](xxTreeListItem* item) {
        return hiddenRoot && item == m_rootItem.get();
    };

    switch (event.GetKeyCode()) {
    case WXK_BACK:
        newItem = cur->GetItemParent();
        if (newItem && isHiddenRoot(newItem))
            newItem = cur->PrevSibling();
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (!SendEvent(wxEVT_TREE_ITEM_ACTIVATED, cur) && Alive(cur) && cur->HasButton())
            Toggle(cur->GetId());
        break;
    case ' ':
        // Within the type-ahead pause a space is part of the text sought
        // ("my key"). Otherwise it flips the row's selection; without
        // multiple selection it only selects, so that one row always stays
        // selected.
        if (IsFindTimerRunning()) {
            TypeAhead(event, newItem);
            event.Skip();
        } else if (multiple || !cur->IsSelected()) {
            SelectItem(wxTreeItemId(cur), wxTreeItemId(), false);
        }
        break;
    case '*':
    case WXK_NUMPAD_MULTIPLY:
        if (cur->HasButton()) {
            if (cur->IsExpanded())
                Collapse(cur->GetId());
            else
                ExpandAll(cur->GetId());
        }
        break;
    case '+':
    case WXK_NUMPAD_ADD:
        if (cur->HasButton() && !cur->IsExpanded())
            Expand(cur->GetId());
        break;
    case '-':
    case WXK_NUMPAD_SUBTRACT:
        if (cur->HasButton() && cur->IsExpanded())
            Collapse(cur->GetId());
        break;
    case WXK_HOME:
        newItem = Item(GetFirstVisible(false, false));
        break;
    case WXK_END:
        newItem = Item(GetLastVisible(false, false));
        break;
    case WXK_LEFT:
        if (cur->IsExpanded() && cur->HasButton()) {
            Collapse(cur->GetId());
        } else {
            newItem = cur->GetItemParent();
            if (newItem && isHiddenRoot(newItem))
                newItem = cur->PrevSibling();
        }
        break;
    case WXK_UP:
        newItem = cur->PrevSibling();
        if (newItem) {
            while (newItem->IsExpanded() && newItem->HasButton()) {
                xxTreeListItem* last = newItem->LastChild();
                if (!last) {
                    // Expanded with a button but without children: stay.
                    newItem = nullptr;
                    break;
                }
                newItem = last;
            }
        } else {
            newItem = cur->GetItemParent();
            if (newItem && isHiddenRoot(newItem))
                newItem = nullptr;
        }
        break;
    case WXK_RIGHT:
        if (cur->HasButton() && !cur->IsExpanded())
            Expand(cur->GetId());
        else if (cur->IsExpanded() && cur->HasChildren())
            newItem = cur->FirstChild();
        break;
    case WXK_DOWN:
        if (cur->IsExpanded() && cur->HasChildren()) {
            newItem = cur->FirstChild();
        } else {
            for (xxTreeListItem* p = cur; p && !newItem; p = p->GetItemParent())
                newItem = p->NextSibling();
        }
        break;
    case WXK_PAGEUP:
        newItem = PageTarget(cur, false);
        break;
    case WXK_PAGEDOWN:
        newItem = PageTarget(cur, true);
        break;
    default:
        TypeAhead(event, newItem);
        event.Skip();
        break;
    }

    // The key's own handlers (activation, expansion) may have deleted the
    // rows taken above: both are read again.
    newItem = Alive(newItem);
    if (!newItem && startedFrom && Alive(startedFrom) && !startedFrom->IsSelected())
        SelectItem(wxTreeItemId(startedFrom), wxTreeItemId(), true);
    if (newItem) {
        if (!event.ControlDown())
            SelectItem(wxTreeItemId(newItem), wxTreeItemId(m_anchorItem),
                       !(event.ShiftDown() && multiple));
        if (Alive(newItem))
            EnsureVisible(wxTreeItemId(newItem));
        if (Alive(newItem))
            MakeCurrent(newItem);
        if (Alive(cur))
            RefreshRow(cur);
    }
}

void xxTreeListMainWindow::TypeAhead(const wxKeyEvent& event, xxTreeListItem*& newItem)
{
    if (!IsFindTimerRunning())
        m_findText.clear();
    m_findText.Append(static_cast<wxChar>(event.GetUnicodeKey()));
    m_findDeadline = m_clock() + kFindTimeout;
    const int column = m_currentColumn == -1 ? m_mainColumn : m_currentColumn;
    const int mode = xxTL_MODE_NAV_EXPANDED | xxTL_MODE_FIND_PARTIAL | xxTL_MODE_FIND_NOCASE;
    // A longer text goes on from the row its beginning found: that row is the
    // first candidate, or typing "ap" would pass over "apple" (found by "a")
    // to the next row that starts with "ap". A single letter moves on from
    // the current row, so that pressing it again steps through the rows.
    auto currentMatches = [&] {
        return m_findText.length() >= 2 && m_currentItem &&
               StartsWithNoCase(GetItemText(wxTreeItemId(m_currentItem), column), m_findText);
    };
    wxTreeItemId found;
    for (;;) {
        found = currentMatches() ? wxTreeItemId(m_currentItem)
                                 : FindItem(wxTreeItemId(m_currentItem), column, m_findText, mode);
        if (found.IsOk() || m_findText.length() < 2)
            break;
        m_findText.RemoveLast();
    }
    newItem = Item(found);
}
