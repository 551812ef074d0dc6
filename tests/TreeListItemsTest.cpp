// Items of the tree-list control: creation, deletion with its events and
// repairs, walks, search, sorting, texts and user data.
#include "TreeListFixture.h"

using namespace TestSupport;

namespace
{
class TreeListItemsTest : public TreeListFixture
{
};

// User data that notes its own destruction.
struct Tracked : wxTreeItemData
{
    explicit Tracked(bool* gone) : gone(gone) {}
    ~Tracked() override { *gone = true; }
    bool* gone;
};
}

// A second AddRoot on a tree that already has a root gives an invalid id and leaves the first root
// in place. The root starts collapsed, and a column never set reads as an empty string.
TEST_F(TreeListItemsTest, RootCreation)
{
    MakeTree();
    const wxTreeItemId root = tree->AddRoot("Root");
    ASSERT_TRUE(root.IsOk());
    EXPECT_FALSE(tree->AddRoot("Second").IsOk());
    EXPECT_EQ(tree->GetRootItem(), root);
    EXPECT_FALSE(tree->IsExpanded(root));
    EXPECT_EQ(tree->GetItemText(root, 0), "Root");
    EXPECT_EQ(tree->GetItemText(root, 1), "");

    // A hidden root is expanded and has a button, so its children show.
    MakeTree(0x2009 | wxTR_HIDE_ROOT);
    const wxTreeItemId hidden = tree->AddRoot("Hidden");
    EXPECT_TRUE(tree->IsExpanded(hidden));
    EXPECT_TRUE(tree->HasChildren(hidden));
    // With no children added, the last visible item found is the hidden root itself.
    EXPECT_EQ(tree->GetLastVisible(false, false), hidden);
}

// Traced order: Append b gives [b], Prepend a gives [a,b], index 2 (equal to the count) appends c,
// and "after a" puts ab second, giving [a,ab,b,c]. Index 5 is past the four children, so that
// insert fails, and so does an invalid parent.
TEST_F(TreeListItemsTest, InsertionForms)
{
    MakeTree();
    const wxTreeItemId root = tree->AddRoot("Root");
    const wxTreeItemId b = tree->AppendItem(root, "b");
    const wxTreeItemId a = tree->PrependItem(root, "a");
    const wxTreeItemId c = tree->InsertItem(root, 2, "c");
    const wxTreeItemId ab = tree->InsertItem(root, a, "ab");
    EXPECT_FALSE(tree->InsertItem(root, 5, "far").IsOk());
    EXPECT_FALSE(tree->AppendItem(wxTreeItemId(), "orphan").IsOk());
    // After an item of another parent (or none), the new item goes first.
    const wxTreeItemId first = tree->InsertItem(root, tree->AppendItem(a, "x"), "first");

    std::vector<std::string> order;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId i = tree->GetFirstChild(root, cookie); i.IsOk(); i = tree->GetNextChild(root, cookie))
        order.push_back(Text(i));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "a", "ab", "b", "c"}));
    EXPECT_EQ(tree->GetCount(), 6u);
    // The non-recursive count is 5, so x, the child of a, is left out.
    EXPECT_EQ(tree->GetChildrenCount(root, false), 5u);
    (void)b, (void)c, (void)ab, (void)first;
}

// The data objects live on the test's stack, so a tree that destroyed them would flip the flags
// before the checks at the end.
TEST_F(TreeListItemsTest, UserDataIsToldItsRowAndNeverDeleted)
{
    MakeTree();
    bool gone = false;
    Tracked data(&gone);
    const wxTreeItemId root = tree->AddRoot("Root");
    const wxTreeItemId item = tree->AppendItem(root, "x", -1, -1, &data);
    // Attaching the data stores the new row's id into it.
    EXPECT_EQ(data.GetId(), item);
    EXPECT_EQ(tree->GetItemData(item), &data);

    bool cellGone = false;
    Tracked cellData(&cellGone);
    tree->SetItemData(item, 0, &cellData);  // a cell's data is separate from the row's
    EXPECT_EQ(tree->GetItemData(item, 0), &cellData);
    EXPECT_EQ(tree->GetItemData(item), &data);
    EXPECT_EQ(tree->GetItemData(item, 2), nullptr);

    // Deleting the whole tree leaves both flags false; the objects are destroyed only when the
    // test's scope ends.
    tree->DeleteRoot();
    EXPECT_FALSE(gone);
    EXPECT_FALSE(cellGone);
}

// Expected order: children before their parent, and the last sibling before the first. Parent
// counts traced: B goes while Root still has A and B (2); a2 goes while A has 2; a1 goes while A
// has 1. A goes while Root has 1, and Root has no parent, which counts 0.
TEST_F(TreeListItemsTest, DeleteRootAnnouncesEveryItemChildrenFirst)
{
    MakeTree();
    Small s = BuildSmall();
    // While its event runs an item is still in its parent's list and readable.
    std::vector<size_t> parentCounts;
    tree->Bind(wxEVT_TREE_DELETE_ITEM, [&](wxTreeEvent& e) {
        // Each record keeps the event type, the item's text and the event's int value.
        seen.push_back({e.GetEventType(), Text(e.GetItem()), e.GetInt()});
        parentCounts.push_back(tree->GetChildrenCount(tree->GetItemParent(e.GetItem()), false));
    });
    tree->DeleteRoot();
    EXPECT_EQ(SeenItems(wxEVT_TREE_DELETE_ITEM),
              (std::vector<std::string>{"B", "a2", "a1", "A", "Root"}));
    EXPECT_EQ(parentCounts, (std::vector<size_t>{2, 2, 1, 1, 0}));
    EXPECT_FALSE(tree->GetRootItem().IsOk());
    EXPECT_EQ(tree->GetCount(), 0u);
    (void)s;
}

// Each case names the current item and the deleted item as member pointers into the fixture's
// small tree. Traced: losing the last child a2 leaves no current item, and losing a1 moves to its
// next sibling a2. Losing A moves to its sibling B, and losing A with a1 current leaves none.
TEST_F(TreeListItemsTest, DeletionRepairsCurrentSelectedAndAnchor)
{
    MakeTree();
    struct Case
    {
        const char* name;
        wxTreeItemId Small::*current;
        wxTreeItemId Small::*deleted;
        const char* currentAfter;  // "" = none
    };
    const Case cases[] = {
        {"last child current", &Small::a2, &Small::a2, ""},
        {"current with next sibling", &Small::a1, &Small::a1, "a2"},
        {"current inside deleted subtree", &Small::a1, &Small::a, ""},
        {"current is the deleted item", &Small::a, &Small::a, "B"},
        {"other item deleted", &Small::b, &Small::a1, "B"},
    };
    Record({wxEVT_TREE_SEL_CHANGED});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a freshly built tree, because the previous case deleted part of
        // it.
        tree->DeleteRoot();
        Small s = BuildSmall();
        tree->SelectItem(s.*c.current);
        tree->SetCurrentItem(s.*c.current);
        // Clears earlier events so only those sent by this Delete are checked.
        seen.clear();
        tree->Delete(s.*c.deleted);
        // Text of an invalid id is expected to be "", which the table uses for no current item.
        EXPECT_EQ(Text(tree->GetCurrentItem()), c.currentAfter);
        wxArrayTreeItemIds selected;
        tree->GetSelections(selected);
        // The selection follows the current item when the selected row went.
        const bool selectedGone = (s.*c.current == s.*c.deleted) ||
                                  (std::string(c.name) == "current inside deleted subtree");
        // When the selected row was removed, the selection equals the new current item (none in
        // the "" cases), and a selection-changed event must have been sent.
        if (selectedGone) {
            EXPECT_EQ(Text(tree->GetSelection()), c.currentAfter);
            EXPECT_FALSE(SeenItems(wxEVT_TREE_SEL_CHANGED).empty());
        } else {
            EXPECT_EQ(tree->GetSelection(), s.*c.current);
        }
    }

    // The root cannot be deleted through Delete.
    tree->Delete(tree->GetRootItem());
    EXPECT_TRUE(tree->GetRootItem().IsOk());
}

// The same cookie carries the position between calls. GetLastChild sets it to a2, so Prev then
// gives a1 and Next gives a2 again, and stepping past either end gives an invalid id.
TEST_F(TreeListItemsTest, ChildAndSiblingWalks)
{
    MakeTree();
    Small s = BuildSmall();
    wxTreeItemIdValue cookie;
    EXPECT_EQ(tree->GetFirstChild(s.a, cookie), s.a1);
    EXPECT_FALSE(tree->GetPrevChild(s.a, cookie).IsOk());
    EXPECT_EQ(tree->GetLastChild(s.a, cookie), s.a2);
    EXPECT_EQ(tree->GetPrevChild(s.a, cookie), s.a1);
    EXPECT_EQ(tree->GetNextChild(s.a, cookie), s.a2);
    EXPECT_FALSE(tree->GetNextChild(s.a, cookie).IsOk());
    EXPECT_FALSE(tree->GetLastChild(s.b, cookie).IsOk());
    EXPECT_FALSE(tree->GetFirstChild(s.b, cookie).IsOk());

    EXPECT_EQ(tree->GetNextSibling(s.a), s.b);
    EXPECT_FALSE(tree->GetNextSibling(s.b).IsOk());
    EXPECT_EQ(tree->GetPrevSibling(s.b), s.a);
    EXPECT_FALSE(tree->GetPrevSibling(s.a).IsOk());
    EXPECT_FALSE(tree->GetNextSibling(s.root).IsOk());
    EXPECT_EQ(tree->GetItemParent(s.a1), s.a);
    EXPECT_FALSE(tree->GetItemParent(s.root).IsOk());
    EXPECT_FALSE(tree->GetNextSibling(wxTreeItemId()).IsOk());

    // Runs a member-function step (GetNext, GetPrev and the like) from a start item until it
    // returns an invalid id, collecting the texts.
    auto walk = [&](auto step, wxTreeItemId from) {
        std::vector<std::string> order;
        for (wxTreeItemId i = from; i.IsOk(); i = (tree->*step)(i))
            order.push_back(Text(i));
        return order;
    };
    const std::vector<std::string> all{"Root", "A", "a1", "a2", "B"};
    EXPECT_EQ(walk(&xxTreeListCtrl::GetNext, s.root), all);
    EXPECT_EQ(walk(&xxTreeListCtrl::GetPrev, s.b),
              (std::vector<std::string>{"B", "a2", "a1", "A", "Root"}));
    tree->Collapse(s.a);
    EXPECT_EQ(walk(&xxTreeListCtrl::GetNext, s.root), all);  // collapsed subtrees included
    // With A collapsed, the expanded walks skip a1 and a2.
    EXPECT_EQ(walk(&xxTreeListCtrl::GetNextExpanded, s.root),
              (std::vector<std::string>{"Root", "A", "B"}));
    EXPECT_EQ(walk(&xxTreeListCtrl::GetPrevExpanded, s.b),
              (std::vector<std::string>{"B", "A", "Root"}));
    EXPECT_EQ(tree->GetFirstExpandedItem(), s.a);
    // The recursive count covers A, a1, a2 and B; the non-recursive one covers only A and B.
    EXPECT_EQ(tree->GetChildrenCount(s.root), 4u);
    EXPECT_EQ(tree->GetChildrenCount(s.root, false), 2u);
}

// Search starts after the start item (the first item when invalid) and wraps around, but never
// returns the start itself. Traced: "ab" exact skips ABC; PARTIAL|NOCASE meets ABC first.
// Case-sensitive "abc" matches neither ABC nor abx. From ABC, a plain walk descends into its
// collapsed child abx, while NAV_EXPANDED and NAV_LEVEL pass over it to ab.
TEST_F(TreeListItemsTest, FindItemModes)
{
    MakeTree();
    const wxTreeItemId root = tree->AddRoot("Root");
    const wxTreeItemId abc = tree->AppendItem(root, "ABC");
    const wxTreeItemId inner = tree->AppendItem(abc, "abx");
    const wxTreeItemId ab = tree->AppendItem(root, "ab");
    tree->Expand(root);
    struct Case
    {
        wxTreeItemId start;
        const char* text;
        int mode;
        wxTreeItemId expected;
    };
    const Case cases[] = {
        {wxTreeItemId(), "ab", 0, ab},
        {wxTreeItemId(), "AB", xxTL_MODE_FIND_NOCASE, ab},
        {wxTreeItemId(), "ab", xxTL_MODE_FIND_PARTIAL | xxTL_MODE_FIND_NOCASE, abc},
        {wxTreeItemId(), "abc", xxTL_MODE_FIND_PARTIAL, wxTreeItemId()},
        {abc, "ab", xxTL_MODE_FIND_PARTIAL, inner},
        {abc, "ab", xxTL_MODE_FIND_PARTIAL | xxTL_MODE_NAV_EXPANDED, ab},  // abc is collapsed
        {abc, "ab", xxTL_MODE_FIND_PARTIAL | xxTL_MODE_NAV_LEVEL, ab},
        {ab, "ABC", 0, abc},                                               // wraps to the top
        {abc, "ABC", 0, wxTreeItemId()},                                   // never the start
        {wxTreeItemId(), "none", xxTL_MODE_NAV_VISIBLE, wxTreeItemId()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(tree->FindItem(c.start, c.text, c.mode), c.expected);
    }
    // Searching column 1 for an empty text matches the root first, because its column 1 was never
    // set.
    EXPECT_EQ(tree->FindItem(wxTreeItemId(), 1, "", 0), root);  // other columns too
}

TEST_F(TreeListItemsTest, SetItemTextColumnRules)
{
    MakeTree();
    const wxTreeItemId root = tree->AddRoot("Root");
    // Column 5 is past the three columns and -1 is below them; both writes are dropped.
    tree->SetItemText(root, 5, "ignored");
    EXPECT_EQ(tree->GetItemText(root, 5), "");
    tree->SetItemText(root, -1, "ignored");
    tree->SetItemText(root, 2, "third");
    EXPECT_EQ(tree->GetItemText(root, 2), "third");
    EXPECT_EQ(tree->GetItemText(root, -1), "");
    // The form without a column writes the main column, column 0.
    tree->SetItemText(root, "main");
    EXPECT_EQ(tree->GetItemText(root), "main");
}

TEST_F(TreeListItemsTest, SortChildren)
{
    MakeTree();
    const wxTreeItemId root = tree->AddRoot("Root");
    for (const char* text : {"b", "c", "a"}) {
        const wxTreeItemId item = tree->AppendItem(root, text);
        tree->SetItemText(item, 1, wxString(text).Upper());
    }
    // Reads the children in order: the first is GetNext of the root, then each next sibling.
    auto order = [&] {
        std::string result;
        for (wxTreeItemId i = tree->GetNext(root); i.IsOk(); i = tree->GetNextSibling(i))
            result += Text(i);
        return result;
    };
    tree->SortChildren(root, -1, true);  // the main-column form ignores the reverse flag
    EXPECT_EQ(order(), "abc");
    tree->SortChildren(root, 1, true);
    // Column 1 holds B, C and A, so the reverse sort gives C, B, A, read here through column 0 as
    // "cba".
    EXPECT_EQ(order(), "cba");
    tree->SortChildren(root, 1, false);
    EXPECT_EQ(order(), "abc");
}

TEST_F(TreeListItemsTest, VirtualTextsComeFromTheControl)
{
    class Virtual : public xxTreeListCtrl
    {
    public:
        using xxTreeListCtrl::xxTreeListCtrl;
        // In a tree made with xxTR_VIRTUAL the shown texts come from this override, so the root
        // reads "data/1" in column 1 and never "stored".
        wxString OnGetItemText(wxTreeItemData* data, long column) const override
        {
            return wxString::Format("%s/%ld", data ? "data" : "none", column);
        }
    };
    frame = new wxFrame(nullptr, wxID_ANY, "virtual");
    tree = new Virtual(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x2009 | xxTR_VIRTUAL);
    tree->AddColumn("Key");
    tree->AddColumn("Value");
    wxTreeItemData data;
    const wxTreeItemId root = tree->AddRoot("stored", -1, -1, &data);
    EXPECT_EQ(tree->GetItemText(root, 1), "data/1");
    // Search compares the virtual texts too.
    EXPECT_EQ(tree->FindItem(wxTreeItemId(), "data/0"), root);
    // Clears the row's pointer to the local data before that data goes out of scope.
    tree->SetItemData(root, nullptr);
}

TEST_F(TreeListItemsTest, InsertionsAndDeletionsAgreeWithAPlainList)
{
    // Rows removed from the front leave room that insertions at the front
    // take again; the order must stay the model's through any mix.
    MakeTree();
    const wxTreeItemId root = tree->AddRoot("Root");
    std::vector<std::string> model;
    std::vector<wxTreeItemId> ids;
    unsigned seed = 7;
    // A linear congruential step from the fixed seed 7 makes the run repeat exactly. The result
    // uses bits above the lowest 8 and is reduced to [0, range); a range of 0 gives 0.
    auto next = [&seed](size_t range) {
        seed = seed * 1103515245u + 12345u;
        return range ? (seed >> 8) % range : 0;
    };
    // The walk goes by GetNextSibling rather than the cookie, and must match both the model's
    // order and the child count. An ASSERT failure leaves only this lambda.
    auto check = [&](int step) {
        std::vector<std::string> order;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId i = tree->GetFirstChild(root, cookie); i.IsOk(); i = tree->GetNextSibling(i))
            order.push_back(Text(i));
        ASSERT_EQ(order, model) << "step " << step;
        ASSERT_EQ(tree->GetChildrenCount(root, false), model.size());
    };
    // Random steps that let the list grow, a long run of deletions from
    // the front, and random steps again on what is left.
    for (int step = 0; step < 4000; ++step) {
        // Ops 0–3 insert (front, end, random, random) and 4–6 delete (front, end, random), so the
        // list tends to grow. Steps 2000–2399 force deletion from the front.
        size_t op = step >= 2000 && step < 2400 ? 4 : next(7);
        // With fewer than two rows a front deletion becomes an append, so the list keeps a row or
        // two through that run.
        if (op == 4 && model.size() < 2)
            op = 1;
        // Any deletion on an empty list becomes an insertion at the chosen place.
        if (op < 4 || model.empty()) {
            const std::string text = std::to_string(step);
            const size_t at = op == 0 ? 0 : op == 1 ? model.size() : next(model.size() + 1);
            // ids is kept parallel to model, so a model index names the row to delete.
            ids.insert(ids.begin() + at, tree->InsertItem(root, at, text));
            model.insert(model.begin() + at, text);
        } else {
            const size_t at = op == 4 ? 0 : op == 5 ? model.size() - 1 : next(model.size());
            tree->Delete(ids[at]);
            ids.erase(ids.begin() + at);
            model.erase(model.begin() + at);
        }
        // Checks every 37th step, starting at step 0; the wrapper stops the loop at the first
        // failing check.
        if (step % 37 == 0) {
            ASSERT_NO_FATAL_FAILURE(check(step));
        }
    }
    check(4000);
    // Empties the list from the front; the last check expects no children.
    while (!model.empty()) {
        tree->Delete(ids.front());
        ids.erase(ids.begin());
        model.erase(model.begin());
    }
    check(4001);
}
