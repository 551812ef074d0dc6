// The tree-list control as a whole: creation and the split of the style,
// the overrides that reach the right child, layout at idle time, scrolling
// rows into view, and painting in every style.
#include "KeyInput.h"
#include "TreeListFixture.h"
#include "xxTreeListItem.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <cstring>

using namespace TestSupport;

namespace
{
class TreeListCtrlTest : public TreeListFixture
{
protected:
    int Y(const wxTreeItemId& item) { return xxTreeListItem::FromId(item)->m_y; }
    int X(const wxTreeItemId& item) { return xxTreeListItem::FromId(item)->m_x; }
    int TextX(const wxTreeItemId& item) { return xxTreeListItem::FromId(item)->m_textX; }

    // A flat tree of `count` rows under a shown root.
    std::vector<wxTreeItemId> Rows(int count)
    {
        std::vector<wxTreeItemId> rows;
        const wxTreeItemId root = tree->AddRoot("Root");
        for (int i = 0; i < count; ++i)
            rows.push_back(tree->AppendItem(root, wxString::Format("row %d", i)));
        tree->Expand(root);
        return rows;
    }
};
}

TEST_F(TreeListCtrlTest, StyleIsSplitBetweenControlAndItemWindow)
{
    frame = new wxFrame(nullptr, wxID_ANY, "style");
    tree = new xxTreeListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              0x2009 | wxBORDER_SUNKEN | wxVSCROLL);
    const long own = tree->wxControl::GetWindowStyleFlag();
    EXPECT_TRUE(own & wxBORDER_SUNKEN);
    EXPECT_FALSE(own & wxVSCROLL);
    const long inner = tree->GetMainWindow()->GetWindowStyleFlag();
    EXPECT_EQ(inner & 0x2009, 0x2009);
    EXPECT_TRUE(inner & wxWANTS_CHARS);
    EXPECT_TRUE(inner & wxVSCROLL);
    EXPECT_FALSE(inner & wxBORDER_MASK & ~wxBORDER_NONE);
    EXPECT_EQ(tree->GetWindowStyleFlag(), own | inner);
    EXPECT_EQ(tree->GetMainWindow()->GetName(), "xxtreelistmainwindow");
    EXPECT_EQ(tree->GetHeaderWindow()->GetName(), "xxtreelistctrlcolumntitles");
    EXPECT_EQ(tree->GetName(), "x-treelistctrl");
}

TEST_F(TreeListCtrlTest, BeforeCreateNothingIsForwarded)
{
    xxTreeListCtrl bare;
    EXPECT_FALSE(bare.SetFont(*wxNORMAL_FONT));
    EXPECT_FALSE(bare.SetBackgroundColour(*wxRED));
    EXPECT_FALSE(bare.SetForegroundColour(*wxRED));
    EXPECT_EQ(bare.GetWindowStyleFlag(), 0);
}

TEST_F(TreeListCtrlTest, ColoursGoToTheItemWindowOnly)
{
    MakeTree();
    const wxColour headerBefore = tree->GetHeaderWindow()->GetBackgroundColour();
    EXPECT_TRUE(tree->SetBackgroundColour(*wxYELLOW));
    EXPECT_EQ(tree->GetMainWindow()->GetBackgroundColour(), *wxYELLOW);
    EXPECT_EQ(tree->GetHeaderWindow()->GetBackgroundColour(), headerBefore);
    EXPECT_FALSE(tree->SetBackgroundColour(*wxYELLOW));  // unchanged
    EXPECT_TRUE(tree->SetForegroundColour(*wxRED));
    EXPECT_EQ(tree->GetMainWindow()->GetForegroundColour(), *wxRED);
}

TEST_F(TreeListCtrlTest, SwitchingMultipleSelectionClearsTheSelection)
{
    MakeTree();
    Small s = BuildSmall();
    tree->SelectItem(s.a1);
    tree->SetWindowStyle(tree->GetMainWindow()->GetWindowStyleFlag() | wxTR_ROW_LINES);
    EXPECT_TRUE(tree->IsSelected(s.a1));
    tree->SetWindowStyle(tree->GetMainWindow()->GetWindowStyleFlag() | wxTR_MULTIPLE);
    EXPECT_FALSE(tree->IsSelected(s.a1));
    EXPECT_TRUE(tree->GetWindowStyleFlag() & wxTR_MULTIPLE);
}

TEST_F(TreeListCtrlTest, RowsAreLaidOutAtIdleTime)
{
    // Low enough that the rows need the scroll bar.
    MakeTree(0x2009, true, wxSize(600, 80));
    Small s = BuildSmall();
    EXPECT_EQ(Y(s.b), 0);  // nothing placed before idle time
    Pump();
    const int line = tree->GetMainWindow()->GetLineHeight();
    EXPECT_EQ(Y(s.root), 0);
    EXPECT_EQ(Y(s.a), line);
    EXPECT_EQ(Y(s.b), 4 * line);

    tree->Collapse(s.a);
    EXPECT_EQ(Y(s.b), 4 * line);
    Pump();
    EXPECT_EQ(Y(s.b), 2 * line);

    // The scroll range covers the rows plus one unit (a line) and 2 pixels.
    xxTreeListMainWindow* main = tree->GetMainWindow();
    EXPECT_EQ(main->GetScrollLines(wxVERTICAL), (3 * line + line + 2) / line);
    tree->Expand(s.a);
    EXPECT_EQ(main->GetScrollLines(wxVERTICAL), (3 * line + line + 2) / line);
    Pump();
    EXPECT_EQ(main->GetScrollLines(wxVERTICAL), (5 * line + line + 2) / line);
}

TEST_F(TreeListCtrlTest, LineHeightRounding)
{
    MakeTree();
    xxTreeListMainWindow* main = tree->GetMainWindow();
    wxClientDC dc(main);
    dc.SetFont(main->GetFont());
    const int charHeight = dc.GetCharHeight();
    ASSERT_LT(charHeight, 29);
    main->SetLineSpacing(29 - charHeight);
    EXPECT_EQ(main->GetLineHeight(), 31);  // below 30: 2 more
    main->SetLineSpacing(30 - charHeight);
    EXPECT_EQ(main->GetLineHeight(), 33);  // 30 and above: 10 % more
    main->SetLineSpacing(0);
    EXPECT_EQ(main->GetLineHeight(), charHeight + 2);
}

TEST_F(TreeListCtrlTest, PaintedGeometryByDepth)
{
    for (const bool hideRoot : {false, true}) {
        SCOPED_TRACE(hideRoot ? "hidden root" : "shown root");
        MakeTree(0x2009 | (hideRoot ? wxTR_HIDE_ROOT : 0));
        Small s = BuildSmall();
        Settle();
        const int indent = static_cast<int>(tree->GetIndent());
        EXPECT_EQ(indent, 16);  // 9 px buttons + 5 stay under the minimum
        // Margin 2, lines at root 5, half a button 5; one indent per level.
        const int level1 = hideRoot ? 12 : 12 + indent;
        EXPECT_EQ(X(s.a), level1);
        EXPECT_EQ(X(s.a1), level1 + indent);
        // Text after the button: 2 margin, half a button, 5 px gap.
        EXPECT_EQ(TextX(s.a), level1 + 12);
        EXPECT_EQ(TextX(s.a1), level1 + indent + 12);
        frame->Destroy();
        frame = nullptr;
        Pump();
    }
}

TEST_F(TreeListCtrlTest, AlignedColumnsAndEmptyTexts)
{
    MakeTree();
    Small s = BuildSmall();
    tree->SetColumnAlignment(0, wxALIGN_RIGHT);
    tree->SetItemText(s.b, "");
    Settle();
    xxTreeListMainWindow* main = tree->GetMainWindow();
    int w = 0, h = 0;
    main->GetTextExtent("A", &w, &h);
    EXPECT_EQ(TextX(s.a) + w, 200);  // ends at the column's right edge
    // An empty main-column text measures as one space.
    int space = 0;
    main->GetTextExtent(" ", &space, &h);
    EXPECT_EQ(xxTreeListItem::FromId(s.b)->m_width, space + 2);
    // Right-aligned text wider than its column starts at the column margin.
    tree->SetItemText(s.a1, wxString('W', 80));
    Settle();
    EXPECT_GE(TextX(s.a1), X(s.a1));
}

TEST_F(TreeListCtrlTest, EnsureVisibleScrollsOnlyWhenNeeded)
{
    MakeTree(0x2009, true, wxSize(600, 300));
    const std::vector<wxTreeItemId> rows = Rows(100);
    Settle();
    xxTreeListMainWindow* main = tree->GetMainWindow();
    const int line = main->GetLineHeight();
    auto top = [&] { return main->GetScrollOffsetY(); };
    ASSERT_EQ(top(), 0);

    tree->EnsureVisible(rows[3]);  // fully visible: no scrolling
    EXPECT_EQ(top(), 0);

    tree->EnsureVisible(rows[60]);  // below: scrolled up to the bottom edge
    Settle();
    const int clientHeight = main->GetClientSize().GetHeight();
    wxRect r;
    tree->GetBoundingRect(rows[60], r);
    EXPECT_LE(r.y + r.height, clientHeight);
    EXPECT_GT(r.y + r.height, clientHeight - 2 * line);

    const int before = top();
    tree->EnsureVisible(rows[55]);  // inside the window now: nothing moves
    EXPECT_EQ(top(), before);

    tree->EnsureVisible(rows[10]);  // above: scrolled to the top
    Settle();
    tree->GetBoundingRect(rows[10], r);
    EXPECT_EQ(r.y, 0);
}

TEST_F(TreeListCtrlTest, EnsureVisibleExpandsAncestors)
{
    MakeTree();
    Small s = BuildSmall(false);
    tree->EnsureVisible(s.a2);
    EXPECT_TRUE(tree->IsExpanded(s.root));
    EXPECT_TRUE(tree->IsExpanded(s.a));
    EXPECT_TRUE(tree->IsVisible(s.a2, false, false));
}

TEST_F(TreeListCtrlTest, PaintsInEveryStyle)
{
    const long styles[] = {0,
                           wxTR_HAS_BUTTONS,
                           wxTR_HAS_BUTTONS | wxTR_NO_LINES,
                           wxTR_LINES_AT_ROOT,
                           wxTR_TWIST_BUTTONS,
                           wxTR_HAS_BUTTONS | wxTR_MULTIPLE,
                           wxTR_HAS_VARIABLE_ROW_HEIGHT,
                           wxTR_ROW_LINES,
                           wxTR_HIDE_ROOT | wxTR_HAS_BUTTONS,
                           xxTR_COLUMN_LINES,
                           wxTR_FULL_ROW_HIGHLIGHT | wxTR_HAS_BUTTONS,
                           0x2009 | wxTR_ROW_LINES | xxTR_COLUMN_LINES | wxTR_TWIST_BUTTONS};
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour unfocused = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    for (const long style : styles) {
        SCOPED_TRACE(style);
        MakeTree(style);
        auto* images = new wxImageList(16, 16);
        images->Add(wxBitmap(16, 16));
        tree->AssignImageList(images);
        Small s = BuildSmall();
        tree->SetItemImage(s.a, 0);
        tree->SetItemImage(s.a1, 2, 0);
        tree->SetItemImage(s.b, 1, 7);  // beyond the list: space kept, nothing drawn
        tree->SetColumnWidth(1, 0);     // takes no space in rows or header
        tree->SetItemBold(s.a2, true);
        tree->SetItemBackgroundColour(s.b, 2, *wxCYAN);
        tree->SelectItem(s.a1);
        tree->SetCurrentItem(s.a1);
        tree->SetFocus();
        Settle();

        xxTreeListMainWindow* main = tree->GetMainWindow();
        const wxImage shot = Capture(main);
        const wxColour background = main->GetBackgroundColour();
        auto row = [&](const wxTreeItemId& item) {
            wxRect r;
            tree->GetBoundingRect(item, r);
            return wxRect(0, r.y, 300, r.height);
        };
        const bool fullRow = (style & wxTR_FULL_ROW_HIGHLIGHT) != 0;
        // The selected row shows the highlight: over its label, or the
        // whole row in full-row mode.
        wxRect label = row(s.a1);
        if (!fullRow)
            label = wxRect(TextX(s.a1), label.y, 20, label.height);
        EXPECT_GT(CountPixels(shot, label, highlight) + CountPixels(shot, label, unfocused),
                  label.width * label.height / 2);
        // Another row's text is drawn.
        const wxRect text(TextX(s.b), row(s.b).y, 8, row(s.b).height);
        EXPECT_LT(CountPixels(shot, text, background), text.width * text.height);
        // A cell's own background, except in full-row mode; the column of
        // width 0 moves the value column to x = 200.
        const wxRect cell(210, row(s.b).y + 3, 100, row(s.b).height - 6);
        EXPECT_EQ(CountPixels(shot, cell, *wxCYAN), fullRow ? 0 : cell.width * cell.height);
        // A's connector down to its second child crosses the top half of
        // that child's row, unless lines are off.
        const wxRect line(X(s.a), row(s.a2).y + 3, 1, row(s.a2).height / 2 - 4);
        const int drawn = line.height - CountPixels(shot, line, background);
        if (style & wxTR_NO_LINES)
            EXPECT_EQ(drawn, 0);
        else
            EXPECT_GT(drawn, 0);
        frame->Destroy();
        frame = nullptr;
        Pump();
    }
}

TEST_F(TreeListCtrlTest, HiddenRootWithoutChildrenPaintsOnlyBackground)
{
    MakeTree(0x2009 | wxTR_HIDE_ROOT | wxTR_ROW_LINES | xxTR_COLUMN_LINES);
    tree->AddRoot("Root");
    Settle();
    EXPECT_FALSE(tree->GetFirstVisible(false, false).IsOk());
    // The frame's rounded corners cover the window's last rows.
    const wxSize size = tree->GetMainWindow()->GetClientSize();
    const wxRect area(0, 0, size.x, size.y - 8);
    const wxColour background = tree->GetMainWindow()->GetBackgroundColour();
    EXPECT_EQ(CountPixels(Capture(tree->GetMainWindow()), area, background), area.width * area.height);

    // The same window with a row shows more than the background.
    tree->AppendItem(tree->GetRootItem(), "Row");
    Settle();
    EXPECT_LT(CountPixels(Capture(tree->GetMainWindow()), area, background), area.width * area.height);
}

TEST_F(TreeListCtrlTest, ScrollBarsResetTheHeaderOffset)
{
    MakeTree(0x2009, true, wxSize(300, 200));
    Rows(5);
    Settle();
    xxTreeListMainWindow* main = tree->GetMainWindow();
    main->Scroll(10, 0);
    Settle();
    ASSERT_GT(main->GetScrollOffsetX(), 0);
    EXPECT_EQ(tree->GetHeaderWindow()->GetPaintedOffset(), main->GetScrollOffsetX());

    // Narrower than the window: the rows go back to 0, and so do the titles.
    tree->SetColumnWidth(0, 50);
    tree->SetColumnWidth(1, 50);
    tree->SetColumnWidth(2, 50);
    Settle();
    EXPECT_EQ(main->GetScrollOffsetX(), 0);
    EXPECT_EQ(tree->GetHeaderWindow()->GetPaintedOffset(), 0);
}

TEST_F(TreeListCtrlTest, RowsAreMeasuredAgainWhenTextOrFontChanges)
{
    MakeTree();
    Small s = BuildSmall();
    tree->SetItemText(s.a1, "wwwww");
    Settle();
    auto width = [&](const wxTreeItemId& item) { return xxTreeListItem::FromId(item)->m_width; };
    const int plain = width(s.a1);

    tree->SetItemBold(s.a1, true);
    Settle();
    EXPECT_GT(width(s.a1), plain);

    tree->SetItemText(s.b, "a much longer text than before");
    Settle();
    int w = 0, h = 0;
    tree->GetMainWindow()->GetTextExtent("a much longer text than before", &w, &h);
    EXPECT_EQ(width(s.b), w + 2);

    const int before = width(s.a);
    wxFont big = tree->GetMainWindow()->GetFont();
    big.SetPointSize(big.GetPointSize() * 2);
    tree->SetFont(big);
    Settle();
    EXPECT_GT(width(s.a), before);
    EXPECT_EQ(Y(s.a), tree->GetMainWindow()->GetLineHeight());
}

TEST_F(TreeListCtrlTest, ChainNestedDeeplyIsLaidOutPaintedAndDeleted)
{
    MakeTree(0x2009 | wxTR_MULTIPLE);
    const size_t depth = 100000;
    const wxTreeItemId root = tree->AddRoot("Root");
    wxTreeItemId deepest = root;
    for (size_t i = 0; i < depth; ++i)
        deepest = tree->AppendItem(deepest, "n");
    tree->ExpandAll(root);
    Settle();
    EXPECT_EQ(tree->GetCount(), depth);
    EXPECT_EQ(tree->GetChildrenCount(root), depth);
    EXPECT_GT(tree->GetMainWindow()->GetBestColumnWidth(0), 0);

    // At the bottom a paint and a hit test pass through every level.
    tree->EnsureVisible(deepest);
    Settle();
    xxTreeListMainWindow* main = tree->GetMainWindow();
    EXPECT_EQ(Y(deepest), static_cast<int>(depth) * main->GetLineHeight());
    const wxPoint last = RowPoint(deepest, 5);
    int flags = 0, column = -1;
    EXPECT_EQ(main->HitTest(last, flags, column), deepest);
    tree->SelectItem(deepest, root);  // a run through every level
    wxArrayTreeItemIds selected;
    EXPECT_EQ(tree->GetSelections(selected), depth + 1);

    size_t announced = 0;
    tree->Bind(wxEVT_TREE_DELETE_ITEM, [&](wxTreeEvent&) { ++announced; });
    tree->DeleteRoot();
    EXPECT_EQ(announced, depth + 1);
    Settle();
}

TEST_F(TreeListCtrlTest, ConnectorOfALongListReachesItsLastRow)
{
    MakeTree();
    const std::vector<wxTreeItemId> rows = Rows(1000);
    Settle();
    tree->EnsureVisible(rows.back());
    Settle();
    // The root's vertical line runs down to the middle of the last row,
    // 19,000 pixels below the root.
    const int lineX = X(tree->GetRootItem()) - tree->GetMainWindow()->GetScrollOffsetX();
    wxRect last;
    tree->GetBoundingRect(rows.back(), last);
    const wxImage shot = Capture(tree->GetMainWindow());
    const wxColour background = tree->GetMainWindow()->GetBackgroundColour();
    const wxRect above(lineX, last.y - 40, 1, 40);
    EXPECT_GT(above.height - CountPixels(shot, above, background), 10);
}

TEST_F(TreeListCtrlTest, VisibleRowsAgreeWithTheRowByRowRule)
{
    // The first and last rows inside the window are found from its edges;
    // they must be the ones a walk over every row with IsVisible finds.
    MakeTree(0x2009, true, wxSize(600, 300));
    const wxTreeItemId root = tree->AddRoot("Root");
    for (int i = 0; i < 40; ++i) {
        const wxTreeItemId item = tree->AppendItem(root, wxString::Format("row %d", i));
        for (int j = 0; j < i % 4; ++j)
            tree->AppendItem(item, wxString::Format("child %d", j));
        if (i % 3 == 0)
            tree->Expand(item);
    }
    tree->Expand(root);
    wxTreeItemIdValue cookie;
    tree->SetItemText(tree->GetFirstChild(root, cookie), wxString('W', 120));
    Settle();
    xxTreeListMainWindow* main = tree->GetMainWindow();
    std::vector<wxTreeItemId> shown;
    for (wxTreeItemId i = root; i.IsOk(); i = tree->GetNextExpanded(i))
        shown.push_back(i);
    for (const int unit : {0, 1, 7, 20, 1000}) {
        SCOPED_TRACE(unit);
        main->Scroll(0, unit);
        Settle();
        for (const bool fullRow : {false, true}) {
            wxTreeItemId first, last = root;
            for (const wxTreeItemId& i : shown) {
                if (i != root && tree->IsVisible(i, fullRow, true)) {
                    if (!first.IsOk())
                        first = i;
                    last = i;
                }
            }
            if (tree->IsVisible(root, fullRow, true))
                first = root;
            EXPECT_EQ(tree->GetFirstVisible(fullRow, true), first);
            EXPECT_EQ(tree->GetLastVisible(fullRow, true), last);
        }
    }
    EXPECT_EQ(tree->GetLastVisible(false, false), shown.back());
}

TEST_F(TreeListCtrlTest, CellOfMegabytesShowsAsItsBeginning)
{
    // A value of megabytes (a long text in a document) must show as quickly
    // as a short one, and look the same as its own beginning.
    MakeTree();
    const wxTreeItemId root = tree->AddRoot("Root");
    wxString line;
    for (int i = 0; i < 60; ++i)
        line += wxString::Format("%c%d ", 'a' + i % 26, i);
    wxString huge;
    while (huge.length() < 2000000)
        huge += line + "\n";
    const wxTreeItemId whole = tree->AppendItem(root, "whole");
    const wxTreeItemId start = tree->AppendItem(root, "whole");
    for (int column : {1, 2}) {
        tree->SetItemText(whole, column, huge);
        tree->SetItemText(start, column, line);
    }
    tree->Expand(root);
    Settle();
    EXPECT_EQ(tree->GetItemText(whole, 2), huge);

    const wxImage shot = Capture(tree->GetMainWindow());
    wxRect a, b;
    tree->GetBoundingRect(whole, a);
    tree->GetBoundingRect(start, b);
    ASSERT_EQ(a.height, b.height);
    // The type and value columns of both rows.
    const wxImage wholeCells = shot.GetSubImage(wxRect(200, a.y, 340, a.height));
    const wxImage startCells = shot.GetSubImage(wxRect(200, b.y, 340, b.height));
    EXPECT_EQ(std::memcmp(wholeCells.GetData(), startCells.GetData(), 340 * 3 * a.height), 0);
    EXPECT_LT(CountPixels(wholeCells, wxRect(wholeCells.GetSize()),
                          tree->GetMainWindow()->GetBackgroundColour()),
              340 * a.height);
}

TEST_F(TreeListCtrlTest, AnOwnerThatHandlesAScrollStopsIt)
{
    MakeTree();
    Rows(100);
    Settle();
    xxTreeListMainWindow* main = tree->GetMainWindow();
    const wxSize size = main->GetSize();
    const wxSize client = main->GetClientSize();
    int scrolls = 0;
    bool handle = true;
    for (const wxEventType type :
         {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
        tree->Bind(wxEventTypeTag<wxScrollWinEvent>(type), [&](wxScrollWinEvent& e) {
            ++scrolls;
            e.Skip(!handle);
        });
    }
    // The real mouse in the vertical scroll bar at the window's right edge
    // (GTK shows it beside the rows or over them): low, then half way up
    // (GTK moved the bar itself the first time).
    wxUIActionSimulator sim;
    // On a busy machine GTK may show an overlay bar only after the click
    // went to the rows beneath it: the click is tried again, a few times.
    auto clickTrough = [&](int y) {
        const auto scrolled = [&] { return scrolls > 0 && (handle || main->GetScrollOffsetY() > 0); };
        for (int attempt = 0; attempt < 5 && !scrolled(); ++attempt) {
            sim.MouseMove(main->GetScreenPosition() + wxPoint(size.x - 4, y));
            WaitFor([] { return false; }, 200);
            sim.MouseClick();
            WaitFor(scrolled, 1000);
        }
        Settle();
    };
    clickTrough(client.y - 20);
    EXPECT_GT(scrolls, 0);
    EXPECT_EQ(main->GetScrollOffsetY(), 0);  // the owner took it

    handle = false;
    scrolls = 0;
    clickTrough(client.y / 2);
    EXPECT_GT(scrolls, 0);
    EXPECT_GT(main->GetScrollOffsetY(), 0);
}

TEST_F(TreeListCtrlTest, RowsThatFitDoNotMoveSidewaysBesideAVerticalScrollBar)
{
    // Rows enough for the vertical scroll bar, in windows wider than the
    // columns (540 pixels): nothing can scroll sideways, however it is asked.
    for (const int width : {560, 600, 643}) {
        SCOPED_TRACE(width);
        MakeTree(0x2009, true, wxSize(width, 400));
        Rows(100);
        Settle();
        xxTreeListMainWindow* main = tree->GetMainWindow();
        ASSERT_GT(main->GetScrollRange(wxVERTICAL), main->GetScrollThumb(wxVERTICAL));
        EXPECT_LE(main->GetScrollRange(wxHORIZONTAL), main->GetScrollThumb(wxHORIZONTAL));
        main->Scroll(100, 0);
        tree->EnsureVisible(tree->GetRootItem());
        Settle();
        EXPECT_EQ(main->GetScrollOffsetX(), 0);

        // Columns wider than the window do scroll.
        tree->SetColumnWidth(2, width);
        Settle();
        main->Scroll(100, 0);
        Settle();
        EXPECT_GT(main->GetScrollOffsetX(), 0);
        frame->Destroy();
        frame = nullptr;
        Pump();
    }
}
