// The mouse on the tree-list control's rows: the owner's first look at every
// event, selection by click, control-click and shift-click, buttons,
// activation and drags.
#include "KeyInput.h"
#include "TreeListFixture.h"

#include <wx/uiaction.h>

using namespace TestSupport;

namespace
{
class TreeListMouseTest : public TreeListFixture
{
protected:
    xxTreeListMainWindow* Main() { return tree->GetMainWindow(); }
    void Click(const wxTreeItemId& item, int x = 300, int modifiers = 0)
    {
        const wxPoint p = RowPoint(item, x);
        Mouse(Main(), wxEVT_LEFT_DOWN, p, modifiers);
        Mouse(Main(), wxEVT_LEFT_UP, p, modifiers);
    }
    std::vector<std::string> Selected()
    {
        wxArrayTreeItemIds ids;
        tree->GetSelections(ids);
        std::vector<std::string> texts;
        for (size_t i = 0; i < ids.GetCount(); ++i)
            texts.push_back(Text(ids[i]));
        return texts;
    }
    std::vector<std::string> log;
};
}

TEST_F(TreeListMouseTest, OwnerSeesTheDoubleClickBeforeActivation)
{
    MakeTree();
    Small s = BuildSmall();
    Settle();
    tree->Bind(wxEVT_LEFT_DCLICK, [&](wxMouseEvent& e) {
        log.push_back("owner " + Text(tree->GetSelection()));
        e.Skip();
    });
    tree->Bind(wxEVT_TREE_SEL_CHANGED, [&](wxTreeEvent& e) {
        log.push_back("selected " + Text(e.GetItem()));
        e.Skip();
    });
    tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [&](wxTreeEvent& e) {
        log.push_back("activated " + Text(e.GetItem()));
        e.Skip();
    });
    Mouse(Main(), wxEVT_LEFT_DCLICK, RowPoint(s.a, 300));
    EXPECT_EQ(log, (std::vector<std::string>{"owner ", "selected A", "activated A"}));
    EXPECT_FALSE(tree->IsExpanded(s.a));  // nobody processed the activation: toggled

    // A processed activation keeps the row as it is.
    tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [](wxTreeEvent&) {});
    Mouse(Main(), wxEVT_LEFT_DCLICK, RowPoint(s.a, 300));
    EXPECT_FALSE(tree->IsExpanded(s.a));

    // An owner that keeps the event stops the control's own handling.
    log.clear();
    tree->Bind(wxEVT_LEFT_DCLICK, [&](wxMouseEvent&) { log.push_back("kept"); });
    Mouse(Main(), wxEVT_LEFT_DCLICK, RowPoint(s.b, 300));
    EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
    EXPECT_EQ(tree->GetSelection(), s.a);
}

TEST_F(TreeListMouseTest, ClickSelectsAndBelowTheRowsClears)
{
    MakeTree();
    Small s = BuildSmall();
    Settle();
    Click(s.a1);
    EXPECT_EQ(tree->GetSelection(), s.a1);
    EXPECT_EQ(tree->GetCurrentItem(), s.a1);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a1"}));
    Click(s.b);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"B"}));

    wxRect r;
    tree->GetBoundingRect(s.b, r);
    const wxPoint below(300, r.y + r.height + 20);
    Mouse(Main(), wxEVT_LEFT_DOWN, below);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(tree->GetCurrentItem().IsOk());
    // The next key selects the root and does nothing else.
    Key(WXK_DOWN);
    EXPECT_EQ(tree->GetCurrentItem(), s.root);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Root"}));
}

TEST_F(TreeListMouseTest, ButtonsToggleWithoutSelecting)
{
    MakeTree();
    Small s = BuildSmall();
    Settle();
    wxRect r;
    tree->GetBoundingRect(s.a, r);
    const wxPoint button(r.x, r.y + r.height / 2);  // an item's x is its button's centre
    Record({wxEVT_TREE_ITEM_ACTIVATED});
    Mouse(Main(), wxEVT_LEFT_DOWN, button);
    EXPECT_FALSE(tree->IsExpanded(s.a));
    EXPECT_FALSE(tree->IsSelected(s.a));
    Mouse(Main(), wxEVT_LEFT_UP, button);
    Mouse(Main(), wxEVT_LEFT_DCLICK, button);  // neither selects nor activates
    EXPECT_FALSE(tree->IsSelected(s.a));
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(tree->IsExpanded(s.a));
}

TEST_F(TreeListMouseTest, MultipleSelection)
{
    MakeTree(0x2009 | wxTR_MULTIPLE);
    Small s = BuildSmall();
    Settle();
    Click(s.a1);
    Click(s.b, 300, wxMOD_CONTROL);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a1", "B"}));
    Click(s.a1, 300, wxMOD_CONTROL);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"B"}));

    // Shift-click selects the run from the anchor in display order, either way.
    Click(s.a2);
    Click(s.root, 300, wxMOD_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Root", "A", "a1", "a2"}));
    Click(s.b, 300, wxMOD_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a2", "B"}));

    // Rows inside a collapsed branch between the ends stay unselected.
    tree->Collapse(s.a);
    Settle();
    Click(s.root);
    Click(s.b, 300, wxMOD_SHIFT);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Root", "A", "B"}));

    // On a selected row the selection changes when the button goes up.
    const wxPoint p = RowPoint(s.a, 300);
    Mouse(Main(), wxEVT_LEFT_DOWN, p);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"Root", "A", "B"}));
    Mouse(Main(), wxEVT_LEFT_UP, p);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"A"}));
}

TEST_F(TreeListMouseTest, VetoedSelectionChangesNothing)
{
    MakeTree();
    Small s = BuildSmall();
    Settle();
    Click(s.a1);
    tree->Bind(wxEVT_TREE_SEL_CHANGING, [](wxTreeEvent& e) { e.Veto(); });
    Click(s.b);
    EXPECT_EQ(tree->GetSelection(), s.a1);
    EXPECT_EQ(tree->GetCurrentItem(), s.a1);
}

TEST_F(TreeListMouseTest, DragStartsPastTheThreshold)
{
    MakeTree();
    Small s = BuildSmall();
    Settle();
    Record({wxEVT_TREE_BEGIN_DRAG, wxEVT_TREE_END_DRAG});
    const wxPoint start = RowPoint(s.a1, 300);
    Mouse(Main(), wxEVT_LEFT_DOWN, start);
    Mouse(Main(), wxEVT_MOTION, start, 0, true);                    // drag start noted
    Mouse(Main(), wxEVT_MOTION, start + wxPoint(3, 3), 0, true);    // within 3 px
    EXPECT_TRUE(seen.empty());
    Mouse(Main(), wxEVT_MOTION, start + wxPoint(0, 4), 0, true);    // past it
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, wxEVT_TREE_BEGIN_DRAG);
    EXPECT_EQ(seen[0].item, "a1");
    EXPECT_EQ(seen[0].column, 1);
    const wxPoint end = RowPoint(s.b, 300);
    Mouse(Main(), wxEVT_LEFT_UP, end);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].type, wxEVT_TREE_END_DRAG);
    EXPECT_EQ(seen[1].item, "B");
    EXPECT_FALSE(Main()->HasCapture());
}

TEST_F(TreeListMouseTest, RightAndMiddleClicks)
{
    MakeTree();
    Small s = BuildSmall();
    Settle();
    Record({wxEVT_TREE_ITEM_RIGHT_CLICK, wxEVT_TREE_ITEM_MENU, wxEVT_TREE_ITEM_MIDDLE_CLICK});
    const wxPoint p = RowPoint(s.a2, 450);
    Mouse(Main(), wxEVT_RIGHT_DOWN, p);
    Mouse(Main(), wxEVT_RIGHT_UP, p);
    Mouse(Main(), wxEVT_MIDDLE_DOWN, p);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, wxEVT_TREE_ITEM_RIGHT_CLICK);
    EXPECT_EQ(seen[1].type, wxEVT_TREE_ITEM_MENU);
    EXPECT_EQ(seen[2].type, wxEVT_TREE_ITEM_MIDDLE_CLICK);
    for (const Seen& e : seen) {
        EXPECT_EQ(e.item, "a2");
        EXPECT_EQ(e.column, 2);
    }
    EXPECT_EQ(tree->GetSelection(), s.a2);  // the right button selects too
}

TEST_F(TreeListMouseTest, SingleSelectionKeepsOneRowSelected)
{
    // The real mouse and keyboard: a click, Ctrl+Down (moves without
    // selecting), Space, and clicks on the row Space selected.
    MakeTree();
    Small s = BuildSmall();
    Settle();
    wxUIActionSimulator sim;
    auto realClick = [&](const wxTreeItemId& item) {
        sim.MouseMove(Main()->ClientToScreen(RowPoint(item, 300)));
        Pump();
        sim.MouseClick();
        WaitFor([&] { return tree->GetCurrentItem() == item && tree->IsSelected(item); });
        Settle();
    };
    realClick(s.a1);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a1"}));
    PressKey(Main(), WXK_DOWN, wxMOD_CONTROL, [&] { return tree->GetCurrentItem() == s.a2; });
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a1"}));
    PressKey(Main(), ' ', wxMOD_NONE, [&] { return tree->IsSelected(s.a2); });
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a2"}));
    EXPECT_EQ(tree->GetSelection(), s.a2);

    realClick(s.a2);  // a plain click ends with the clicked row selected
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a2"}));
    EXPECT_EQ(tree->GetSelection(), s.a2);

    // Space on the selected row leaves none selected; a click selects again.
    PressKey(Main(), ' ', wxMOD_NONE, [&] { return !tree->IsSelected(s.a2); });
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(tree->GetSelection().IsOk());
    realClick(s.a2);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a2"}));

    // A range asked of a single-selection tree selects its one end.
    tree->SelectItem(s.a, s.b);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(tree->GetSelection(), s.a);
}
