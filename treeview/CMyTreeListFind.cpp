// The row search of the List View: a modeless find dialog and a walk over
// every row, collapsed ones included.
#include "CMyTreeList.h"

#include "ModelessWindow.h"
#include "UserMessage.h"

#include <wx/intl.h>

// clang-format off
wxBEGIN_EVENT_TABLE(CMyTreeList, xxTreeListCtrl)
    EVT_FIND(wxID_ANY, CMyTreeList::OnFindDialogFind)
    EVT_FIND_NEXT(wxID_ANY, CMyTreeList::OnFindDialogNext)
    EVT_FIND_CLOSE(wxID_ANY, CMyTreeList::OnFindDialogClose)
wxEND_EVENT_TABLE()
// clang-format on

void CMyTreeList::Find()
{
    if (m_findDialog) {
        m_findDialog->Destroy();
        m_findDialog = nullptr;
    }
    m_findDialog = ModelessWindow::ShowFindDialog(this, &m_findData, "Find",
                                                  wxFR_NOUPDOWN | wxFR_NOWHOLEWORD);
}

void CMyTreeList::FindNext()
{
    if (m_findText.empty()) {
        Find();
        return;
    }
    if (!DoFindNext())
        ShowNotFound();
}

void CMyTreeList::ShowNotFound() const
{
    UserMessage::Show(_("Not found: ") + UserMessage::Shortened(m_findText), _("Result"));
}

void CMyTreeList::OnFindDialogFind(wxFindDialogEvent& event)
{
    m_findText = event.GetFindString();
    m_findFlags = 0;
    if (m_findText.empty())
        return;
    if (!(event.GetFlags() & wxFR_MATCHCASE))
        m_findFlags = FIND_IGNORE_CASE;
    if (!DoFindNext())
        ShowNotFound();
}

void CMyTreeList::OnFindDialogNext(wxFindDialogEvent& event)
{
    OnFindDialogFind(event);
}

void CMyTreeList::OnFindDialogClose(wxFindDialogEvent&)
{
    if (m_findDialog)
        m_findDialog->Destroy();
    m_findDialog = nullptr;
}

bool CMyTreeList::DoFindNext()
{
    if (m_findText.empty())
        return false;
    const wxTreeItemId hit = FindItem(GetSelection(), m_findText, m_findFlags);
    if (!hit.IsOk())
        return false;
    // Expanding the ancestors sends events whose handlers may rebuild the
    // tree: the row found is then gone.
    const unsigned generation = m_generation;
    EnsureVisible(hit);
    if (generation != m_generation)
        return false;
    SelectItem(hit);
    if (generation != m_generation)
        return false;
    // The keyboard goes on from the row found.
    SetCurrentItem(hit);
    return true;
}

wxTreeItemId CMyTreeList::FindItem(const wxTreeItemId& start, const wxString& text,
                                   int flags) const
{
    const bool ignoreCase = (flags & FIND_IGNORE_CASE) != 0;
    const wxString needle = ignoreCase ? text.Lower() : text;
    const wxTreeItemId root = GetRootItem();
    wxTreeItemId item = start.IsOk() ? GetNext(start) : wxTreeItemId();
    if (!item.IsOk())
        item = root;
    while (item.IsOk()) {
        if (item == start)
            return wxTreeItemId();
        wxString row = GetItemText(item, 0);
        row += GetItemText(item, 1);
        row += GetItemText(item, 2);
        if (ignoreCase)
            row.MakeLower();
        if (row.Find(needle) != wxNOT_FOUND)
            return item;
        item = GetNext(item);
        // Past the last row the walk goes round to the root, unless it
        // started there.
        if (!item.IsOk() && start.IsOk())
            item = root;
    }
    return wxTreeItemId();
}
