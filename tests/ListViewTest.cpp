// The List View in the main window, driven as a user does: double-clicks on
// rows, the value dialogs answered through their own buttons, keys pressed
// on the tree, and the file on disk checked afterwards.
#include "KeyInput.h"
#include "ListViewFixture.h"
#include "PlistFixtures.h"
#include "Plistlib.h"
#include "TavrelIds.h"
#include "ValueDialogs.h"
#include "XmlLayout.h"

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <plist/plist.h>

#include <cstdlib>
#include <utility>
#include <vector>

using namespace TestSupport;

namespace
{
class ListViewTest : public ListViewFixture
{
};

const std::string kDoc = Plist("<dict>\n"
                               "\t<key>name</key>\n\t<string>foo</string>\n"
                               "\t<key>count</key>\n\t<integer>3</integer>\n"
                               "\t<key>when</key>\n\t<date>2024-01-15T23:30:00Z</date>\n"
                               "\t<key>on</key>\n\t<true/>\n"
                               "\t<key>blank</key>\n\t<string>  </string>\n"
                               "\t<key>empty</key>\n\t<string/>\n"
                               "\t<key>sub</key>\n\t<dict>\n\t\t<key>x</key>\n\t\t<real>1</real>\n"
                               "\t</dict>\n"
                               "</dict>");
}

TEST_F(ListViewTest, ChangedValuesAreSavedInTheFileBinaryForm)
{
    const wxString path = OpenOnList(kDoc, true);

    AnswerText("bar");
    DoubleClick(Row("name"));
    EXPECT_EQ(tree->GetItemText(Row("name"), 2), "bar");
    EXPECT_TRUE(tree->m_modified);

    AnswerText("0042");
    DoubleClick(Row("count"));
    EXPECT_EQ(tree->GetItemText(Row("count"), 2), "42");

    ASSERT_EQ(tree->GetItemText(Row("when"), 2), "2024-01-16 00:30:00");
    Answer<CDlgDateEntry>(wxID_OK, [](CDlgDateEntry& d) {
        // A summer date: stored with the summer offset.
        const wxDateTime when(5, wxDateTime::Jul, 2024, 9, 15, 0);
        d.GetDatePicker()->SetValue(when);
        d.GetTimePicker()->SetValue(when);
    });
    DoubleClick(Row("when"));
    EXPECT_EQ(tree->GetItemText(Row("when"), 2), "2024-07-05 09:15:00");

    // Ctrl+S on the tree saves: the text takes the tree's changes first.
    const std::string saved = SaveWithKeysAndRead(path);
    EXPECT_TRUE(Contains(saved, "<string>bar</string>")) << saved;
    EXPECT_TRUE(Contains(saved, "<integer>42</integer>")) << saved;
    EXPECT_TRUE(Contains(saved, "<date>2024-07-05T07:15:00Z</date>")) << saved;
    EXPECT_TRUE(Contains(saved, "<string>  </string>")) << saved;
}

TEST_F(ListViewTest, TheDateDialogRefusesDatesTheDocumentCannotHold)
{
    // Keys on the time picker, whose hour field has the keys first: a
    // minute before the year 1 in Lord Howe (local mean time there then,
    // +10:36:20), an hour past the year 9999 in New York.
    const struct
    {
        const char* zone;
        const char* stored;
        const char* shown;
        std::vector<int> keys;
        const char* message;
    } cases[] = {
        {"Australia/Lord_Howe", "0001-01-01T00:00:00Z", "0001-01-01 10:36:20", {WXK_RIGHT, WXK_DOWN},
         "The date 0001-01-01 10:35:20 is 0000-12-31T23:59:00Z in UTC, before the year 1, which a property "
         "list cannot hold."},
        {"America/New_York", "9999-12-31T23:59:59Z", "9999-12-31 18:59:59", {WXK_UP},
         "The date 9999-12-31 19:59:59 is 10000-01-01T00:59:59Z in UTC, past the year 9999, which a property "
         "list cannot hold."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        setenv("TZ", c.zone, 1);
        tzset();
        const std::string stored = std::string("<date>") + c.stored + "</date>";
        OpenOnList(Plist("<dict>\n\t<key>when</key>\n\t" + stored + "\n</dict>"));
        ASSERT_EQ(tree->GetItemText(Row("when"), 2), c.shown);
        Dialogs().ExpectRunning("date dialog", [&](wxDialog* dialog) {
            auto* entry = dynamic_cast<CDlgDateEntry*>(dialog);
            ASSERT_NE(entry, nullptr);
            wxTextCtrl* field = nullptr;
            for (wxWindow* child : entry->GetTimePicker()->GetChildren())
                if (auto* text = dynamic_cast<wxTextCtrl*>(child))
                    field = text;
            ASSERT_NE(field, nullptr);
            for (const int key : c.keys)
                ASSERT_TRUE(PressKey(field, key));
            // OK with the real mouse: the refusal comes while the dialog
            // stays open, so another date can be picked.
            Dialogs().ExpectMessage(wxID_OK);
            wxWindow* ok = dialog->FindWindow(wxID_OK);
            sim.MouseMove(ok->GetScreenRect().GetPosition() + ok->GetSize() / 2);
            TestSupport::Pump();
            sim.MouseClick();
            WaitFor([this] { return !Dialogs().LastMessage().empty(); });
            EXPECT_TRUE(dialog->IsModal());
            Press(dialog, wxID_CANCEL);
            dialogsDone = true;
        });
        DoubleClick(Row("when"));
        EXPECT_EQ(Dialogs().LastMessage(), c.message);
        Dialogs().VerifyAndReset();
        EXPECT_EQ(tree->GetItemText(Row("when"), 2), c.shown);
        EXPECT_FALSE(tree->m_modified);
        ShowPage(0);
        EXPECT_TRUE(Contains(Text(), stored)) << Text();
    }
}

TEST_F(ListViewTest, UntouchedOrCancelledDialogsChangeNothing)
{
    const std::string longText(100, 'w');
    const std::string doc = Plist("<dict><key>long</key><string>" + longText +
                                  "</string><key>big</key><integer>-2147483648</integer>"
                                  "<key>lines</key><string>one\ntwo</string>"
                                  "<key>tab</key><string>a\tb</string>"
                                  "<key>on</key><true/></dict>");
    OpenOnList(doc);

    // OK on the prefilled value: the entry's length limit does not cut it,
    // and line breaks and tabs stay.
    for (const char* key : {"long", "big", "lines", "tab"}) {
        Answer<wxTextEntryDialog>(wxID_OK);
        DoubleClick(Row(key));
    }
    EXPECT_FALSE(tree->m_modified);
    EXPECT_EQ(tree->GetItemText(Row("long"), 2), longText);

    Answer<CDlgBooleanEntry>(wxID_CANCEL, [](CDlgBooleanEntry& d) {
        EXPECT_TRUE(d.GetCheckBox()->GetValue());
        EXPECT_EQ(d.GetSize(), wxSize(600, 170));
        d.GetCheckBox()->SetValue(false);
    });
    DoubleClick(Row("on"));
    EXPECT_FALSE(tree->m_modified);
    ShowPage(0);
    EXPECT_EQ(Text(), doc);
    EXPECT_FALSE(frame->GetEditor()->GetModify());
}

TEST_F(ListViewTest, EditsKeepWhiteSpaceAndFillEmptyStrings)
{
    OpenOnList(kDoc);
    EXPECT_EQ(tree->GetItemText(Row("blank"), 2), "  ");

    Answer<CDlgBooleanEntry>(wxID_OK,
                             [](CDlgBooleanEntry& d) { d.GetCheckBox()->SetValue(false); });
    DoubleClick(Row("on"));
    AnswerText("filled");
    DoubleClick(Row("empty"));
    ShowPage(0);
    const std::string text = Text();
    EXPECT_TRUE(Contains(text, "<key>on</key>\n    <false/>")) << text;
    EXPECT_TRUE(Contains(text, "<string>  </string>")) << text;
    EXPECT_TRUE(Contains(text, "<string>filled</string>")) << text;
    EXPECT_TRUE(frame->GetEditor()->GetModify());
    // The write-back is one step of the text's history.
    frame->GetEditor()->Undo();
    EXPECT_EQ(Text(), kDoc);
}

TEST_F(ListViewTest, ValuesInPiecesAndEmptyKeysSaveAsTheyRead)
{
    // Text and CDATA pieces, a comment inside a value, an empty key: each
    // must be saved with the value it had, after an edit elsewhere.
    const wxString path = OpenOnList(
        Plist("<dict>\n<key>mixed</key>\n<string>a &amp; <![CDATA[<b> & c]]> d</string>\n"
              "<key><![CDATA[cdata&key]]></key>\n<integer>1</integer>\n"
              "<key></key>\n<string>empty key</string>\n"
              "<key>noted</key>\n<string>x<!-- not part of it -->y</string>\n"
              "<key>edit</key>\n<string>old</string>\n</dict>"),
        true);
    EXPECT_EQ(tree->GetItemText(Row("mixed"), 2), "a & <b> & c d");
    AnswerText("new");
    DoubleClick(Row("edit"));

    const std::string saved = SaveWithKeysAndRead(path);
    EXPECT_TRUE(Contains(saved, "<string>a &amp; &lt;b&gt; &amp; c d</string>")) << saved;
    EXPECT_TRUE(Contains(saved, "<key>cdata&amp;key</key>")) << saved;
    EXPECT_TRUE(Contains(saved, "<key></key>\n\t<string>empty key</string>")) << saved;
    EXPECT_TRUE(Contains(saved, "<string>xy</string>")) << saved;
    EXPECT_TRUE(Contains(saved, "<string>new</string>")) << saved;

    // Editing a value in pieces replaces all of it.
    AnswerText("whole");
    DoubleClick(Row("mixed"));
    EXPECT_TRUE(Contains(SaveWithKeysAndRead(path), "<key>mixed</key>\n\t<string>whole</string>"));
}

TEST_F(ListViewTest, RefusedNumbersAreExplainedAndKeepTheValue)
{
    OpenOnList(kDoc);
    AnswerText("12a");
    Dialogs().ExpectMessage(wxID_OK);
    DoubleClick(Row("count"));
    EXPECT_EQ(Dialogs().LastMessage(), "Please enter a integer.");

    tree->Expand(Row("sub"));
    Pump();
    AnswerText("1e5");
    Dialogs().ExpectMessage(wxID_OK);
    DoubleClick(Row("x"));
    EXPECT_EQ(Dialogs().LastMessage(), "Please enter a number.");

    AnswerText("1.0");
    DoubleClick(Row("x"));
    EXPECT_EQ(tree->GetItemText(Row("x"), 2), "1");
    EXPECT_FALSE(tree->m_modified);
}

TEST_F(ListViewTest, DoubleClickEditsOnlyTheSelectedRowItHits)
{
    OpenOnList(kDoc);
    const wxTreeItemId name = Row("name");
    tree->SelectItem(name);
    Pump();
    // Any dialog now fails the test: the answerer expects none.
    const auto never = [] { return false; };

    // Below the last row, and on the expander button of "sub".
    wxRect last;
    tree->GetBoundingRect(Row("sub"), last);
    DoubleClickAt(tree->GetMainWindow()->ClientToScreen(wxPoint(300, last.GetBottom() + 60)),
                  never);
    tree->SelectItem(name);
    Pump();
    const wxTreeItemId sub = Row("sub");
    wxRect subRect;
    tree->GetBoundingRect(sub, subRect);
    int buttonX = 0;
    for (int x = 0; x < 60 && !buttonX; ++x) {
        int flags = 0, column = 0;
        tree->GetMainWindow()->HitTest(wxPoint(x, subRect.y + subRect.height / 2), flags, column);
        if (flags & wxTREE_HITTEST_ONITEMBUTTON)
            buttonX = x;
    }
    ASSERT_GT(buttonX, 0);
    DoubleClickAt(RowPoint(sub, buttonX), never);
    EXPECT_TRUE(tree->IsSelected(name));

    // Read-only text: the List View changes nothing either.
    Command(ID_TOGGLE_READONLY);
    DoubleClickAt(RowPoint(name), never);
    EXPECT_EQ(Dialogs().Shown().size(), 0u);
}

TEST_F(ListViewTest, CommandsOnTheListViewLeaveTheHiddenTextAlone)
{
    const std::string doc = Plist("<dict><key>name</key><string>foo</string></dict>");
    const wxString path = OpenOnList(doc);
    ShowPage(0);
    CMyEditor* editor = frame->GetEditor();
    editor->GotoPos(static_cast<int>(doc.find("foo")));
    editor->CopyText(1, "x");
    // An open Replace dialog would change the text behind the tree: it goes.
    Command(wxID_REPLACE);
    ASSERT_NE(editor->FindDialog(), nullptr);
    ShowPage(1);
    EXPECT_EQ(editor->FindDialog(), nullptr);

    tree->GetMainWindow()->SetFocus();
    Pump();
    sim.Char(WXK_DELETE);
    Pump(10);
    for (int id : {wxID_DELETE, wxID_CUT, wxID_PASTE, wxID_UNDO, wxID_REDO, wxID_REPLACE})
        Command(id);
    sim.Char('S', wxMOD_CONTROL);
    Pump(10);
    EXPECT_EQ(Text(), doc);
    EXPECT_EQ(ReadFile(path), doc);
    EXPECT_EQ(editor->FindDialog(), nullptr);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(wxID_UNDO));

    // Back on the text, Delete edits it again.
    ShowPage(0);
    Command(wxID_DELETE);
    EXPECT_TRUE(Contains(Text(), "<string>oo</string>"));
}

TEST_F(ListViewTest, DeepestAllowedDocumentEditsAndWritesBack)
{
    std::string body;
    const size_t arrays = kMaxXmlDepth - 2;
    for (size_t i = 0; i < arrays; ++i)
        body += "<array>";
    body += "<string>bottom</string>";
    for (size_t i = 0; i < arrays; ++i)
        body += "</array>";
    OpenOnList(Plist(body));

    wxTreeItemId last;
    for (wxTreeItemId item = tree->GetRootItem(); item.IsOk(); item = tree->GetNext(item))
        last = item;
    ASSERT_EQ(tree->GetItemText(last, 2), "bottom");
    tree->SelectItem(last);
    AnswerText("changed");
    tree->EditSelectedValue();
    EXPECT_TRUE(dialogsDone);
    ShowPage(0);
    EXPECT_TRUE(Contains(Text(), "<string>changed</string>"));
}

TEST_F(ListViewTest, DocumentsNestedTooDeepSayWhyWhenTheListIsShown)
{
    // As the converter says it. Also behind a document type whose comment
    // holds a "[": the depth went uncounted there, and the toolkit's parser
    // was given every level.
    for (const std::string doctype : {"", "<!DOCTYPE plist [ <!-- [ --> ]>\n"}) {
        SCOPED_TRACE(doctype);
        std::string text = TestSupport::NestedArraysXml(100000);
        text.insert(text.find("<plist"), doctype);
        const wxString path = dir.File("deep.plist");
        TestSupport::WriteFile(path, text);
        ShowPage(0);
        ASSERT_TRUE(frame->OpenFile(path));
        Dialogs().ExpectMessage(wxID_OK);
        ClickPageTab(frame->GetNotebook(), 1);
        EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.\nIts arrays and dictionaries nest more than 2000 deep.");
        EXPECT_FALSE(tree->GetRootItem().IsOk());
        Dialogs().VerifyAndReset();
    }
}

namespace
{
wxTextCtrl* FieldOf(wxDialog* dialog)
{
    for (wxWindow* child : dialog->GetChildren())
        if (auto* field = dynamic_cast<wxTextCtrl*>(child))
            return field;
    return nullptr;
}
}

TEST_F(ListViewTest, LongValuesAreShownAndEditedWhole)
{
    // Longer than a GTK one-line field holds (about 65,534 bytes): 70,000
    // ASCII characters, and 40,000 emoji (160,000 bytes).
    const std::string ascii(70000, 'a');
    std::string emoji;
    for (int i = 0; i < 40000; ++i)
        emoji += "\xF0\x9F\x98\x80";
    const std::string doc = Plist("<dict><key>ascii</key><string>" + ascii +
                                  "</string><key>emoji</key><string>" + emoji +
                                  "</string></dict>");
    OpenOnList(doc);

    // The dialog on a long value: `keys` typed into its field, then Enter.
    const auto answerWithKeys = [this](const std::function<void()>& keys) {
        Dialogs().ExpectRunning("text dialog", [this, keys](wxDialog* dialog) {
            wxTextCtrl* field = FieldOf(dialog);
            ASSERT_NE(field, nullptr);
            EXPECT_TRUE(field->IsMultiLine());
            field->SetFocus();
            Pump();
            if (keys)
                keys();
            sim.Char(WXK_RETURN);
            WaitFor([&] { return !dialog->IsModal(); });
            EXPECT_FALSE(dialog->IsModal());
            dialogsDone = true;
        });
    };
    for (const char* key : {"ascii", "emoji"}) {
        answerWithKeys(nullptr);
        DoubleClick(Row(key));
    }
    EXPECT_FALSE(tree->m_modified);
    ShowPage(0);
    EXPECT_TRUE(Text() == doc);
    EXPECT_FALSE(frame->GetEditor()->GetModify());

    // A key typed at the end: the whole value with it is stored.
    ShowPage(1);
    answerWithKeys([this] {
        sim.Char(WXK_END, wxMOD_CONTROL);
        sim.Char('z');
        Pump();
    });
    DoubleClick(Row("ascii"));
    EXPECT_TRUE(tree->GetItemText(Row("ascii"), 2) == ascii + "z");
    ShowPage(0);
    EXPECT_TRUE(Contains(Text(), "<string>" + ascii + "z</string>"));
}

TEST_F(ListViewTest, SavedValuesReadBackAsTheListViewShowsThem)
{
    // Carriage returns written as references, and integers in forms the
    // property-list library reads other than as decimal (010 is 8).
    const wxString path = OpenOnList(Plist("<dict>\n"
                                           "\t<key>cr</key>\n\t<string>a&#13;b</string>\n"
                                           "\t<key>crlf</key>\n\t<string>x&#13;\ny</string>\n"
                                           "\t<key>octal</key>\n\t<integer>010</integer>\n"
                                           "\t<key>hex</key>\n\t<integer>0x10</integer>\n"
                                           "\t<key>other</key>\n\t<string>old</string>\n"
                                           "</dict>"));
    EXPECT_EQ(tree->GetItemText(Row("cr"), 2), "a\rb");
    Answer<wxTextEntryDialog>(wxID_OK);
    DoubleClick(Row("crlf"));
    EXPECT_FALSE(tree->m_modified);

    AnswerText("p\rq");
    DoubleClick(Row("other"));
    AnswerText("10");
    DoubleClick(Row("octal"));
    AnswerText("0");
    DoubleClick(Row("hex"));
    EXPECT_EQ(tree->GetItemText(Row("octal"), 2), "10");
    EXPECT_EQ(tree->GetItemText(Row("hex"), 2), "0");

    // Ctrl+S on the tree: the text takes the tree's values, and is saved.
    tree->GetMainWindow()->SetFocus();
    Pump();
    sim.Char('S', wxMOD_CONTROL);
    WaitFor([&] { return !tree->m_modified; });
    EXPECT_FALSE(frame->GetEditor()->GetModify());
    const std::string text = Text();
    for (const char* written : {"<string>a&#13;b</string>", "<string>x&#13;\ny</string>",
                                "<string>p&#13;q</string>", "<integer>10</integer>",
                                "<integer>0</integer>"})
        EXPECT_TRUE(Contains(text, written)) << written << " in\n" << text;

    const std::string saved = ReadFile(path);
    plist_t plist = nullptr;
    plist_from_xml(saved.data(), static_cast<uint32_t>(saved.size()), &plist);
    ASSERT_NE(plist, nullptr) << saved;
    for (const auto& [key, expected] : {std::pair<const char*, const char*>{"cr", "a\rb"},
                                        {"crlf", "x\r\ny"},
                                        {"other", "p\rq"}}) {
        char* value = nullptr;
        plist_get_string_val(plist_dict_get_item(plist, key), &value);
        EXPECT_STREQ(value, expected) << key;
        std::free(value);
    }
    for (const auto& [key, expected] : {std::pair<const char*, uint64_t>{"octal", 10}, {"hex", 0}}) {
        uint64_t value = 99;
        plist_get_uint_val(plist_dict_get_item(plist, key), &value);
        EXPECT_EQ(value, expected) << key;
    }
    plist_free(plist);
}

TEST_F(ListViewTest, ALongDataValueIsShownInLinesOf68AndSavedInTheLinesEveryValueIsSavedIn)
{
    // Written by plistlib two levels down: Base64 in lines of 60 characters.
    ASSERT_TRUE(RunPython(R"(import plistlib, sys
open(sys.argv[1] + '/doc.plist', 'wb').write(plistlib.dumps({'outer': {'blob': bytes(range(256)) * 20}, 'name': 'x'}))
)",
                          dir.Path()));
    const wxString path = dir.File("doc.plist");
    const std::string before = ReadFile(path);
    const auto lineOf = [](const std::string& text, const std::string& indent) {
        const std::size_t data = text.find("<data>\n");
        const std::size_t start = text.find('\n', data) + 1 + indent.size();
        EXPECT_EQ(text.substr(start - indent.size(), indent.size()), indent);
        return text.substr(start, text.find('\n', start) - start);
    };
    ASSERT_EQ(lineOf(before, "\t\t").size(), 60u);
    ASSERT_TRUE(frame->OpenFile(path));
    ShowPage(1);
    AnswerText("y");
    DoubleClick(Row("name"));
    ShowPage(0);
    // The XML View: the same characters in lines of 68, at the element's
    // indentation.
    EXPECT_EQ(lineOf(Text(), "      ").size(), 68u) << Text().substr(0, 600);
    // The file: as every value is saved, 76 characters less 8 a level.
    ASSERT_TRUE(PressKey(frame->GetEditor(), 'S', wxMOD_CONTROL, [&] { return !frame->GetEditor()->GetModify(); }));
    const std::string saved = ReadFile(path);
    EXPECT_EQ(lineOf(saved, "\t\t"), lineOf(before, "\t\t"));
    EXPECT_EQ(saved.substr(saved.find("<data>")), before.substr(before.find("<data>")));
}

TEST_F(ListViewTest, KeysReachTheRowsAfterTheTabClickAndByTab)
{
    OpenOnList(kDoc);
    ShowPage(0);
    FocusForKeys(frame->GetEditor());
    ClickPageTab(frame->GetNotebook(), 1);
    xxTreeListMainWindow* rows = tree->GetMainWindow();
    EXPECT_EQ(wxWindow::FindFocus(), rows);

    // No row is current yet: the first key acts from Root.
    EXPECT_TRUE(KeyMovesTo(WXK_DOWN, "name"));
    EXPECT_TRUE(KeyMovesTo('C', "count"));
    EXPECT_TRUE(KeyMovesTo(WXK_END, "sub"));

    // Tab leaves the rows for the tab and comes back to them, both ways.
    for (int modifiers : {wxMOD_NONE, wxMOD_SHIFT}) {
        sim.Char(WXK_TAB, modifiers);
        WaitFor([&] { return wxWindow::FindFocus() == frame->GetNotebook(); });
        EXPECT_EQ(wxWindow::FindFocus(), frame->GetNotebook());
        sim.Char(WXK_TAB, modifiers);
        WaitFor([&] { return wxWindow::FindFocus() == rows; });
        EXPECT_EQ(wxWindow::FindFocus(), rows);
    }
    EXPECT_TRUE(KeyMovesTo(WXK_UP, "empty"));
}
