// The keyboard on the tree-list control: the key table on Root{A{a1,a2},B},
// type-ahead with its 500 ms window, and keys passed on to menu shortcuts.
#include "CharacterLocale.h"
#include "KeyInput.h"
#include "TreeListFixture.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <clocale>
#include <cstdlib>
#include <functional>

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
    // A new tree: a root and rows with these keys (UTF-8) below it; answers
    // the root.
    wxTreeItemId RowsUnderRoot(std::initializer_list<const char*> keys)
    {
        tree->DeleteRoot();
        const wxTreeItemId root = tree->AddRoot("Root");
        for (const char* key : keys)
            tree->AppendItem(root, wxString::FromUTF8(key));
        return root;
    }
    // Types `typed` (UTF-8) on the real keyboard as a new search from
    // `start`, and checks the row it lands on, selected, and the text
    // sought afterwards. The clock stands still: every key is within 500 ms.
    void ExpectTypeAhead(const wxTreeItemId& start, const char* typed, const char* lands,
                         const char* searched)
    {
        SCOPED_TRACE(typed);
        StartAt(start);
        now += 1000;
        TypeText(tree->GetMainWindow(), typed);
        EXPECT_TRUE(WaitFor([&] {
            return tree->GetMainWindow()->GetFindText() == wxString::FromUTF8(searched) &&
                   Text(tree->GetCurrentItem()) == lands;
        }));
        EXPECT_EQ(Text(tree->GetCurrentItem()), lands);
        EXPECT_EQ(tree->GetSelection(), tree->GetCurrentItem());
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

TEST_F(TreeListKeyboardTest, SpaceSelectsAndFlipsOnlyInMultipleMode)
{
    // One row stays selected without multiple selection.
    StartAt(s.a1);
    Key(' ');
    EXPECT_TRUE(tree->IsSelected(s.a1));
    EXPECT_EQ(tree->GetSelection(), s.a1);
    Key(WXK_DOWN, wxMOD_CONTROL);  // moves without selecting
    Key(' ');
    EXPECT_EQ(tree->GetSelection(), s.a2);
    EXPECT_FALSE(tree->IsSelected(s.a1));

    tree->SetWindowStyle(tree->GetMainWindow()->GetWindowStyleFlag() | wxTR_MULTIPLE);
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

namespace
{
// Page keys pressed on the real keyboard over trees that do not fit the
// window: taller, and wider than it in three ways.
class TreeListPageKeyTest : public TreeListFixture
{
protected:
    xxTreeListMainWindow* Main() { return tree->GetMainWindow(); }

    // A root and `count` rows below it, each the child of the one before
    // (chain) or all children of the root; every row shown.
    void Build(int count, bool chain, const std::function<wxString(int)>& label)
    {
        rows = {tree->AddRoot(label(0))};
        for (int i = 1; i <= count; ++i)
            rows.push_back(tree->AppendItem(chain ? rows.back() : rows.front(), label(i)));
        tree->ExpandAll(rows.front());
        Settle();
    }
    int Index(const wxTreeItemId& item) const
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == item)
                return static_cast<int>(i);
        return -1;
    }
    // Whether the row lies wholly between the window's top and bottom edges.
    bool Inside(const wxTreeItemId& item)
    {
        wxRect r;
        tree->GetBoundingRect(item, r);
        return r.y >= 0 && r.y + r.height <= Main()->GetClientSize().GetHeight();
    }
    // Presses the key and answers the row the cursor is on afterwards.
    int Press(int key)
    {
        const wxTreeItemId before = tree->GetCurrentItem();
        const bool moves = (key == WXK_PAGEDOWN) ? before != rows.back() : before != rows.front();
        PressKey(Main(), key, wxMOD_NONE,
                 [&] { return !moves || tree->GetCurrentItem() != before; });
        Settle();
        return Index(tree->GetCurrentItem());
    }
    std::vector<wxTreeItemId> rows;
};
}

TEST_F(TreeListPageKeyTest, PageKeysMoveOnePageOfRows)
{
    struct Case
    {
        const char* name;
        bool chain;
        std::function<wxString(int)> label;
        int keyColumnWidth;  // 0: as built
        int scrollRightBy;   // pixels
    };
    auto plain = [](int i) { return wxString::Format("row %d", i); };
    const Case cases[] = {
        {"a chain nested deeper than the window is wide", true, plain, 0, 0},
        // The top row among them: Page Up there must not move down.
        {"every other label wider than the window", false,
         [](int i) { return i % 2 ? wxString::Format("row %d", i) : wxString('W', 150); }, 0, 0},
        {"a widened key column scrolled right", false, plain, 900, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTree();
        Build(80, c.chain, c.label);
        if (c.keyColumnWidth)
            tree->SetColumnWidth(0, c.keyColumnWidth);
        Settle();
        tree->SelectItem(rows.front());
        tree->SetCurrentItem(rows.front());
        if (c.scrollRightBy) {
            int xUnit = 0, yUnit = 0;
            Main()->GetScrollPixelsPerUnit(&xUnit, &yUnit);
            Main()->Scroll(c.scrollRightBy / xUnit, 0);
            Settle();
            ASSERT_GT(Main()->GetScrollOffsetX(), 0);
        }
        const int page = Main()->GetClientSize().GetHeight() / Main()->GetLineHeight();
        ASSERT_GT(page, 5);

        // From the top: to the last row wholly in the window, then a page at
        // a time, each row landed on shown whole; back up the same way.
        EXPECT_EQ(Press(WXK_PAGEUP), 0);  // at the top already: stays
        int at = Press(WXK_PAGEDOWN);
        EXPECT_EQ(at, page - 1);
        for (int i = 0; i < 4; ++i) {
            const int before = at;
            at = Press(WXK_PAGEDOWN);
            EXPECT_GT(at, before) << "press " << i;
            EXPECT_LE(at - before, page) << "press " << i;
            EXPECT_TRUE(Inside(rows[at])) << "press " << i;
            EXPECT_EQ(tree->GetSelection(), rows[at]);
        }
        while (at > 0) {
            const int before = at;
            at = Press(WXK_PAGEUP);
            ASSERT_LT(at, before);
            EXPECT_GE(at, before - page);
            EXPECT_TRUE(Inside(rows[at]));
        }
        if (c.scrollRightBy) {
            EXPECT_GT(Main()->GetScrollOffsetX(), 0);  // the keys leave the sideways scroll alone
        }

        // At the last row Page Down stays there.
        tree->SelectItem(rows.back());
        tree->SetCurrentItem(rows.back());
        tree->EnsureVisible(rows.back());
        Settle();
        EXPECT_EQ(Press(WXK_PAGEDOWN), static_cast<int>(rows.size()) - 1);
        frame->Destroy();
        frame = nullptr;
        Pump();
    }
}

TEST_F(TreeListKeyboardTest, TypeAheadKeepsTheRowItsBeginningFound)
{
    // Rows sharing their first letters.
    const wxTreeItemId root = RowsUnderRoot({"apple", "avocado", "banana", "deep", "dicts"});
    wxTreeItemIdValue cookie;
    wxTreeItemId deep = tree->GetFirstChild(root, cookie);
    while (Text(deep) != "deep")
        deep = tree->GetNextSibling(deep);
    tree->AppendItem(deep, "inner");
    tree->ExpandAll(root);
    Settle();

    struct Case
    {
        const char* typed;
        const char* lands;
        const char* searched;  // the find text afterwards
    };
    const Case cases[] = {
        {"a", "apple", "a"},
        {"ap", "apple", "ap"},
        {"app", "apple", "app"},
        {"av", "avocado", "av"},
        {"dee", "deep", "dee"},
        {"di", "dicts", "di"},
        {"B", "banana", "B"},
        // No row starts with "ax": the search goes on with "a" alone, which
        // moves on from the row "a" found.
        {"ax", "avocado", "a"},
    };
    for (const Case& c : cases)
        ExpectTypeAhead(root, c.typed, c.lands, c.searched);
}

namespace
{
// The character types in force for the length of a test; the process's own
// come back afterwards.
class CharacterTypesFor
{
public:
    explicit CharacterTypesFor(const std::string& name)
        : m_saved(std::setlocale(LC_CTYPE, nullptr))
    {
        m_inForce = std::setlocale(LC_CTYPE, name.c_str()) != nullptr;
    }
    ~CharacterTypesFor() { std::setlocale(LC_CTYPE, m_saved.c_str()); }
    bool InForce() const { return m_inForce; }

private:
    std::string m_saved;
    bool m_inForce = false;
};
}

TEST_F(TreeListKeyboardTest, TypeAheadBeyondAsciiIgnoresLetterCase)
{
    // The character types the window program sets for a user whose
    // environment says plain C.
    const char* userLocale = std::getenv("LC_ALL");
    const std::string saved = userLocale ? userLocale : "";
    setenv("LC_ALL", "C", 1);
    CharacterTypesFor program(CharacterLocale::FollowUser());
    if (userLocale)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
    ASSERT_TRUE(program.InForce());
    const wxTreeItemId root = RowsUnderRoot({"\xC3\xA9lan", "lemon", "\xC3\xBC" "ber", "zebra"});
    tree->Expand(root);
    Settle();

    struct Case
    {
        const char* typed;
        const char* lands;
    };
    const Case cases[] = {
        {"\xC3\xA9", "\xC3\xA9lan"},          // é
        {"\xC3\xA9l", "\xC3\xA9lan"},         // él: not lemon
        {"\xC3\x89LA", "\xC3\xA9lan"},        // ÉLA
        {"\xC3\xBC", "\xC3\xBC" "ber"},       // ü
        {"\xC3\x9C" "B", "\xC3\xBC" "ber"},   // ÜB
        {"l", "lemon"},
    };
    for (const Case& c : cases)
        ExpectTypeAhead(root, c.typed, c.lands, c.typed);
}

TEST_F(TreeListKeyboardTest, SpaceWithinTheTypeAheadPauseIsPartOfTheSearch)
{
    const wxTreeItemId root = RowsUnderRoot({"my", "my key", "myth"});
    tree->Expand(root);
    Settle();
    ExpectTypeAhead(root, "my k", "my key", "my k");

    // After the pause a space is a space again: the row stays selected.
    now += 500;
    PressKey(tree->GetMainWindow(), ' ');
    EXPECT_EQ(Text(tree->GetSelection()), "my key");
    EXPECT_EQ(tree->GetMainWindow()->GetFindText(), "my k");

    // Any other key ends the pause: a space right after Down selects the
    // row reached, it does not search on from it.
    ExpectTypeAhead(root, "m", "my", "m");
    PressKey(tree->GetMainWindow(), WXK_DOWN);
    PressKey(tree->GetMainWindow(), ' ');
    EXPECT_EQ(Text(tree->GetSelection()), "my key");
}

namespace
{
class TreeListTabOrderTest : public TreeListFixture
{
};
}

TEST_F(TreeListTabOrderTest, TabReachesTheRowsAndGoesOnBothWays)
{
    // Between two buttons, as a user tabs through a dialog.
    frame = new wxFrame(nullptr, wxID_ANY, "tab order", wxPoint(0, 0), wxSize(600, 400));
    auto* panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    auto* before = new wxButton(panel, wxID_ANY, "before");
    tree = new xxTreeListCtrl(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x2009);
    auto* after = new wxButton(panel, wxID_ANY, "after");
    tree->AddColumn("Key", 200);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(before);
    sizer->Add(tree, 1, wxEXPAND);
    sizer->Add(after);
    panel->SetSizer(sizer);
    const wxTreeItemId root = tree->AddRoot("Root");
    const wxTreeItemId a = tree->AppendItem(root, "A");
    tree->Expand(root);
    frame->Show();
    frame->SendSizeEvent();
    Pump();

    wxWindow* rows = tree->GetMainWindow();
    ASSERT_TRUE(FocusForKeys(before));
    wxUIActionSimulator sim;
    struct Step
    {
        int modifiers;
        wxWindow* reaches;
    };
    const Step steps[] = {{wxMOD_NONE, rows}, {wxMOD_NONE, after}, {wxMOD_SHIFT, rows},
                          {wxMOD_SHIFT, before}, {wxMOD_NONE, rows}};
    for (const Step& step : steps) {
        sim.Char(WXK_TAB, step.modifiers);
        EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == step.reaches; }))
            << "reached " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : "nothing");
    }
    // There the keys move the rows.
    sim.Char(WXK_DOWN);
    EXPECT_TRUE(WaitFor([&] { return tree->GetCurrentItem() == a; }));
}
