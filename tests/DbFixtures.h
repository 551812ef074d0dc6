#pragma once
// Building SQLite fixtures for the database viewer's tests, and picking a
// table in the viewer's tree.
#include "CDbEditorDlg.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/string.h>
#include <wx/treectrl.h>
#include <wx/wxsqlite3.h>

#include <vector>

namespace DbFixtures
{
// Creates the database at `path` and runs `statements` on it, in order.
inline void MakeDatabase(const wxString& path, const std::vector<wxString>& statements)
{
    wxSQLite3Database db;
    db.Open(path);
    for (const wxString& sql : statements)
        db.ExecuteUpdate(sql);
    db.Close();
}

// SQL for rows 1 to `count` of one column `i`.
inline wxString Numbers(int count)
{
    return wxString::Format("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                            "WHERE i < %d) SELECT i FROM n",
                            count);
}

// The item under `parent`, at any depth, whose text is `text`.
inline wxTreeItemId Find(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& text)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk();
         c = tree->GetNextChild(parent, cookie)) {
        if (tree->GetItemText(c) == text)
            return c;
        const wxTreeItemId inner = Find(tree, c, text);
        if (inner.IsOk())
            return inner;
    }
    return wxTreeItemId();
}

// Selects the tree item named `text`, as a click would.
inline void Select(CDbEditorDlg& viewer, const wxString& text)
{
    wxTreeCtrl* tree = viewer.GetTree();
    const wxTreeItemId item = text == tree->GetItemText(tree->GetRootItem())
                                  ? tree->GetRootItem()
                                  : Find(tree, tree->GetRootItem(), text);
    ASSERT_TRUE(item.IsOk()) << text;
    tree->SelectItem(item);
    TestSupport::Pump(1);
}
}
