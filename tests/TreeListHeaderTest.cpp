// Columns and the column header of the tree-list control.
#include "KeyInput.h"
#include "TreeListFixture.h"

#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include <cstdlib>

#include <unistd.h>

using namespace TestSupport;

namespace
{
class TreeListHeaderTest : public TreeListFixture
{
protected:
    xxTreeListHeaderWindow* Header() { return tree->GetHeaderWindow(); }
    int HeaderY() { return Header()->GetClientSize().GetHeight() / 2; }
};
}

TEST_F(TreeListHeaderTest, InvalidIndexesAnswerDefaultsAndChangeNothing)
{
    MakeTree();
    for (int column : {-1, 3, 99}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(tree->GetColumnWidth(column), -1);
        EXPECT_EQ(tree->GetColumnText(column), "");
        EXPECT_EQ(tree->GetColumnImage(column), -1);
        EXPECT_EQ(tree->GetColumnAlignment(column), wxALIGN_LEFT);
        EXPECT_TRUE(tree->IsColumnShown(column));
        EXPECT_FALSE(tree->IsColumnEditable(column));

        tree->SetColumnWidth(column, 5);
        tree->SetColumnText(column, "x");
        tree->SetColumnImage(column, 3);
        tree->SetColumnAlignment(column, wxALIGN_RIGHT);
        tree->SetColumnShown(column, false);
        tree->SetColumnEditable(column, true);
        tree->RemoveColumn(column);
        tree->GetColumn(column).SetText("scribbled").SetWidth(1);
    }
    const xxTreeListColumnInfo& other = tree->GetColumn(100);
    EXPECT_EQ(other.GetText(), "");
    EXPECT_EQ(other.GetWidth(), 100);
    EXPECT_EQ(other.GetImage(), -1);
    EXPECT_TRUE(other.IsShown());
    EXPECT_EQ(tree->GetColumnCount(), 3);
    EXPECT_EQ(Header()->GetTotalWidth(), 540);

    // A column can only be inserted before an existing one.
    tree->InsertColumn(3, "After");
    EXPECT_EQ(tree->GetColumnCount(), 3);
    tree->InsertColumn(0, "First", 30);
    EXPECT_EQ(tree->GetColumnText(0), "First");
    EXPECT_EQ(Header()->GetTotalWidth(), 570);
}

TEST_F(TreeListHeaderTest, ControlWithoutColumns)
{
    MakeTree(0x2009, false);
    EXPECT_EQ(tree->GetColumnCount(), 0);
    EXPECT_EQ(tree->GetColumnWidth(0), -1);
    EXPECT_EQ(tree->GetColumnText(0), "");
    EXPECT_FALSE(tree->AddRoot("Root").IsOk());
    Settle();  // one blank header button, no assert
}

TEST_F(TreeListHeaderTest, WidthsAndShownFlags)
{
    MakeTree();
    tree->SetColumnShown(1, false);
    EXPECT_FALSE(tree->IsColumnShown(1));
    EXPECT_EQ(Header()->GetTotalWidth(), 540);  // hidden columns keep their width
    EXPECT_EQ(Header()->ColumnStart(2), 200);
    EXPECT_EQ(Header()->ColumnAt(250), 2);

    tree->SetColumnShown(0, false);  // the main column stays shown
    EXPECT_TRUE(tree->IsColumnShown(0));

    tree->SetColumnWidth(2, -4);  // stored unchanged, negative included
    EXPECT_EQ(tree->GetColumnWidth(2), -4);
    EXPECT_EQ(Header()->GetTotalWidth(), 396);
    tree->RemoveColumn(2);
    EXPECT_EQ(Header()->GetTotalWidth(), 400);

    xxTreeListColumnInfo info("New", 50, wxALIGN_CENTRE, 2, true, true);
    tree->SetColumn(1, info);
    EXPECT_EQ(tree->GetColumnText(1), "New");
    EXPECT_EQ(tree->GetColumnAlignment(1), wxALIGN_CENTRE);
    EXPECT_TRUE(tree->IsColumnEditable(1));
    EXPECT_EQ(Header()->GetTotalWidth(), 250);
}

TEST_F(TreeListHeaderTest, HeaderHeightFollowsTheRendererAndTheFont)
{
    MakeTree();
    auto rule = [this] {
        return static_cast<int>(wxRendererNative::Get().GetHeaderButtonHeight(Header()) * 0.8) + 2;
    };
    EXPECT_EQ(tree->GetHeaderHeight(), rule());
    EXPECT_EQ(tree->GetMainWindow()->GetPosition().y, rule());
    const int before = tree->GetHeaderHeight();
    const int textBefore = Header()->GetCharHeight();

    // GTK's renderer answers the same height for any font: the header grows
    // by what the titles' text grew, or they would be cut.
    wxFont big = tree->GetMainWindow()->GetFont();
    big.SetPointSize(big.GetPointSize() * 2);
    tree->SetFont(big);
    EXPECT_EQ(Header()->GetFont(), big);
    const int growth = Header()->GetCharHeight() - textBefore;
    ASSERT_GT(growth, 5);
    EXPECT_GE(tree->GetHeaderHeight(), before + growth);
    EXPECT_EQ(tree->GetMainWindow()->GetPosition().y, tree->GetHeaderHeight());
}

TEST_F(TreeListHeaderTest, DraggingABorderResizesTheColumn)
{
    MakeTree();
    RecordList({wxEVT_LIST_COL_BEGIN_DRAG, wxEVT_LIST_COL_DRAGGING, wxEVT_LIST_COL_END_DRAG,
                wxEVT_LIST_COL_CLICK});
    const int y = HeaderY();

    Mouse(Header(), wxEVT_LEFT_DOWN, wxPoint(201, y));  // border of "Key", 1 px right
    EXPECT_TRUE(Header()->IsDragging());
    Mouse(Header(), wxEVT_MOTION, wxPoint(260, y), 0, true);
    Settle();  // the resize line is painted by both windows
    Mouse(Header(), wxEVT_LEFT_UP, wxPoint(260, y));
    EXPECT_FALSE(Header()->IsDragging());
    EXPECT_EQ(tree->GetColumnWidth(0), 260);
    EXPECT_EQ(Header()->GetTotalWidth(), 600);

    const std::vector<wxEventType> expected{wxEVT_LIST_COL_BEGIN_DRAG, wxEVT_LIST_COL_DRAGGING,
                                            wxEVT_LIST_COL_DRAGGING, wxEVT_LIST_COL_END_DRAG};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].type, expected[i]) << i;
        EXPECT_EQ(seen[i].column, 0) << i;
    }

    // Dragged far to the left the border stops 7 px right of the column start.
    Mouse(Header(), wxEVT_LEFT_DOWN, wxPoint(460, y));  // right border of "Type"
    Mouse(Header(), wxEVT_MOTION, wxPoint(10, y), 0, true);
    Mouse(Header(), wxEVT_LEFT_UP, wxPoint(10, y));
    EXPECT_EQ(tree->GetColumnWidth(1), 7);
}

TEST_F(TreeListHeaderTest, ClicksReportTheColumnUnderThePointer)
{
    MakeTree();
    RecordList({wxEVT_LIST_COL_CLICK, wxEVT_LIST_COL_RIGHT_CLICK});
    const int y = HeaderY();
    Mouse(Header(), wxEVT_LEFT_DOWN, wxPoint(300, y));
    Mouse(Header(), wxEVT_LEFT_UP, wxPoint(300, y));
    Mouse(Header(), wxEVT_RIGHT_UP, wxPoint(50, y));
    Mouse(Header(), wxEVT_LEFT_DOWN, wxPoint(590, y));  // right of all columns: the last one
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, wxEVT_LIST_COL_CLICK);
    EXPECT_EQ(seen[0].column, 1);
    EXPECT_EQ(seen[1].type, wxEVT_LIST_COL_RIGHT_CLICK);
    EXPECT_EQ(seen[1].column, 0);
    EXPECT_EQ(seen[2].column, 2);

    // With every column gone a click reports no column, not the last one seen.
    for (int i = 2; i >= 0; --i)
        tree->RemoveColumn(i);
    seen.clear();
    Mouse(Header(), wxEVT_LEFT_DOWN, wxPoint(50, y));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].column, -1);
}

TEST_F(TreeListHeaderTest, DoubleClickOnABorderFitsTheColumn)
{
    MakeTree();
    const int y = HeaderY();
    // An empty tree has no best width: the column keeps its width.
    Mouse(Header(), wxEVT_LEFT_DCLICK, wxPoint(200, y));
    EXPECT_EQ(tree->GetColumnWidth(0), 200);

    Small s = BuildSmall();
    tree->SetItemText(s.a1, 1, "a rather long type text for the column");
    Settle();
    const int best = tree->GetMainWindow()->GetBestColumnWidth(1);
    ASSERT_GT(best, 7);
    ASSERT_NE(best, 200);
    Mouse(Header(), wxEVT_LEFT_DCLICK, wxPoint(403, y));  // 3 px right of the border: nothing
    EXPECT_EQ(tree->GetColumnWidth(1), 200);
    Mouse(Header(), wxEVT_LEFT_DCLICK, wxPoint(402, y));  // 2 px right: the column left of it
    EXPECT_EQ(tree->GetColumnWidth(1), best);
    int w = 0, h = 0;
    tree->GetMainWindow()->GetTextExtent("a rather long type text for the column", &w, &h);
    EXPECT_EQ(best, w + 8);
}

TEST_F(TreeListHeaderTest, FittingAColumnToAVeryLongTextTakesTheWindowWidth)
{
    // A value of 500,000 characters (a long string in a document): the
    // double-click on the Value column's border, with the real mouse, fits
    // the column to the window, neither shrinking it nor overflowing.
    MakeTree();
    Small s = BuildSmall();
    wxString line;
    for (int i = 0; i < 50; ++i)
        line += wxString::Format("word%d ", i);
    wxString huge;
    while (huge.length() < 500000)
        huge += line;
    tree->SetItemText(s.a1, 2, huge);
    tree->SetItemText(s.a2, 2, "short");
    Settle();
    const int windowWidth = tree->GetMainWindow()->GetClientSize().GetWidth();
    EXPECT_EQ(tree->GetMainWindow()->GetBestColumnWidth(2), windowWidth);

    wxUIActionSimulator sim;
    sim.MouseMove(Header()->ClientToScreen(wxPoint(540, HeaderY())));  // right border of "Value"
    Pump();
    sim.MouseDblClick();
    WaitFor([&] { return tree->GetColumnWidth(2) != 140; });
    EXPECT_EQ(tree->GetColumnWidth(2), windowWidth);
}

TEST_F(TreeListHeaderTest, AColumnFittedOverEmptyCellsKeepsItsTitle)
{
    // No row has a value: the real double-click on the Value column's right
    // border fits it to its title, not to the empty cells' margins.
    MakeTree();
    BuildSmall();
    Settle();
    int titleWidth = 0, h = 0;
    Header()->GetTextExtent("Value", &titleWidth, &h);
    wxUIActionSimulator sim;
    sim.MouseMove(Header()->ClientToScreen(wxPoint(540, HeaderY())));
    Pump();
    sim.MouseDblClick();
    WaitFor([&] { return tree->GetColumnWidth(2) != 140; });
    EXPECT_LT(tree->GetColumnWidth(2), 140);  // fitted
    EXPECT_GE(tree->GetColumnWidth(2), titleWidth + 10);  // the title and the renderer's margins
}

namespace
{
// Set in the child that the next test starts under a larger theme font.
constexpr const char* kLargeFontChild = "TAVREL_HEADER_LARGE_FONT_CHILD";
}

TEST_F(TreeListHeaderTest, TitlesFitUnderALargeThemeFont)
{
    // GDK_DPI_SCALE=2 doubles the theme's font before the toolkit starts,
    // and the renderer's header height grows less than the text: this
    // program runs itself again under it and checks there.
    if (!std::getenv(kLargeFontChild)) {
        const wxString command =
            wxString::Format("%s=1 GDK_DPI_SCALE=2 /proc/%d/exe --gtest_filter=%s.%s",
                             kLargeFontChild, static_cast<int>(getpid()),
                             ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name(),
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::string output;
        EXPECT_EQ(TestSupport::Run(command, &output), 0) << output;
        return;
    }
    MakeTree();
    Settle();
    int w = 0, textHeight = 0;
    Header()->GetTextExtent("Key", &w, &textHeight);
    ASSERT_GT(textHeight, 25) << "the theme font is not the larger one";
    // The whole text of the titles, with a pixel free above and below.
    EXPECT_GE(Header()->GetClientSize().GetHeight(), textHeight + 2);
    EXPECT_EQ(tree->GetMainWindow()->GetPosition().y, Header()->GetSize().GetHeight());

    // No pixel of a title lies on the header's bottom edge: the text is not
    // cut there.
    const wxImage shot = Capture(Header());
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    int lowest = -1;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < 200; ++x) {
            const wxColour p = Pixel(shot, x, y);
            if (std::abs(p.Red() - text.Red()) + std::abs(p.Green() - text.Green()) +
                    std::abs(p.Blue() - text.Blue()) < 90)
                lowest = y;
        }
    ASSERT_GE(lowest, 0) << "no title text painted";
    EXPECT_LT(lowest, shot.GetHeight() - 1);
}
