// The tree walks of the tree-list control, on trees built without a window
// and checked against a plain recursive listing of the same tree: the two
// pre-orders, the last row shown, and the row at every height.
#include "xxTreeListWalks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// RandomTree grows a tree from a seed and keeps two reference listings of it: every item in
// pre-order, and the shown rows from a plain recursion.
struct RandomTree
{
    std::unique_ptr<xxTreeListItem> root;
    // Grow fills this by pushing each item before growing its children, so it is the full
    // pre-order whether or not an item is collapsed.
    std::vector<xxTreeListItem*> all;  // pre-order, collapsed subtrees included
    unsigned seed;

    explicit RandomTree(unsigned s) : seed(s)
    {
        root = std::make_unique<xxTreeListItem>(nullptr, nullptr, wxArrayString(), -1, -1, nullptr);
        Grow(root.get(), 0);
    }
    // Advances the seed by one linear congruential step and returns a value in [0, range). The low
    // eight bits are dropped before the modulo, and range must not be zero.
    size_t Next(size_t range)
    {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % range;
    }
    void Grow(xxTreeListItem* item, int depth)
    {
        all.push_back(item);
        // One item in four is collapsed. Heights are 10, 17 or 24.
        item->SetCollapsed(Next(4) == 0);
        item->m_height = 10 + static_cast<int>(Next(3)) * 7;
        // Items at depth 5 get no children, so the tree has at most six levels, and each item has
        // 0 to 4 children.
        const size_t children = depth < 5 ? Next(5) : 0;
        for (size_t i = 0; i < children; ++i) {
            auto child = std::make_unique<xxTreeListItem>(nullptr, item, wxArrayString(), -1, -1, nullptr);
            xxTreeListItem* raw = child.get();
            // Inserting at the child count appends, so children keep the order Grow visits them in
            // and `all` stays in pre-order. The raw pointer is taken before the move empties
            // `child`.
            item->InsertChild(item->GetChildCount(), std::move(child));
            Grow(raw, depth + 1);
        }
    }
    // The rows shown in display order, placed one below the other.
    std::vector<xxTreeListItem*> Shown(bool hiddenRoot)
    {
        std::vector<xxTreeListItem*> rows;
        ListShown(root.get(), hiddenRoot, rows);
        // Each row's m_y is the sum of the heights above it. Heights 10, 17, 24 give m_y 0, 10, 27
        // and a bottom at 51.
        int y = 0;
        for (xxTreeListItem* row : rows) {
            row->m_y = y;
            y += row->m_height;
        }
        return rows;
    }
    void ListShown(xxTreeListItem* item, bool hidden, std::vector<xxTreeListItem*>& rows)
    {
        // Only the root can be hidden, since children are always listed with false. A hidden root
        // lists its children even when collapsed.
        if (!hidden)
            rows.push_back(item);
        if (hidden || item->IsExpanded())
            for (const auto& child : item->GetChildren())
                ListShown(child.get(), false, rows);
    }
};
}

TEST(TreeListWalksTest, WalksAgreeWithARecursiveListing)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        RandomTree tree(seed);
        const std::vector<xxTreeListItem*>& all = tree.all;
        for (size_t i = 0; i < all.size(); ++i) {
            // With false as the second argument, the walks must follow `all`, collapsed subtrees
            // included. The last item has no next and the root no previous.
            EXPECT_EQ(xxTreeListWalk::Next(all[i], false), i + 1 < all.size() ? all[i + 1] : nullptr);
            EXPECT_EQ(xxTreeListWalk::Prev(all[i], false), i > 0 ? all[i - 1] : nullptr);
        }
        // The expanded root lets the shown list go past it. The root is always listed, so
        // shown.back() is defined.
        tree.root->SetCollapsed(false);
        const std::vector<xxTreeListItem*> shown = tree.Shown(false);
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(xxTreeListWalk::Next(shown[i], true), i + 1 < shown.size() ? shown[i + 1] : nullptr);
            EXPECT_EQ(xxTreeListWalk::Prev(shown[i], true), i > 0 ? shown[i - 1] : nullptr);
        }
        EXPECT_EQ(xxTreeListWalk::LastShown(tree.root.get()), shown.back());
    }
}

TEST(TreeListWalksTest, RowAtEveryHeight)
{
    auto height = [](const xxTreeListItem* item) { return item->m_height; };
    for (unsigned seed = 1; seed <= 40; ++seed) {
        for (const bool hiddenRoot : {false, true}) {
            SCOPED_TRACE(::testing::Message() << seed << (hiddenRoot ? " hidden root" : ""));
            RandomTree tree(seed);
            // A hidden root shows its children even when it is collapsed.
            const std::vector<xxTreeListItem*> rows = tree.Shown(hiddenRoot);
            const int end = rows.empty() ? 0 : rows.back()->m_y + rows.back()->m_height;
            size_t row = 0;
            // The scan starts 3 above the first row and ends 3 past the last, where no row is
            // expected.
            for (int y = -3; y < end + 3; ++y) {
                // A row covers [m_y, m_y + m_height). With rows at 0 (height 10) and 10, y 9 gives
                // the first and y 10 the second.
                while (row < rows.size() && y >= rows[row]->m_y + rows[row]->m_height)
                    ++row;
                // With a hidden root and no children, rows is empty and end is 0, so every y
                // expects nullptr.
                xxTreeListItem* expected = y >= 0 && row < rows.size() ? rows[row] : nullptr;
                ASSERT_EQ(xxTreeListWalk::RowContaining(tree.root.get(), hiddenRoot, y, height),
                          expected)
                    << "y " << y;
            }
        }
    }
}

TEST(TreeListWalksTest, NullAndSingleItems)
{
    EXPECT_EQ(xxTreeListWalk::Next(nullptr, false), nullptr);
    EXPECT_EQ(xxTreeListWalk::Prev(nullptr, true), nullptr);
    EXPECT_EQ(xxTreeListWalk::LastShown(nullptr), nullptr);
    xxTreeListItem lone(nullptr, nullptr, wxArrayString(), -1, -1, nullptr);
    lone.m_height = 10;
    EXPECT_EQ(xxTreeListWalk::LastShown(&lone), &lone);
    auto height = [](const xxTreeListItem* item) { return item->m_height; };
    // A lone item of height 10 covers y 0 to 9, so y 10 is past it. As a hidden root it shows no
    // rows at all.
    EXPECT_EQ(xxTreeListWalk::RowContaining(&lone, false, 9, height), &lone);
    EXPECT_EQ(xxTreeListWalk::RowContaining(&lone, false, 10, height), nullptr);
    EXPECT_EQ(xxTreeListWalk::RowContaining(&lone, true, 0, height), nullptr);
}
