// In-place editing of the tree-list control's cells: the rename timer armed
// by a click on the current row, the edit box, Return, Escape and focus
// loss, and what the BEGIN / END events may do.
#include "TreeListFixture.h"
#include "wxEditTextCtrl.h"
#include "xxTreeListRenameTimer.h"

using namespace TestSupport;

namespace
{
class TreeListEditTest : public TreeListFixture
{
protected:
    // Each test starts from the small tree with column 2 editable and holding "v" plus the row's
    // text, so row a1 holds "va1" there and row b holds "vB".
    void SetUp() override
    {
        MakeTree();
        tree->SetColumnEditable(2, true);
        s = BuildSmall();
        for (const wxTreeItemId& id : {s.root, s.a, s.a1, s.a2, s.b})
            tree->SetItemText(id, 2, "v" + tree->GetItemText(id));
        Settle();
        // The timer never fires by itself here; tests fire it.
        tree->GetMainWindow()->SetRenameDelay(3600 * 1000);
        // The event's int carries the column, so an edit of a1 in column 2 logs "begin a1 2". Skip
        // lets the control's own handling and any handlers bound later still see the event.
        tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& e) {
            log.push_back("begin " + Text(e.GetItem()) + " " + std::to_string(e.GetInt()));
            e.Skip();
        });
        // Cancelled ends get a "cancelled " prefix before the label, so the log shows both whether
        // the edit was accepted and which text was reported.
        tree->Bind(wxEVT_TREE_END_LABEL_EDIT, [this](wxTreeEvent& e) {
            log.push_back(std::string("end ") + (e.IsEditCancelled() ? "cancelled " : "") +
                          e.GetLabel().utf8_string());
            e.Skip();
        });
    }
    xxTreeListMainWindow* Main() { return tree->GetMainWindow(); }
    wxEditTextCtrl* Edit() { return Main()->GetEditControl(); }
    // Sends the key straight to the edit box's own handler rather than through the tree, so the
    // edit box must exist when this is called.
    void Press(int key)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        event.SetEventObject(Edit());
        Edit()->GetEventHandler()->ProcessEvent(event);
    }
    Small s;
    std::vector<std::string> log;
};
}

TEST_F(TreeListEditTest, ClickOnTheCurrentRowArmsTheTimerForItsColumn)
{
    // x 480 lies inside column 2, which spans 400 to 540 according to the geometry test below. x
    // 300 lies in a column that is not editable.
    const wxPoint value = RowPoint(s.a1, 480);
    Mouse(Main(), wxEVT_LEFT_DOWN, value);
    Mouse(Main(), wxEVT_LEFT_UP, value);
    // The first click only makes a1 the current row; a second click on the now-current row arms
    // the timer.
    EXPECT_FALSE(Main()->GetRenameTimer().IsRunning());  // the row was not current yet
    Mouse(Main(), wxEVT_LEFT_DOWN, value);
    Mouse(Main(), wxEVT_LEFT_UP, value);
    ASSERT_TRUE(Main()->GetRenameTimer().IsRunning());

    // The pointer is over a column that is not editable when the timer fires.
    Mouse(Main(), wxEVT_MOTION, RowPoint(s.a1, 300));
    // Stopping and then calling Notify fires the timer at once. The begin event still names column
    // 2, so the column is fixed when the timer is armed, not taken from where the pointer is when
    // it fires.
    Main()->GetRenameTimer().Stop();
    Main()->GetRenameTimer().Notify();
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"begin a1 2"}));
    EXPECT_EQ(Edit()->GetValue(), "va1");
    // Escape closes the box, so the clicks below start with no edit open.
    Press(WXK_ESCAPE);

    // A click on a column that is not editable arms nothing.
    const wxPoint type = RowPoint(s.a1, 300);
    Mouse(Main(), wxEVT_LEFT_DOWN, type);
    Mouse(Main(), wxEVT_LEFT_UP, type);
    EXPECT_FALSE(Main()->GetRenameTimer().IsRunning());

    // A double-click stops an armed timer.
    Mouse(Main(), wxEVT_LEFT_DOWN, value);
    Mouse(Main(), wxEVT_LEFT_UP, value);
    ASSERT_TRUE(Main()->GetRenameTimer().IsRunning());
    Mouse(Main(), wxEVT_LEFT_DCLICK, value);
    EXPECT_FALSE(Main()->GetRenameTimer().IsRunning());
}

TEST_F(TreeListEditTest, ReturnEscapeAndFocusLoss)
{
    struct Case
    {
        const char* name;
        const char* typed;  // nullptr: leave the text
        int key;            // 0: focus goes elsewhere
        const char* logged;
        const char* stored;
    };
    // The cases share row b and run in order, so each one starts from the text the previous case
    // stored. Escape therefore reports "new", which the changed Return stored. Return with the
    // text left unchanged is reported as cancelled.
    const Case cases[] = {
        {"unchanged Return", nullptr, WXK_RETURN, "end cancelled vB", "vB"},
        {"changed Return", "new", WXK_RETURN, "end new", "new"},
        {"Escape", "other", WXK_ESCAPE, "end cancelled new", "new"},
        {"focus loss", "kept", 0, "end kept", "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        tree->EditLabel(s.b, 2);
        ASSERT_NE(Edit(), nullptr);
        if (c.typed)
            Edit()->SetValue(c.typed);
        if (c.key) {
            Press(c.key);
        } else {
            wxFocusEvent lost(wxEVT_KILL_FOCUS);
            Edit()->GetEventHandler()->ProcessEvent(lost);
        }
        EXPECT_EQ(Edit(), nullptr);
        // Every case logs exactly one begin and one end.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1], c.logged);
        EXPECT_EQ(tree->GetItemText(s.b, 2), c.stored);
    }
}

TEST_F(TreeListEditTest, EditBoxSitsOverTheCell)
{
    tree->SetColumnAlignment(2, wxALIGN_RIGHT);
    tree->EditLabel(s.a2, 2);
    ASSERT_NE(Edit(), nullptr);
    wxRect row;
    tree->GetBoundingRect(s.a2, row);
    const wxRect box = Edit()->GetRect();
    // Column 2 starts at x 400 and is 140 px wide. The box sits 1 px above the row, is 8 px wider
    // than the column, and its offset depends on the alignment.
    EXPECT_EQ(box.x, 400 - 2);  // right-aligned: 2 px left of the column
    EXPECT_EQ(box.y, row.y - 1);
    EXPECT_EQ(box.width, 140 + 8);
    Press(WXK_ESCAPE);
    tree->SetColumnAlignment(2, wxALIGN_LEFT);
    tree->EditLabel(s.a2, 2);
    EXPECT_EQ(Edit()->GetRect().x, 400 - 3);
    Press(WXK_ESCAPE);
}

TEST_F(TreeListEditTest, SecondEditCancelsTheFirst)
{
    tree->EditLabel(s.a1, 2);
    Edit()->SetValue("typed");
    // Starting a second edit ends the first as cancelled, so "typed" is never stored in a1.
    tree->EditLabel(s.a2, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"begin a1 2", "end cancelled va1", "begin a2 2"}));
    EXPECT_EQ(tree->GetItemText(s.a1, 2), "va1");
    tree->EndEditLabel(s.a2, false);  // either flag cancels
    EXPECT_EQ(log.back(), "end cancelled va2");
    EXPECT_EQ(Edit(), nullptr);
}

TEST_F(TreeListEditTest, HandlersDecideWhatIsStored)
{
    tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& e) {
        if (e.GetItem() == s.root)
            e.Veto();
    });
    tree->EditLabel(s.root, 2);
    EXPECT_EQ(Edit(), nullptr);  // vetoed: no box

    // The end handler may rewrite the label and the int. Setting the int to 1 stores the
    // uppercased text in column 1 and leaves column 2 untouched.
    tree->Bind(wxEVT_TREE_END_LABEL_EDIT, [](wxTreeEvent& e) {
        e.SetLabel(e.GetLabel().Upper());
        e.SetInt(1);
        e.Skip();
    });
    tree->EditLabel(s.a1, 2);
    Edit()->SetValue("moved");
    Press(WXK_RETURN);
    EXPECT_EQ(tree->GetItemText(s.a1, 1), "MOVED");
    EXPECT_EQ(tree->GetItemText(s.a1, 2), "va1");
}

TEST_F(TreeListEditTest, EndHandlerMayDeleteTheRowOrTheTree)
{
    for (const bool wholeTree : {false, true}) {
        SCOPED_TRACE(wholeTree ? "tree" : "row");
        // The previous pass may have deleted the root, so each pass rebuilds the tree first.
        tree->DeleteRoot();
        s = BuildSmall();
        Settle();
        const wxTreeItemId victim = s.a2;
        auto handler = [&](wxTreeEvent& e) {
            if (wholeTree)
                tree->DeleteRoot();
            else
                tree->Delete(victim);
            e.Skip();
        };
        // The handler is unbound after each pass, so the next pass does not run two deleting
        // handlers.
        tree->Bind(wxEVT_TREE_END_LABEL_EDIT, handler);
        tree->EditLabel(victim, 2);
        Edit()->SetValue("changed");
        Press(WXK_RETURN);  // must not write into the freed row
        EXPECT_EQ(Edit(), nullptr);
        tree->Unbind(wxEVT_TREE_END_LABEL_EDIT, handler);
    }
}

TEST_F(TreeListEditTest, DeletingTheEditedRowCancelsTheEdit)
{
    tree->EditLabel(s.a1, 2);
    Edit()->SetValue("lost");
    // Deleting a1's parent a ends the edit as cancelled, so the typed "lost" is never reported.
    tree->Delete(s.a);
    EXPECT_EQ(Edit(), nullptr);
    EXPECT_EQ(log.back(), "end cancelled va1");
}

TEST_F(TreeListEditTest, InvalidTargetsStartNothing)
{
    // A null item, a negative column and column 3 start no edit and send no begin event.
    tree->EditLabel(wxTreeItemId(), 0);
    tree->EditLabel(s.a, -1);
    tree->EditLabel(s.a, 3);
    EXPECT_EQ(Edit(), nullptr);
    EXPECT_TRUE(log.empty());
}
