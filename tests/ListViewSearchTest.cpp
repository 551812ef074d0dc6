// The row search of the List View: which row each request finds over a small
// document, and the find dialog and the tree driven with the real keyboard
// and mouse.
#include "CMyTreeList.h"
#include "KeyInput.h"
#include "TestSupport.h"

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstring>
#include <map>

using namespace TestSupport;

namespace
{
// Rows in pre-order: Root (dict), Name, Items (array, collapsed), alpha,
// inner (dict), Deep, Flag, Count.
const char* const kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n"
    "  <key>Name</key><string>Tavrel</string>\n"
    "  <key>Items</key>\n"
    "  <array>\n"
    "    <string>alpha</string>\n"
    "    <dict><key>Deep</key><string>needle</string></dict>\n"
    "  </array>\n"
    "  <key>Flag</key><true/>\n"
    "  <key>Count</key><integer>42</integer>\n"
    "</dict>\n"
    "</plist>\n";

const char* const kRowNames[] = {"Root", "Name", "Items", "alpha", "inner", "Deep", "Flag", "Count"};

class ListViewSearchTest : public GuiTest
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "search", wxPoint(0, 0), wxSize(700, 400));
        tree = new CMyTreeList(frame);
        tree->AddColumn("Key", 200);
        tree->AddColumn("Type", 200);
        tree->AddColumn("Value", 140);
        frame->Show();
        Load();
    }
    void TearDown() override
    {
        frame->Destroy();
        Pump();
        GuiTest::TearDown();
    }

    // Rebuilds the tree from the document: only the root row is expanded.
    void Load()
    {
        wxMemoryInputStream stream(kDocument, std::strlen(kDocument));
        tree->LoadXml(stream);
        rows.clear();
        int index = 0;
        for (wxTreeItemId item = tree->GetRootItem(); item.IsOk(); item = tree->GetNext(item))
            rows[kRowNames[index++]] = item;
        ASSERT_EQ(index, 8);
        Pump();
    }

    std::string NameOf(const wxTreeItemId& item)
    {
        for (const auto& [name, row] : rows)
            if (row == item)
                return name;
        return item.IsOk() ? "?" : "";
    }

    // A request from the find dialog, as it reaches the tree.
    void Request(const wxString& text, bool matchCase, wxEventType type = wxEVT_FIND)
    {
        wxFindDialogEvent event(type, wxID_ANY);
        event.SetFindString(text);
        event.SetFlags(wxFR_DOWN | (matchCase ? wxFR_MATCHCASE : 0));
        tree->GetEventHandler()->ProcessEvent(event);
        Pump();
    }

    void Click(wxWindow* button)
    {
        ASSERT_NE(button, nullptr);
        sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
        Pump();
        sim.MouseClick();
    }

    // The open find dialogs on the screen.
    static int ShownFindDialogs()
    {
        int count = 0;
        for (wxWindow* window : wxTopLevelWindows)
            count += dynamic_cast<wxFindReplaceDialog*>(window) && window->IsShown();
        return count;
    }

    wxFrame* frame = nullptr;
    CMyTreeList* tree = nullptr;
    std::map<std::string, wxTreeItemId> rows;
    wxUIActionSimulator sim;
};
}

TEST_F(ListViewSearchTest, EachRequestFindsTheNextMatchingRowAfterTheSelection)
{
    const struct
    {
        const char* selected; // "" for no selection
        const char* text;
        bool matchCase;
        const char* found; // "" for "Not found"
    } cases[] = {
        {"", "dict", false, "Root"},        // without a selection the root is tested first
        {"Root", "dict", false, "inner"},   // the type is searched; collapsed rows too
        {"inner", "dict", false, "Root"},   // past the last row the walk wraps round
        {"Flag", "Tav", false, "Name"},     // ... and goes on from the root down
        {"", "mestr", true, "Name"},        // "Name" + "string": columns joined as they are
        {"Name", "true", false, "Flag"},    // a boolean's value
        {"", "NEEDLE", false, "Deep"},      // letter case ignored without the option
        {"", "name", false, "Name"},
        {"", "name", true, ""},             // ... and respected with it
        {"Count", "42", false, ""},         // the selected row itself is never tested
        {"Root", "zzz", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + " / " + c.text);
        Load();
        if (*c.selected)
            tree->SelectItem(rows[c.selected]);
        const wxTreeItemId before = tree->GetSelection();
        if (!*c.found)
            Dialogs().ExpectMessage(wxID_OK);
        Request(c.text, c.matchCase);

        if (!*c.found) {
            ASSERT_FALSE(Dialogs().Shown().empty());
            EXPECT_EQ(Dialogs().Shown().back().title, "Result");
            EXPECT_EQ(Dialogs().LastMessage(), wxString("Not found: ") + c.text);
            EXPECT_EQ(NameOf(tree->GetSelection()), NameOf(before));
            Dialogs().VerifyAndReset();
            continue;
        }
        const wxTreeItemId hit = tree->GetSelection();
        EXPECT_EQ(NameOf(hit), c.found);
        // Shown: every ancestor expanded. The only selected row, and the one
        // the keyboard goes on from.
        for (wxTreeItemId p = tree->GetItemParent(hit); p.IsOk(); p = tree->GetItemParent(p))
            EXPECT_TRUE(tree->IsExpanded(p)) << NameOf(p);
        if (before.IsOk() && before != hit) {
            EXPECT_FALSE(tree->IsSelected(before));
        }
        EXPECT_EQ(NameOf(tree->GetCurrentItem()), c.found);
        Dialogs().VerifyAndReset();
    }
}

TEST_F(ListViewSearchTest, FindDialogSearchesTheTreeWithTypedTextAndTheKeysGoOnFromTheHit)
{
    // Find Next before any search opens the dialog; a second Find replaces it.
    tree->FindNext();
    Pump();
    ASSERT_NE(tree->FindDialog(), nullptr);
    tree->Find();
    Pump();
    EXPECT_EQ(ShownFindDialogs(), 1);
    wxFindReplaceDialog* find = tree->FindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->GetTitle(), "Find");

    // Text and match case only: the direction and whole word are greyed out.
    wxTextCtrl* field = nullptr;
    int checkBoxes = 0, radioBoxes = 0;
    for (wxWindow* child : find->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            field = text;
        checkBoxes += dynamic_cast<wxCheckBox*>(child) && child->IsEnabled();
        radioBoxes += dynamic_cast<wxRadioBox*>(child) && child->IsEnabled();
    }
    EXPECT_EQ(checkBoxes, 1);
    EXPECT_EQ(radioBoxes, 0);
    ASSERT_NE(field, nullptr);

    // An empty text searches nothing and says nothing.
    Click(find->FindWindow(wxID_FIND));
    Pump();
    EXPECT_FALSE(tree->GetSelection().IsOk());

    TypeText(field, "needle");
    ASSERT_EQ(field->GetValue(), "needle");
    Click(find->FindWindow(wxID_FIND));
    WaitFor([&] { return tree->GetSelection() == rows["Deep"]; });
    EXPECT_EQ(NameOf(tree->GetSelection()), "Deep");

    // Find Next repeats the request: the only other match is none.
    Dialogs().ExpectMessage(wxID_OK);
    tree->FindNext();
    EXPECT_EQ(Dialogs().LastMessage(), "Not found: needle");
    Dialogs().VerifyAndReset();

    Click(find->FindWindow(wxID_CANCEL));
    WaitFor([&] { return tree->FindDialog() == nullptr; });
    EXPECT_EQ(tree->FindDialog(), nullptr);

    // The arrow keys move on from the row found.
    PressKey(tree->GetMainWindow(), WXK_DOWN, wxMOD_NONE,
             [&] { return tree->GetSelection() != rows["Deep"]; });
    EXPECT_EQ(NameOf(tree->GetSelection()), "Flag");
}

// A search text of 700 characters comes back in the message as its first 59
// and an ellipsis, so the box fits on the screen.
TEST_F(ListViewSearchTest, NotFoundRepeatsALongSearchTextShortened)
{
    tree->Find();
    Pump();
    wxFindReplaceDialog* find = tree->FindDialog();
    ASSERT_NE(find, nullptr);
    wxTextCtrl* field = SearchField(find);
    ASSERT_NE(field, nullptr);
    const wxString text(700, 'q');
    field->ChangeValue(text);

    Dialogs().ExpectMessage(wxID_OK);
    Click(find->FindWindow(wxID_FIND));
    WaitFor([&] { return !Dialogs().Shown().empty(); });
    EXPECT_EQ(Dialogs().LastMessage(), "Not found: " + wxString(59, 'q') + wxString(L"\u2026"));
}
