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
    // A click with the real mouse at a point of the item window.
    void RealClick(const wxPoint& windowPoint)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(Main()->ClientToScreen(windowPoint));
        Pump();
        sim.MouseClick();
        WaitFor([] { return false; }, 100);
        Settle();
    }
    // The centre of the item's expand button, in window coordinates.
    wxPoint ButtonOf(const wxTreeItemId& item)
    {
        wxRect r;
        tree->GetBoundingRect(item, r);
        return wxPoint(r.x, r.y + r.height / 2);  // an item's x is its button's centre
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

    // A click below the rows leaves no row current; the next key then acts
    // as it would with Root current.
    struct Case
    {
        int key;
        const char* current;  // afterwards, and the one row selected
    };
    const Case cases[] = {
        {WXK_DOWN, "A"}, {WXK_END, "B"}, {'B', "B"}, {WXK_HOME, "Root"}, {WXK_UP, "Root"},
    };
    wxRect r;
    tree->GetBoundingRect(s.b, r);
    int x = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        // Each click elsewhere, so that no two make a double-click.
        RealClick(wxPoint(x += 50, r.y + r.height + 20));
        EXPECT_TRUE(Selected().empty());
        EXPECT_FALSE(tree->GetCurrentItem().IsOk());
        PressKey(Main(), c.key, wxMOD_NONE,
                 [&] { return Text(tree->GetCurrentItem()) == c.current; });
        EXPECT_EQ(Text(tree->GetCurrentItem()), c.current);
        EXPECT_EQ(Selected(), (std::vector<std::string>{c.current}));
    }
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
    auto realClick = [&](const wxTreeItemId& item) { RealClick(RowPoint(item, 300)); };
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

    // Space on the selected row keeps it selected: the list is never left
    // without a selected row.
    PressKey(Main(), ' ', wxMOD_NONE, [&] { return !tree->IsSelected(s.a2); });
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a2"}));
    EXPECT_EQ(tree->GetSelection(), s.a2);

    // A range asked of a single-selection tree selects its one end.
    tree->SelectItem(s.a, s.b);
    EXPECT_EQ(Selected(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(tree->GetSelection(), s.a);
}

TEST_F(TreeListMouseTest, CollapsingTheSelectedRowsBranchSelectsTheCollapsedRow)
{
    MakeTree();
    const wxTreeItemId root = tree->AddRoot("Root");
    const wxTreeItemId grp = tree->AppendItem(root, "grp");
    for (const char* key : {"apex", "kiwi", "mango"})
        tree->AppendItem(grp, key);
    const wxTreeItemId pear = tree->AppendItem(root, "pear");
    tree->ExpandAll(root);
    Settle();
    wxTreeItemIdValue cookie;
    const wxTreeItemId kiwi = tree->GetNextSibling(tree->GetFirstChild(grp, cookie));
    ASSERT_EQ(Text(kiwi), "kiwi");

    Record({wxEVT_TREE_SEL_CHANGED, wxEVT_TREE_ITEM_COLLAPSED});
    RealClick(RowPoint(kiwi, 300));
    ASSERT_EQ(tree->GetSelection(), kiwi);
    seen.clear();
    RealClick(ButtonOf(grp));
    ASSERT_FALSE(tree->IsExpanded(grp));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"grp"}));
    EXPECT_EQ(tree->GetSelection(), grp);
    EXPECT_EQ(tree->GetCurrentItem(), grp);
    // The selection moved before the collapse was announced.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].type, wxEVT_TREE_SEL_CHANGED);
    EXPECT_EQ(seen[0].item, "grp");
    EXPECT_EQ(seen[1].type, wxEVT_TREE_ITEM_COLLAPSED);

    // Down goes on from the collapsed row and leaves it closed.
    PressKey(Main(), WXK_DOWN, wxMOD_NONE, [&] { return tree->GetCurrentItem() == pear; });
    EXPECT_EQ(tree->GetSelection(), pear);
    EXPECT_FALSE(tree->IsExpanded(grp));
}

TEST_F(TreeListMouseTest, KeysAfterCollapsingAnAncestorWorkFromTheCollapsedRow)
{
    // A chain 60 levels deep whose last row has a sibling "zeta"; the row at
    // level 55 is closed with the real mouse while the last row is selected.
    MakeTree(0x2009, false, wxSize(1270, 500));
    tree->AddColumn("Key", 1200);
    std::vector<wxTreeItemId> chain{tree->AddRoot("level 0")};
    for (int level = 1; level <= 60; ++level)
        chain.push_back(tree->AppendItem(chain.back(), wxString::Format("level %d", level)));
    tree->AppendItem(chain[59], "zeta");
    const wxTreeItemId closed = chain[55];

    struct Case
    {
        const char* name;
        int key;            // a key code, or a letter typed
        int lands;          // level of the current row afterwards
        bool reopens;       // the key itself asks to open the closed row
    };
    const Case cases[] = {
        {"Up", WXK_UP, 54, false},
        {"Left", WXK_LEFT, 54, false},
        {"Down", WXK_DOWN, 55, false},
        {"type-ahead z", 'Z', 55, false},
        {"Right", WXK_RIGHT, 55, true},
        {"Return", WXK_RETURN, 55, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree->ExpandAll(chain[0]);
        tree->EnsureVisible(chain[60]);
        Settle();
        RealClick(RowPoint(chain[60], 1100));
        ASSERT_EQ(tree->GetSelection(), chain[60]);
        RealClick(ButtonOf(closed));
        ASSERT_FALSE(tree->IsExpanded(closed));
        EXPECT_EQ(tree->GetCurrentItem(), closed);
        EXPECT_EQ(tree->GetSelection(), closed);

        const wxTreeItemId expected = chain[c.lands];
        PressKey(Main(), c.key, wxMOD_NONE, [&] {
            return tree->GetCurrentItem() == expected && tree->IsExpanded(closed) == c.reopens;
        });
        EXPECT_EQ(Text(tree->GetCurrentItem()), Text(expected));
        EXPECT_EQ(tree->GetSelection(), expected);
        EXPECT_EQ(tree->IsExpanded(closed), c.reopens);
    }
}

TEST_F(TreeListMouseTest, ClickRightOfTheLastColumnSelectsTheRow)
{
    // The columns end at 540; the window is wider.
    MakeTree(0x2009, true, wxSize(700, 400));
    Small s = BuildSmall();
    Settle();
    ASSERT_GT(Main()->GetClientSize().GetWidth(), 600);
    RealClick(RowPoint(s.a1, 600));
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a1"}));
    EXPECT_EQ(tree->GetCurrentItem(), s.a1);
    PressKey(Main(), WXK_DOWN, wxMOD_NONE, [&] { return tree->GetCurrentItem() == s.a2; });
    EXPECT_EQ(Selected(), (std::vector<std::string>{"a2"}));

    // Below the last row a click still selects nothing.
    wxRect r;
    tree->GetBoundingRect(s.b, r);
    RealClick(wxPoint(600, r.y + r.height + 20));
    EXPECT_TRUE(Selected().empty());
}
