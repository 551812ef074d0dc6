// Find and replace in the styled-text editors, driven through the find
// dialogs with real keys: each search reaches every match in turn, and
// Replace and Replace All do what the dialog's options say.
#include "EditorFixture.h"
#include "FindDialogInput.h"
#include "KeyInput.h"
#include "UserMessage.h"

#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include <utility>
#include <vector>

using namespace TestSupport;

namespace
{
using Range = std::pair<int, int>;

// The options of a find dialog, as the user sets them.
constexpr int kUp = kFindUp;
constexpr int kDown = kFindDown;
constexpr int kWholeWord = kFindWholeWord;
constexpr int kMatchCase = kFindMatchCase;

class FindReplaceTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // Counts the dialog's requests as they reach the editor (before its
        // own handlers, which still run).
        for (const auto& type : {wxEVT_FIND, wxEVT_FIND_NEXT, wxEVT_FIND_REPLACE,
                                  wxEVT_FIND_REPLACE_ALL})
            editor->Bind(type, [this](wxFindDialogEvent& event) {
                ++requests;
                event.Skip();
            });
    }

    Range Selection() { return {editor->GetSelectionStart(), editor->GetSelectionEnd()}; }

    // Opens the "Find" or "Find and Replace" dialog as the owners' menus
    // do (unless it is open already), and fills it in with the keyboard and
    // the mouse: the search text, the replacement, the check boxes and the
    // direction.
    void OpenDialog(int command, const char* find, int options, const char* replacement = nullptr)
    {
        const wxString title = command == wxID_FIND ? "Find" : "Find and Replace";
        if (!editor->FindDialog() || editor->FindDialog()->GetTitle() != title) {
            Command(command);
            Pump();
        }
        dialog = editor->FindDialog();
        ASSERT_NE(dialog, nullptr);
        FillFindDialog(dialog, find, options, replacement);
    }

    // Presses one of the dialog's buttons (wxID_FIND, wxID_REPLACE,
    // wxID_REPLACE_ALL) with the space bar and waits until the editor
    // handled its request.
    void Press(int button)
    {
        const int before = requests;
        EXPECT_TRUE(PressFindButton(dialog, button, [&] { return requests > before; }))
            << "the button sent nothing";
    }

    wxFindReplaceDialog* dialog = nullptr;
    int requests = 0;
};
}

TEST_F(FindReplaceTest, FindNextReachesEveryMatchInTurnAndWraps)
{
    const struct
    {
        const char *text, *find;
        int caret, options;
        std::vector<Range> selections; // after each press of Find
    } cases[] = {
        // A match right after the last one, or at the caret, is the next one.
        {"QQQQ", "Q", 0, kDown, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 1}}},
        {"QQQQ", "Q", 4, kUp, {{3, 4}, {2, 3}, {1, 2}, {0, 1}, {3, 4}}},
        {"abab", "ab", 0, kDown, {{0, 2}, {2, 4}, {0, 2}}},
        {"abab", "ab", 4, kUp, {{2, 4}, {0, 2}, {2, 4}}},
        {"abab", "ab", 2, kDown, {{2, 4}, {0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.options & kDown ? " down" : " up"));
        SetText(c.text);
        editor->GotoPos(c.caret);
        OpenDialog(wxID_FIND, c.find, c.options);
        for (const Range& expected : c.selections) {
            Press(wxID_FIND);
            EXPECT_EQ(Selection(), expected);
        }
    }
    // Find Next from the menu (F3) goes on in the same way after the dialog.
    FindEvent(wxEVT_FIND_CLOSE, "", 0);
    Command(ID_FIND_NEXT);
    EXPECT_EQ(Selection(), Range(2, 4));
}

TEST_F(FindReplaceTest, ReplaceUsesTheOptionsTheDialogShows)
{
    // Key 0-3, key 4-7, KEY 8-11, keys 12-16; the caret before "key".
    const std::string text = "Key key KEY keys";
    const struct
    {
        Range selection;
        int options;
        const char* result;
        Range next; // selected after the replacement
    } cases[] = {
        {{4, 4}, kDown, "Key X KEY keys", {6, 9}},
        {{4, 4}, kUp, "X key KEY keys", {10, 13}}, // wraps to the last match
        {{4, 4}, kDown | kMatchCase, "Key X KEY keys", {10, 13}},
        {{4, 4}, kUp | kMatchCase, "Key key KEY Xs", {4, 7}},
        {{4, 4}, kDown | kWholeWord, "Key X KEY keys", {6, 9}},
        {{4, 4}, kDown | kWholeWord | kMatchCase, "Key X KEY keys", {4, 5}}, // no further match
        // A selection that is a match is the one replaced.
        {{0, 3}, kDown, "X key KEY keys", {2, 5}},
        {{0, 3}, kDown | kMatchCase, "Key X KEY keys", {10, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "options " << c.options << " from " << c.selection.first);
        SetText(text);
        editor->SetSelection(c.selection.first, c.selection.second);
        OpenDialog(wxID_REPLACE, "key", c.options, "X");
        Press(wxID_REPLACE);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(Selection(), c.next);
    }

    // The case the dialog said to match, and no such text: nothing changes.
    SetText(text);
    editor->GotoPos(0);
    OpenDialog(wxID_REPLACE, "kEy", kDown | kMatchCase, "X");
    Dialogs().ExpectMessage(wxID_OK);
    Press(wxID_REPLACE);
    EXPECT_EQ(Dialogs().LastMessage(), "Not found: kEy");
    EXPECT_EQ(Text(), text);
}

TEST_F(FindReplaceTest, ReplaceAllHonoursCaseAndWholeWordAsOneUndoStep)
{
    const std::string text = "Key key KEY keys";
    const struct
    {
        int options;
        const char* result;
        const char* message;
    } cases[] = {
        {kDown, "X X X Xs", "4 occurrence(s) replaced."},
        {kUp, "X X X Xs", "4 occurrence(s) replaced."}, // the whole text either way
        {kDown | kMatchCase, "Key X KEY Xs", "2 occurrence(s) replaced."},
        {kDown | kWholeWord, "X X X keys", "3 occurrence(s) replaced."},
        {kDown | kWholeWord | kMatchCase, "Key X KEY keys", "1 occurrence(s) replaced."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        SetText(text);
        editor->GotoPos(editor->GetLength());
        OpenDialog(wxID_REPLACE, "key", c.options, "X");
        Dialogs().ExpectMessage(wxID_OK);
        Press(wxID_REPLACE_ALL);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(Dialogs().LastMessage(), c.message);
    }

    // Many replacements, and one Ctrl+Z takes them all back.
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "\t<key>k</key>\n";
    SetText(many);
    OpenDialog(wxID_REPLACE, "key", kDown | kWholeWord, "name");
    Dialogs().ExpectMessage(wxID_OK);
    Press(wxID_REPLACE_ALL);
    EXPECT_EQ(Dialogs().LastMessage(), "400 occurrence(s) replaced.");
    ASSERT_EQ(Text().find("key"), std::string::npos);
    EXPECT_TRUE(PressKey(editor, 'Z', wxMOD_CONTROL, [&] { return Text() == many; }))
        << "one Ctrl+Z did not undo the Replace All";
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(FindReplaceTest, FindWrapsOnceInEitherDirection)
{
    SetText("key one\nKEY two\nkey three");
    // Downwards from after the last match wraps to the first.
    editor->GotoPos(editor->GetLength());
    FindEvent(wxEVT_FIND, "KEY", wxFR_DOWN);
    EXPECT_EQ(editor->GetSelectionStart(), 0);
    Command(ID_FIND_NEXT);
    EXPECT_EQ(editor->GetSelectionStart(), 8);

    // Upwards from inside the first match wraps to the last.
    editor->GotoPos(1);
    FindEvent(wxEVT_FIND_NEXT, "key", 0);
    EXPECT_EQ(editor->GetSelectionStart(), 16);

    // Case and whole words.
    editor->GotoPos(0);
    FindEvent(wxEVT_FIND, "KEY", wxFR_DOWN | wxFR_MATCHCASE);
    EXPECT_EQ(editor->GetSelectionStart(), 8);
    Dialogs().ExpectMessage(wxID_OK);
    FindEvent(wxEVT_FIND, "ke", wxFR_DOWN | wxFR_WHOLEWORD);
    EXPECT_EQ(Dialogs().LastMessage(), "Not found: ke");
    EXPECT_EQ(Dialogs().Shown().back().title, "Result");
}

TEST_F(FindReplaceTest, FindNextWithoutTextOpensFindDialog)
{
    SetText("alpha beta");
    editor->SetSelection(6, 10);
    Command(ID_FIND_NEXT);
    wxFindReplaceDialog* dialog = editor->FindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Find");
    EXPECT_EQ(dialog->GetData()->GetFindString(), "beta");
    EXPECT_EQ(dialog->GetData()->GetFlags(), 0);

    Command(wxID_REPLACE);
    ASSERT_NE(editor->FindDialog(), nullptr);
    EXPECT_EQ(editor->FindDialog()->GetTitle(), "Find and Replace");
    FindEvent(wxEVT_FIND_CLOSE, "", 0);
    EXPECT_EQ(editor->FindDialog(), nullptr);
}

TEST_F(FindReplaceTest, ReplaceAllEdgeCases)
{
    const struct
    {
        const char *text, *find, *with, *result, *message;
        bool readOnly;
    } cases[] = {
        {"a-A-a", "a", "b", "b-A-b", "2 occurrence(s) replaced.", false},
        {"x x", "x", "xx", "xx xx", "2 occurrence(s) replaced.", false},
        {"abcabc", "abc", "", "", "2 occurrence(s) replaced.", false},
        {"abc", "q", "z", "abc", "No match found for \"q\"", false},
        {"abc", "", "z", "abc", "No match found for \"\"", false},
        {"abab", "a", "", "abab", "0 occurrence(s) replaced.", true},
        // Beyond ASCII: positions are bytes, the replacement is UTF-8.
        {"gr\xC3\xBC\xC3\x9F gr\xC3\xBC\xC3\x9F", "gr\xC3\xBC\xC3\x9F", "\xE2\x82\xAC",
         "\xE2\x82\xAC \xE2\x82\xAC", "2 occurrence(s) replaced.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" / ") + c.find);
        editor->SetReadOnly(false);
        SetText(c.text);
        editor->SetReadOnly(c.readOnly);
        Dialogs().ExpectMessage(wxID_OK);
        FindEvent(wxEVT_FIND_REPLACE_ALL, wxString::FromUTF8(c.find), wxFR_MATCHCASE,
                  wxString::FromUTF8(c.with));
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(Dialogs().LastMessage(), wxString::FromUTF8(c.message));
        EXPECT_EQ(Dialogs().Shown().back().title, "Replace");
    }
}

TEST(ShortenedText, LongTextsAreCutWithAnEllipsis)
{
    const wxString ellipsis(L"\u2026");
    const wxString sixty(60, 'x');
    const struct
    {
        const char* what;
        wxString text, shown;
    } cases[] = {
        {"short", "key", "key"},
        {"empty", "", ""},
        {"60 characters", sixty, sixty},
        {"61 characters", sixty + "y", wxString(59, 'x') + ellipsis},
        {"700 characters", wxString(700, 'k'), wxString(59, 'k') + ellipsis},
        {"beyond ASCII: a character each", wxString(70, wxUniChar(0x20AC)),
         wxString(59, wxUniChar(0x20AC)) + ellipsis},
        {"three lines", "a\nb\nc", "a\nb\nc"},
        {"four lines", "a\nb\nc\nd", "a\nb\nc" + ellipsis},
        {"CR LF ends one line", "a\r\nb\r\nc\r\n", "a\r\nb\r\nc" + ellipsis},
        {"a lone CR ends a line", "a\rb\rc\rd", "a\rb\rc" + ellipsis},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserMessage::Shortened(c.text), c.shown) << c.what;
}

// A search text of 700 characters (pasted into the find dialog) comes back
// in the messages of Find, Find Next and Replace All as its first 59 and an
// ellipsis: before, the box was 5,670 pixels wide, most of it off the screen.
TEST_F(FindReplaceTest, MessagesRepeatALongSearchTextShortened)
{
    SetText("key one");
    const wxString text(700, 'q');
    const wxString shown = wxString(59, 'q') + wxString(L"\u2026");

    Command(wxID_FIND);
    Pump();
    dialog = editor->FindDialog();
    ASSERT_NE(dialog, nullptr);
    wxTextCtrl* field = SearchField(dialog);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    ASSERT_TRUE(PressKey(field, 'V', wxMOD_CONTROL, [&] { return field->GetValue() == text; }));

    Dialogs().ExpectMessage(wxID_OK);
    ASSERT_TRUE(PressKey(field, WXK_RETURN, wxMOD_NONE, [&] { return requests == 1; }));
    WaitFor([&] { return !Dialogs().Shown().empty(); });
    EXPECT_EQ(Dialogs().LastMessage(), "Not found: " + shown);
    Dialogs().VerifyAndReset();

    Dialogs().ExpectMessage(wxID_OK);
    Command(ID_FIND_NEXT);
    EXPECT_EQ(Dialogs().LastMessage(), "Not found: " + shown);
    Dialogs().VerifyAndReset();

    Dialogs().ExpectMessage(wxID_OK);
    FindEvent(wxEVT_FIND_REPLACE_ALL, text, wxFR_DOWN, "z");
    EXPECT_EQ(Dialogs().LastMessage(), "No match found for \"" + shown + "\"");
}
