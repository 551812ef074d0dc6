// Item attributes of the tree-list control (images, bold, colours, fonts,
// tooltips) and the hit test that finds row, part and column under a point.
#include "TreeListFixture.h"
#include "xxTreeListItem.h"

#include <wx/imaglist.h>

using namespace TestSupport;

namespace
{
class TreeListHitTestTest : public TreeListFixture
{
protected:
    struct Hit
    {
        wxTreeItemId item;
        int flags;
        int column;
    };
    Hit At(const wxPoint& point)
    {
        Hit hit{};
        hit.item = tree->GetMainWindow()->HitTest(point, hit.flags, hit.column);
        return hit;
    }
    Hit AtRow(const wxTreeItemId& item, int contentX) { return At(RowPoint(item, contentX)); }
};
}

TEST_F(TreeListHitTestTest, BoldPrecedence)
{
    MakeTree();
    const wxTreeItemId root = tree->AddRoot("Root");
    tree->SetItemBold(root, 1, true);
    EXPECT_TRUE(tree->IsBold(root, 1));
    EXPECT_FALSE(tree->IsBold(root, 0));
    EXPECT_FALSE(tree->IsBold(root));
    tree->SetItemBold(root, true);
    tree->SetItemBold(root, 1, false);
    EXPECT_FALSE(tree->IsBold(root, 1));  // the cell's own flag wins over the row
    EXPECT_TRUE(tree->IsBold(root, 2));
    EXPECT_TRUE(tree->GetItemBold(root));
    EXPECT_TRUE(tree->GetItemFont(root, 2).GetWeight() == wxFONTWEIGHT_BOLD);
    EXPECT_FALSE(tree->GetItemFont(root, 1).GetWeight() == wxFONTWEIGHT_BOLD);
    EXPECT_FALSE(tree->GetItemBold(wxTreeItemId()));
}

TEST_F(TreeListHitTestTest, ColoursAndFontsFallBack)
{
    MakeTree();
    const wxTreeItemId root = tree->AddRoot("Root");
    xxTreeListMainWindow* main = tree->GetMainWindow();
    EXPECT_EQ(tree->GetItemTextColour(root), main->GetForegroundColour());
    EXPECT_EQ(tree->GetItemBackgroundColour(root, 1), main->GetBackgroundColour());

    tree->SetItemTextColour(root, 2, *wxRED);
    EXPECT_EQ(tree->GetItemTextColour(root, 2), *wxRED);
    EXPECT_EQ(tree->GetItemTextColour(root, 1), main->GetForegroundColour());
    tree->SetItemTextColour(root, *wxBLUE);
    EXPECT_EQ(tree->GetItemTextColour(root, 1), *wxBLUE);
    EXPECT_EQ(tree->GetItemTextColour(root, 2), *wxRED);

    // A cell record created by a bold setter still takes a colour.
    tree->SetItemBold(root, 1, true);
    tree->SetItemBackgroundColour(root, 1, *wxGREEN);
    EXPECT_EQ(tree->GetItemBackgroundColour(root, 1), *wxGREEN);
    EXPECT_EQ(tree->GetItemBackgroundColour(root), main->GetBackgroundColour());

    wxFont italic = main->GetFont();
    italic.SetStyle(wxFONTSTYLE_ITALIC);
    tree->SetItemFont(root, italic);
    EXPECT_EQ(tree->GetItemFont(root), italic);
    EXPECT_EQ(tree->GetItemFont(root, 2), italic);  // the row's font before boldness
    EXPECT_EQ(tree->GetItemTextColour(wxTreeItemId()), wxNullColour);
}

TEST_F(TreeListHitTestTest, ImagesPerState)
{
    MakeTree();
    auto* images = new wxImageList(16, 16);
    for (int i = 0; i < 3; ++i)
        images->Add(wxBitmap(16, 16));
    tree->AssignImageList(images);
    Small s = BuildSmall(false);
    tree->SetItemImage(s.a, 0, wxTreeItemIcon_Normal);
    tree->SetItemImage(s.a, 1, wxTreeItemIcon_Selected);
    tree->SetItemImage(s.a, 2, wxTreeItemIcon_Expanded);
    xxTreeListItem* a = xxTreeListItem::FromId(s.a);
    EXPECT_EQ(a->GetCurrentImage(), 0);
    tree->SelectItem(s.a);
    EXPECT_EQ(a->GetCurrentImage(), 1);
    tree->Expand(s.a);
    EXPECT_EQ(a->GetCurrentImage(), 0);  // selected-expanded is -1: the normal image
    tree->SelectItem(s.b);
    EXPECT_EQ(a->GetCurrentImage(), 2);

    tree->SetItemImage(s.a, 2, 1);  // a cell image in another column
    EXPECT_EQ(tree->GetItemImage(s.a, 2), 1);
    EXPECT_EQ(tree->GetItemImage(s.a, 1), -1);
    EXPECT_EQ(tree->GetItemImage(s.a, 0), 0);

    // A state that is none of the four has no image and takes none.
    for (const int state : {-1, 4, 1000}) {
        SCOPED_TRACE(state);
        tree->SetItemImage(s.a, 2, static_cast<wxTreeItemIcon>(state));
        EXPECT_EQ(tree->GetItemImage(s.a, static_cast<wxTreeItemIcon>(state)), -1);
    }
    EXPECT_EQ(tree->GetItemImage(s.a, wxTreeItemIcon_Normal), 0);
    EXPECT_EQ(tree->GetItemImage(s.a, wxTreeItemIcon_Selected), 1);
    EXPECT_EQ(tree->GetItemImage(s.a, wxTreeItemIcon_Expanded), 2);
    EXPECT_EQ(tree->GetItemImage(s.a, wxTreeItemIcon_SelectedExpanded), -1);
    Settle();  // paints images without asserting
}

TEST_F(TreeListHitTestTest, PartsOfARow)
{
    MakeTree();
    Small s = BuildSmall();
    Settle();
    wxRect rowA;
    ASSERT_TRUE(tree->GetBoundingRect(s.a, rowA));
    ASSERT_GT(rowA.height, 0);
    const int buttonCentre = rowA.x;  // an item's x is the centre of its button

    // Scan row A from the left: indentation, button, label, rest of the column.
    std::vector<int> parts;
    int labelStart = -1, labelEnd = -1;
    for (int x = 0; x < 200; ++x) {
        const Hit hit = AtRow(s.a, x);
        ASSERT_EQ(hit.item, s.a) << x;
        EXPECT_EQ(hit.column, 0) << x;
        const int part = hit.flags & (wxTREE_HITTEST_ONITEMINDENT | wxTREE_HITTEST_ONITEMBUTTON |
                                      wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMRIGHT);
        if (parts.empty() || parts.back() != part)
            parts.push_back(part);
        if (part == wxTREE_HITTEST_ONITEMLABEL) {
            if (labelStart < 0)
                labelStart = x;
            labelEnd = x;
        }
    }
    EXPECT_EQ(parts, (std::vector<int>{wxTREE_HITTEST_ONITEMINDENT, wxTREE_HITTEST_ONITEMBUTTON,
                                       wxTREE_HITTEST_ONITEMINDENT - wxTREE_HITTEST_ONITEMINDENT,
                                       wxTREE_HITTEST_ONITEMLABEL, wxTREE_HITTEST_ONITEMRIGHT}));
    EXPECT_EQ(AtRow(s.a, buttonCentre).flags & wxTREE_HITTEST_ONITEMBUTTON,
              wxTREE_HITTEST_ONITEMBUTTON);
    int textWidth = 0, textHeight = 0;
    tree->GetMainWindow()->GetTextExtent("A", &textWidth, &textHeight);
    EXPECT_EQ(labelEnd - labelStart, textWidth + 2);
    EXPECT_GT(labelStart, buttonCentre);

    // A leaf one level deeper has no button; its text starts one indent further.
    const Hit leaf = AtRow(s.a1, buttonCentre);
    EXPECT_EQ(leaf.item, s.a1);
    EXPECT_EQ(leaf.flags & wxTREE_HITTEST_ONITEMINDENT, wxTREE_HITTEST_ONITEMINDENT);
    EXPECT_EQ(AtRow(s.a1, labelStart + static_cast<int>(tree->GetIndent())).flags &
                  wxTREE_HITTEST_ONITEMLABEL,
              wxTREE_HITTEST_ONITEMLABEL);
}

TEST_F(TreeListHitTestTest, ColumnsEdgesAndOutside)
{
    MakeTree();
    Small s = BuildSmall();
    Settle();
    wxRect rowB;
    tree->GetBoundingRect(s.b, rowB);
    const wxSize size = tree->GetMainWindow()->GetSize();

    struct Case
    {
        const char* name;
        wxPoint point;
        wxTreeItemId item;
        int flags;  // must all be present
        int column;
    };
    const int mid = rowB.y + rowB.height / 2;
    const Case cases[] = {
        {"second column", wxPoint(300, mid), s.b, xxTREE_HITTEST_ONITEMCOLUMN, 1},
        {"third column", wxPoint(500, mid), s.b, xxTREE_HITTEST_ONITEMCOLUMN, 2},
        {"upper half", wxPoint(300, rowB.y + 1), s.b, wxTREE_HITTEST_ONITEMUPPERPART, 1},
        {"lower half", wxPoint(300, rowB.y + rowB.height - 1), s.b,
         wxTREE_HITTEST_ONITEMLOWERPART, 1},
        {"right of the columns", wxPoint(541, mid), wxTreeItemId(), wxTREE_HITTEST_NOWHERE, -1},
        {"below the rows", wxPoint(300, rowB.y + rowB.height + 5), wxTreeItemId(),
         wxTREE_HITTEST_NOWHERE, -1},
        {"left of the window", wxPoint(-1, mid), wxTreeItemId(), wxTREE_HITTEST_TOLEFT, -1},
        {"right of the window", wxPoint(size.x + 1, mid), wxTreeItemId(), wxTREE_HITTEST_TORIGHT,
         -1},
        {"above the window", wxPoint(10, -1), wxTreeItemId(), wxTREE_HITTEST_ABOVE, -1},
        {"below the window", wxPoint(10, size.y + 1), wxTreeItemId(), wxTREE_HITTEST_BELOW, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hit hit = At(c.point);
        EXPECT_EQ(hit.item, c.item);
        EXPECT_EQ(hit.flags & c.flags, c.flags);
        EXPECT_EQ(hit.column, c.column);
    }

    // The bottom line of a row belongs to that row.
    wxRect rowA2;
    tree->GetBoundingRect(s.a2, rowA2);
    EXPECT_EQ(At(wxPoint(300, rowA2.y + rowA2.height)).item, s.a2);
    EXPECT_EQ(rowA2.y + rowA2.height, rowB.y);

    // The control's form takes control coordinates.
    const wxPoint inControl = wxPoint(300, mid + tree->GetHeaderHeight());
    int flags = 0, column = -1;
    EXPECT_EQ(tree->HitTest(inControl, flags, column), s.b);
    EXPECT_EQ(column, 1);
}

TEST_F(TreeListHitTestTest, HiddenRootIsNeverHit)
{
    MakeTree(0x2009 | wxTR_HIDE_ROOT);
    Small s = BuildSmall();
    Settle();
    wxRect rowA;
    tree->GetBoundingRect(s.a, rowA);
    EXPECT_EQ(rowA.y, 0);
    EXPECT_EQ(At(wxPoint(100, rowA.height / 2)).item, s.a);
    EXPECT_EQ(tree->FindItem(wxTreeItemId(), "A"), s.a);
    EXPECT_EQ(tree->FindItem(wxTreeItemId(), "Root"), wxTreeItemId());
}

TEST_F(TreeListHitTestTest, ItemToolTips)
{
    MakeTree();
    Small s = BuildSmall();
    Settle();
    xxTreeListMainWindow* main = tree->GetMainWindow();
    tree->SetItemToolTip(s.a1, "first");
    Mouse(main, wxEVT_MOTION, RowPoint(s.a1, 300));
    EXPECT_EQ(main->GetToolTipText(), "first");

    // The row under the tooltip goes; a new row (often at the same address)
    // must not be taken for it.
    const wxPoint where = RowPoint(s.a1, 300);
    tree->Delete(s.a1);
    const wxTreeItemId fresh = tree->InsertItem(s.a, size_t(0), "fresh");
    Settle();
    Mouse(main, wxEVT_MOTION, where);
    EXPECT_EQ(main->GetToolTipText(), "");

    // An empty text removes the item's tooltip; the window keeps item tooltips.
    tree->SetItemToolTip(fresh, "");
    Mouse(main, wxEVT_MOTION, where);
    EXPECT_EQ(main->GetToolTipText(), "");

    // A window-wide tooltip switches item tooltips off.
    tree->SetToolTip("whole tree");
    Mouse(main, wxEVT_MOTION, RowPoint(s.b, 300));
    EXPECT_EQ(main->GetToolTipText(), "whole tree");
    EXPECT_EQ(tree->GetHeaderWindow()->GetToolTipText(), "whole tree");
}

TEST_F(TreeListHitTestTest, AVeryLongLabelIsMeasuredAsFarAsItCanShow)
{
    // A key of two million characters in the main column: the row is laid
    // out from the part that can show, and the label runs to the column's
    // edge (its whole width overflowed the toolkit's text measure, and
    // measuring it took seconds on every layout).
    MakeTree();
    Small s = BuildSmall();
    tree->SetItemText(s.a, 0, wxString(2000000, 'k'));
    Settle();
    const int columnWidth = tree->GetColumnWidth(0);
    int firstLabel = -1, lastLabel = -1;
    for (int x = 0; x < columnWidth; ++x) {
        const Hit hit = AtRow(s.a, x);
        ASSERT_EQ(hit.item, s.a) << x;
        if (hit.flags & wxTREE_HITTEST_ONITEMLABEL) {
            if (firstLabel < 0)
                firstLabel = x;
            lastLabel = x;
        }
    }
    EXPECT_GT(firstLabel, 0);
    EXPECT_EQ(lastLabel, columnWidth - 1);
    EXPECT_TRUE(tree->GetItemText(s.a, 0) == wxString(2000000, 'k'));
}
