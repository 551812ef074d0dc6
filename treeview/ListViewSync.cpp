#include "ListViewSync.h"

#include "CMyEditor.h"
#include "CMyTreeList.h"

#include <wx/bookctrl.h>
#include <wx/fdrepdlg.h>

#include <string>

ListViewSync::ListViewSync(wxBookCtrlBase& notebook, CMyEditor& editor, CMyTreeList& tree)
    : m_notebook(notebook), m_editor(editor), m_tree(tree)
{
}

bool ListViewSync::ListShown() const
{
    return m_notebook.GetSelection() == kListPage;
}

void ListViewSync::RebuildTree()
{
    // An open Replace dialog would change the hidden text behind the tree.
    wxFindReplaceDialog* find = m_editor.FindDialog();
    if (find && find->HasFlag(wxFR_REPLACEDIALOG))
        find->Close();

    // The whole text, NUL bytes included: a text cut at its first NUL could
    // read as a smaller document, which would then be written back. Read
    // where the editor holds it: a copy would cost as much as the text.
    const int length = m_editor.GetLength();
    const char* text = length > 0 ? m_editor.GetCharacterPointer() : nullptr;
    m_tree.LoadXml(text ? text : "", text ? static_cast<size_t>(length) : 0);
    // Each row keeps the element of the text it came from, through the
    // write-back, so that a hidden part stays with its own value.
    m_tree.SetOrigins(m_editor.ElementOrigins());
}

void ListViewSync::WriteBack()
{
    // Nothing was read (empty or broken text): there is nothing to write,
    // and an empty document must not replace the text.
    if (!m_tree.m_doc.GetRoot())
        return;
    // UTF-8, as the editor holds it, whatever the text declared when it was read.
    const std::string text = m_tree.DocumentText();
    const KeptValues::Origins origins = m_tree.Origins();
    m_editor.ReplaceData(text.data(), static_cast<int>(text.size()), origins.empty() ? nullptr : &origins);
}

void ListViewSync::PageChanged(int page)
{
    if (page == kListPage)
        RebuildTree();
    else if (m_tree.m_modified)
        WriteBack();
}

void ListViewSync::UpdateText()
{
    if (!ListShown() || !m_tree.m_modified)
        return;
    WriteBack();
    // The text now holds the tree's changes; writing them again when the
    // page changes would only add a second, identical replacement.
    m_tree.m_modified = false;
}

void ListViewSync::TextReplaced()
{
    if (ListShown())
        RebuildTree();
    else
        m_tree.Clear();
}

bool ListViewSync::MayForward(int id) const
{
    if (!ListShown())
        return true;
    switch (id) {
    case wxID_CUT:
    case wxID_PASTE:
    case wxID_DELETE:
    case wxID_CLEAR:
    case wxID_UNDO:
    case wxID_REDO:
    case wxID_REPLACE:
        return false;
    default:
        return true;
    }
}

void ListViewSync::DoubleClicked(const wxMouseEvent& event)
{
    // The text cannot take the tree's changes back in read-only mode.
    if (m_editor.GetReadOnly())
        return;
    // The position is in the coordinates of the window that was clicked:
    // the tree's row area, or the tree itself.
    auto* clicked = dynamic_cast<wxWindow*>(event.GetEventObject());
    const wxPoint screen = clicked ? clicked->ClientToScreen(event.GetPosition())
                                   : m_tree.ClientToScreen(event.GetPosition());
    int flags = 0, column = 0;
    const wxTreeItemId hit = m_tree.HitTest(m_tree.ScreenToClient(screen), flags, column);
    // A double-click on an expander button or beside the rows is no request
    // to edit the row selected before.
    if (!hit.IsOk() || hit != m_tree.GetSelection() || (flags & wxTREE_HITTEST_ONITEMBUTTON))
        return;
    m_tree.EditSelectedValue();
}
