// In-place editing of a cell: the edit box laid over it, and the report of
// its result.

#include "xxTreeListMainWindow.h"

#include "wxEditTextCtrl.h"
#include "xxTreeListCtrl.h"
#include "xxTreeListHeaderWindow.h"
#include "xxTreeListMainWindowShared.h"
#include "xxTreeListRenameTimer.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace xxTreeListShared;

void xxTreeListMainWindow::EditLabel(const wxTreeItemId& id, int column)
{
    EventScope scope(*this);
    // The open edit ends first: its handler may delete the row to edit.
    EndOpenEdit();
    xxTreeListItem* item = Item(id);
    xxTreeListHeaderWindow* header = Header();
    if (!item || !header || !header->IsValidColumn(column))
        return;

    m_editItem = item;
    wxTreeEvent begin(wxEVT_TREE_BEGIN_LABEL_EDIT, 0);
    begin.SetInt(column);
    if (Vetoed(SendEvent(wxEVT_NULL, item, &begin), begin) || item->IsDeleted() ||
        !header->IsValidColumn(column))
        return;
    // A handler may have started another edit of its own.
    EndOpenEdit();
    if (item->IsDeleted())
        return;
    m_editItem = item;

    PlaceRows();

    int y = item->m_y - 1;
    const int h = item->m_height + 3;
    int x, w;
    if (column == m_mainColumn) {
        x = item->m_textX - 2;
        w = item->m_width + 8;
    } else {
        x = header->ColumnStart(column);
        w = header->GetColumnWidth(column) + 8;
    }
    long style = wxTE_LEFT;
    switch (header->GetColumn(column).GetAlignment()) {
    case wxALIGN_LEFT:
        x -= 1;
        break;
    case wxALIGN_CENTRE:
        style = wxTE_CENTRE;
        x -= 1;
        break;
    case wxALIGN_RIGHT:
        style = wxTE_RIGHT;
        break;
    default:
        break;
    }
    x -= 2;
    CalcScrolledPosition(x, y, &x, &y);

    m_editColumn = column;
    m_editControl = new wxEditTextCtrl(this, wxID_ANY, &m_editResult, this,
                                       GetItemText(item->GetId(), column), wxPoint(x, y),
                                       wxSize(w, h), style, wxDefaultValidator, wxT("text"));
    m_editControl->SetFocus();
}

void xxTreeListMainWindow::EditCurrentCell()
{
    // The column was taken when the timer was armed; code that calls this
    // directly edits the column of the last mouse hit.
    int column = m_renameColumn;
    m_renameColumn = -1;
    if (column < 0)
        column = m_currentColumn == -1 ? m_mainColumn : m_currentColumn;
    EditLabel(wxTreeItemId(m_currentItem), column);
}

void xxTreeListMainWindow::EndEditLabel(bool WXUNUSED(cancelled))
{
    if (m_editControl)
        m_editControl->FinishEdit(true);
}

void xxTreeListMainWindow::OnEditControlFinished(wxEditTextCtrl* control)
{
    if (m_editControl == control)
        m_editControl = nullptr;
}

void xxTreeListMainWindow::FinishLabelEdit(bool cancelled)
{
    // The edit is forgotten before anyone hears of it: a handler may delete
    // the row, rebuild the tree or start the next edit.
    EventScope scope(*this);
    xxTreeListItem* item = m_editItem;
    m_editItem = nullptr;
    wxTreeEvent end(wxEVT_TREE_END_LABEL_EDIT, 0);
    end.SetLabel(m_editResult);
    end.SetEditCanceled(cancelled);
    end.SetInt(m_editColumn);
    SendEvent(wxEVT_NULL, item, &end);
    if (!cancelled && end.IsAllowed() && Alive(item))
        SetItemText(item->GetId(), end.GetInt(), end.GetLabel());
}
