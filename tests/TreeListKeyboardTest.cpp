// The keyboard on the tree-list control: the key table on Root{A{a1,a2},B},
// type-ahead with its 500 ms window, and keys passed on to menu shortcuts.
#include "TreeListFixture.h"

using namespace TestSupport;

namespace
{
class TreeListKeyboardTest : public TreeListFixture
{
protected:
    void SetUp() override
    {
        MakeTree();
        s = BuildSmall();
        Settle();
        tree->GetMainWindow()->SetClock([this] { return now; });
    }
    wxTreeItemId Named(const std::string& name)
    {
        for (const wxTreeItemId& id : {s.root, s.a, s.a1, s.a2, s.b})
            if (Text(id) == name)
                return id;
        return wxTreeItemId();
    }
    void StartAt(const wxTreeItemId& item)
    {
        tree->SelectItem(item);
        tree->SetCurrentItem(item);
    }
    Small s;
    wxLongLong now = 1000000;
};
}

TEST_F(TreeListKeyboardTest, KeyTable)
{
    struct Case
    {
        const char* start;
        int key;
        const char* current;  // afterwards
        bool aExpanded;       // afterwards
    };
    const Case cases[] = {
        {"a2", WXK_HOME, "Root", true},
        {"A", WXK_END, "B", true},
        {"Root", WXK_DOWN, "A", true},
        {"a2", WXK_DOWN, "B", true},
        {"B", WXK_UP, "a2", true},
        {"A", WXK_UP, "Root", true},
        {"Root", WXK_UP, "Root", true},
        {"a1", WXK_BACK, "A", true},
        {"A", WXK_LEFT, "A", false},   // expanded: collapses
        {"a1", WXK_LEFT, "A", true},   // a leaf: to the parent
        {"A", WXK_RIGHT, "a1", true},  // expanded: to the first child
        {"A", '-', "A", false},
        {"A", WXK_NUMPAD_SUBTRACT, "A", false},
        {"A", WXK_RETURN, "A", false},  // activation nobody handled: toggled
        {"B", WXK_PAGEDOWN, "B", true},
        {"B", WXK_PAGEUP, "Root", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " key " + std::to_string(c.key));
        tree->Expand(s.a);
        StartAt(Named(c.start));
        EXPECT_FALSE(Key(c.key));  // these keys are the control's own
        EXPECT_EQ(Text(tree->GetCurrentItem()), c.current);
        EXPECT_EQ(tree->GetSelection(), tree->GetCurrentItem());
        EXPECT_EQ(tree->IsExpanded(s.a), c.aExpanded);
        Settle();
    }
}

TEST_F(TreeListKeyboardTest, ExpandAndCollapseKeys)
{
    tree->Collapse(s.a);
    StartAt(s.a);
    Key(WXK_RIGHT);  // collapsed: expands, stays
    EXPECT_TRUE(tree->IsExpanded(s.a));
    EXPECT_EQ(tree->GetCurrentItem(), s.a);
    Key('-');
    Key('+');
    EXPECT_TRUE(tree->IsExpanded(s.a));
    tree->Collapse(s.root);
    StartAt(s.root);
    tree->Collapse(s.a);
    Key('*');  // collapsed: everything below opens
    EXPECT_TRUE(tree->IsExpanded(s.root));
    EXPECT_TRUE(tree->IsExpanded(s.a));
    Key('*');
    EXPECT_FALSE(tree->IsExpanded(s.root));

    // A vetoed expansion leaves the row collapsed.
    tree->Bind(wxEVT_TREE_ITEM_EXPANDING, [](wxTreeEvent& e) { e.Veto(); });
    Key('+');
    EXPECT_FALSE(tree->IsExpanded(s.root));
}

TEST_F(TreeListKeyboardTest, SpaceFlipsTheSelection)
{
    StartAt(s.a1);
    Key(' ');
    EXPECT_FALSE(tree->IsSelected(s.a1));
    Key(' ');
    EXPECT_TRUE(tree->IsSelected(s.a1));
}

TEST_F(TreeListKeyboardTest, ShiftExtendsFromTheAnchorInMultipleMode)
{
    tree->SetWindowStyle(tree->GetMainWindow()->GetWindowStyleFlag() | wxTR_MULTIPLE);
    StartAt(s.a);
    Key(WXK_DOWN, wxMOD_SHIFT);
    Key(WXK_DOWN, wxMOD_SHIFT);
    wxArrayTreeItemIds ids;
    EXPECT_EQ(tree->GetSelections(ids), 3u);
    Key(WXK_DOWN, wxMOD_CONTROL);  // moves without selecting
    EXPECT_EQ(tree->GetCurrentItem(), s.b);
    EXPECT_EQ(tree->GetSelections(ids), 3u);
}

TEST_F(TreeListKeyboardTest, TypeAheadWithinHalfASecond)
{
    xxTreeListMainWindow* main = tree->GetMainWindow();
    StartAt(s.root);
    EXPECT_TRUE(Key('b'));  // type-ahead keys go on as well
    EXPECT_EQ(tree->GetCurrentItem(), s.b);
    now += 200;
    Key('x');  // "bx" matches nothing: back to "b", which only B itself has
    EXPECT_EQ(tree->GetCurrentItem(), s.b);
    EXPECT_EQ(main->GetFindText(), "b");
    now += 499;
    Key('A');  // still within 500 ms of the last key: "ba"
    EXPECT_EQ(main->GetFindText(), "b");
    now += 500;
    Key('a');  // a pause: a new search
    EXPECT_EQ(main->GetFindText(), "a");
    EXPECT_EQ(tree->GetCurrentItem(), s.a);
    Key(L'\u00e4');  // a character beyond ASCII is taken whole
    EXPECT_EQ(main->GetFindText(), "a");
}

TEST_F(TreeListKeyboardTest, KeysTheControlDoesNotUseGoOn)
{
    xxTreeListMainWindow* main = tree->GetMainWindow();
    StartAt(s.a);
    Key('a');
    const wxTreeItemId current = tree->GetCurrentItem();
    const wxString findText = main->GetFindText();
    struct Case
    {
        const char* name;
        int code;
        int modifiers;
        wxChar unicode;
    };
    const Case cases[] = {
        {"Ctrl+F", 6, wxMOD_CONTROL, 6},
        {"Ctrl+S", 19, wxMOD_CONTROL, 19},
        {"F3", WXK_F3, 0, WXK_NONE},
        {"Insert", WXK_INSERT, 0, WXK_NONE},
        {"Delete", WXK_DELETE, 0, 127},
        {"Alt+f", 'f', wxMOD_ALT, 'f'},
        {"Tab", WXK_TAB, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Key(c.code, c.modifiers, c.unicode));
        EXPECT_EQ(tree->GetCurrentItem(), current);
        EXPECT_EQ(main->GetFindText(), findText);
    }
}

TEST_F(TreeListKeyboardTest, HandledKeyDownEventStopsTheKey)
{
    StartAt(s.a);
    tree->Bind(wxEVT_TREE_KEY_DOWN, [](wxTreeEvent& e) {
        EXPECT_EQ(e.GetKeyCode(), WXK_DOWN);
    });
    Key(WXK_DOWN);
    EXPECT_EQ(tree->GetCurrentItem(), s.a);
}
