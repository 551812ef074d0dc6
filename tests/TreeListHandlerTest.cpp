// Event handlers that change the tree-list control's tree while the control
// is still using it: a handler of the end-of-edit, selection-changing,
// expanding or delete event rebuilds the tree, deletes its own row or
// deletes the root, on every road that sends that event (clicks and edits
// included). Run in the sanitizer build too, where a freed row read
// afterwards aborts the program.
#include "TreeListFixture.h"
#include "wxEditTextCtrl.h"

#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <map>
#include <set>

using namespace TestSupport;

namespace
{
enum class Action
{
    Rebuild,     // DeleteRoot and a fresh tree, as the List View does
    DeleteOwn,   // the event's row (the root through DeleteRoot)
    DeleteRoot,
};

class TreeListHandlerTest : public TreeListFixture
{
public:
    void OnTreeEvent(wxTreeEvent& e);

protected:
    xxTreeListMainWindow* Main() { return tree->GetMainWindow(); }

    // The handler acts once, on the first event of the armed type.
    void Arm(wxEventType type, Action action)
    {
        armedType = type;
        armedAction = action;
        fired = false;
    }

    // Every row reachable from the root once, with the right parent; the
    // current and selected rows are rows of the tree.
    void ExpectConsistentTree()
    {
        std::set<void*> rows;
        const wxTreeItemId root = tree->GetRootItem();
        std::vector<wxTreeItemId> stack;
        if (root.IsOk())
            stack.push_back(root);
        while (!stack.empty()) {
            const wxTreeItemId item = stack.back();
            stack.pop_back();
            EXPECT_TRUE(rows.insert(item.GetID()).second);
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
                 c = tree->GetNextChild(item, cookie)) {
                EXPECT_EQ(tree->GetItemParent(c), item);
                stack.push_back(c);
            }
        }
        EXPECT_EQ(rows.size(), root.IsOk() ? tree->GetCount() + 1 : 0u);
        for (const wxTreeItemId& held : {tree->GetCurrentItem(), tree->GetSelection()})
            EXPECT_TRUE(!held.IsOk() || rows.count(held.GetID())) << Text(held);
        if (Main()->GetEditControl()) {
            Main()->GetEditControl()->FinishEdit(true);
            EXPECT_EQ(Main()->GetEditControl(), nullptr);
        }
    }

    void Edit(const wxTreeItemId& item)
    {
        tree->EditLabel(item, 2);
        ASSERT_NE(Main()->GetEditControl(), nullptr);
        // Changed, so that the end of the edit is reported as accepted.
        Main()->GetEditControl()->SetValue("typed");
    }

    void Click(const wxTreeItemId& item, wxEventType type = wxEVT_LEFT_DOWN)
    {
        const wxPoint p = RowPoint(item, 300);
        Mouse(Main(), type, p);
        if (type == wxEVT_LEFT_DOWN)
            Mouse(Main(), wxEVT_LEFT_UP, p);
    }

    Small s;
    wxEventType armedType = wxEVT_NULL;
    Action armedAction = Action::Rebuild;
    bool fired = false;
};

void TreeListHandlerTest::OnTreeEvent(wxTreeEvent& e)
{
    e.Skip();
    if (fired || e.GetEventType() != armedType)
        return;
    fired = true;
    switch (armedAction) {
    case Action::Rebuild:
        tree->DeleteRoot();
        s = BuildSmall();
        break;
    case Action::DeleteOwn:
        if (!e.GetItem().IsOk() || e.GetItem() == tree->GetRootItem())
            tree->DeleteRoot();
        else
            tree->Delete(e.GetItem());
        break;
    case Action::DeleteRoot:
        tree->DeleteRoot();
        break;
    }
}
}

TEST_F(TreeListHandlerTest, HandlersMayRebuildOrDeleteOnEveryRoad)
{
    MakeTree();
    tree->SetColumnEditable(2, true);
    for (const auto& type : {wxEVT_TREE_END_LABEL_EDIT, wxEVT_TREE_SEL_CHANGING,
                             wxEVT_TREE_SEL_CHANGED, wxEVT_TREE_ITEM_EXPANDING,
                             wxEVT_TREE_ITEM_COLLAPSING, wxEVT_TREE_DELETE_ITEM,
                             wxEVT_TREE_ITEM_ACTIVATED})
        tree->Bind(type, &TreeListHandlerTest::OnTreeEvent, this);

    // Each road is one operation; what sets it up runs before the handler
    // is armed (after the handler ran, the rows it deleted are gone for the
    // test too).
    struct Road
    {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> run;
    };
    auto none = [] {};
    auto collapseA = [&] { tree->Collapse(s.a); };
    auto editA1 = [&] { Edit(s.a1); };
    const Road roads[] = {
        {"click another row while editing", editA1, [&] { Click(s.b); }},
        {"double-click another row while editing", editA1,
         [&] { Click(s.a, wxEVT_LEFT_DCLICK); }},
        {"Delete while editing", editA1, [&] { tree->Delete(s.a); }},
        {"DeleteChildren while editing", editA1, [&] { tree->DeleteChildren(s.a); }},
        {"CollapseAndReset while editing", editA1, [&] { tree->CollapseAndReset(s.a); }},
        {"DeleteRoot while editing", editA1, [&] { tree->DeleteRoot(); }},
        {"EditLabel while editing", editA1, [&] { tree->EditLabel(s.a2, 2); }},
        {"Return in the edit", editA1,
         [&] {
             wxKeyEvent key(wxEVT_CHAR);
             key.m_keyCode = WXK_RETURN;
             Main()->GetEditControl()->GetEventHandler()->ProcessEvent(key);
         }},
        {"click a row", none, [&] { Click(s.b); }},
        {"click a button", none,
         [&] {
             wxRect r;
             tree->GetBoundingRect(s.a, r);
             Mouse(Main(), wxEVT_LEFT_DOWN, wxPoint(r.x, r.y + r.height / 2));
         }},
        {"SelectItem", none, [&] { tree->SelectItem(s.b); }},
        {"delete the selected current row", none, [&] { tree->Delete(s.a1); }},
        {"Expand", collapseA, [&] { tree->Expand(s.a); }},
        {"ExpandAll", [&] { tree->Collapse(s.a); tree->Collapse(s.root); },
         [&] { tree->ExpandAll(s.root); }},
        {"EnsureVisible", collapseA, [&] { tree->EnsureVisible(s.a2); }},
        {"key Down", none, [&] { Key(WXK_DOWN); }},
        {"key Return", [&] { tree->SetCurrentItem(s.a); }, [&] { Key(WXK_RETURN); }},
        {"key *", [&] { tree->Collapse(s.a); tree->SetCurrentItem(s.a); }, [&] { Key('*'); }},
    };
    const Action actions[] = {Action::Rebuild, Action::DeleteOwn, Action::DeleteRoot};
    std::map<std::pair<wxEventType, int>, int> firings;
    for (const Road& road : roads) {
        for (const wxEventType type : {wxEVT_TREE_END_LABEL_EDIT, wxEVT_TREE_SEL_CHANGING,
                                       wxEVT_TREE_SEL_CHANGED, wxEVT_TREE_ITEM_EXPANDING,
                                       wxEVT_TREE_ITEM_COLLAPSING, wxEVT_TREE_DELETE_ITEM,
                                       wxEVT_TREE_ITEM_ACTIVATED}) {
            for (const Action action : actions) {
                SCOPED_TRACE(std::string(road.name) + ", event " + std::to_string(type) +
                             ", action " + std::to_string(static_cast<int>(action)));
                Arm(wxEVT_NULL, action);
                tree->DeleteRoot();
                s = BuildSmall();
                Settle();
                tree->SelectItem(s.a1);
                tree->SetCurrentItem(s.a1);
                road.prepare();
                Arm(type, action);
                road.run();
                firings[{type, static_cast<int>(action)}] += fired;
                ExpectConsistentTree();
                Settle();  // lays out and paints what is left
            }
        }
    }
    // Every handler acted on some road.
    for (const auto& [key, count] : firings)
        EXPECT_GT(count, 0) << "event " << key.first << " action " << key.second;
}

TEST_F(TreeListHandlerTest, ClickingAnotherControlKeepsTheFocusThere)
{
    MakeTree();
    s = BuildSmall();
    auto* field = new wxTextCtrl(frame, wxID_ANY, "", wxPoint(0, 0), wxSize(200, 30));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(field, 0, wxEXPAND);
    sizer->Add(tree, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();
    frame->Raise();
    Settle();
    tree->EditLabel(s.a1, 2);
    wxEditTextCtrl* edit = Main()->GetEditControl();
    ASSERT_NE(edit, nullptr);
    edit->SetValue("typed");
    Pump();

    wxUIActionSimulator sim;
    const wxPoint centre = field->ClientToScreen(wxPoint(20, 15));
    sim.MouseMove(centre);
    Pump();
    sim.MouseClick();
    Pump(20);
    EXPECT_EQ(Main()->GetEditControl(), nullptr);
    EXPECT_EQ(tree->GetItemText(s.a1, 2), "typed");  // focus loss accepts
    EXPECT_EQ(wxWindow::FindFocus(), field);
    sim.Text("ok");
    Pump(20);
    EXPECT_EQ(field->GetValue(), "ok");

    // Return gives the keys back to the tree.
    tree->EditLabel(s.a2, 2);
    ASSERT_NE(Main()->GetEditControl(), nullptr);
    Pump(20);
    sim.Char(WXK_RETURN);
    Pump(20);
    EXPECT_EQ(Main()->GetEditControl(), nullptr);
    EXPECT_EQ(wxWindow::FindFocus(), Main());
}
