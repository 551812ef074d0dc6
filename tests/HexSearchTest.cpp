// The hex editor's search: the engine against a brute-force search, hex
// parsing, and Find / Find next through the panel.
#include "FakeContentHost.h"
#include "FileContentBuffered.h"
#include "FileContentDisk.h"
#include "HexEditPanel.h"
#include "HexSearchEngine.h"
#include "SearchDialog.h"
#include "TestSupport.h"

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

#include <random>

using namespace TestSupport;
using Pattern = HexSearchEngine::Pattern;
using OffsetT = HexSearchEngine::OffsetT;
using Result = HexSearchEngine::Result;

namespace
{
// The answer by definition: every start position, checked one by one.
bool BruteForce(const std::string& data, const Pattern& pattern, const HexSearchEngine::Options& o, OffsetT& match)
{
    const std::size_t n = data.size();
    const std::size_t m = pattern.size();
    // at(s) needs the whole pattern to fit before it compares, and it compares bytes as unsigned
    // values.
    auto at = [&](std::size_t s) { return s + m <= n && std::equal(pattern.begin(), pattern.end(), data.begin() + s,
                                                                   [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }); };
    if (o.down) {
        // A downward search starts after the cursor, so a match at the cursor itself is skipped.
        for (std::size_t s = o.fromBeginning ? 0 : o.cursor + 1; s < n; ++s)
            if (at(s)) {
                match = s;
                return true;
            }
        return false;
    }
    // Up: the match must begin before the cursor, or anywhere from the end.
    const std::size_t limit = o.fromBeginning ? n : o.cursor;
    // Counts down from limit - 1 to 0; the post-decrement test stops before the unsigned index
    // wraps.
    for (std::size_t s = limit; s-- > 0;)
        if (at(s)) {
            match = s;
            return true;
        }
    return false;
}

// Reads the file into a disk-backed or a buffered content. A failed read fails the test, but the
// content is still returned.
std::unique_ptr<FileContentBase> Load(const wxString& path, bool disk)
{
    std::unique_ptr<FileContentBase> content;
    if (disk)
        content = std::make_unique<FileContentDisk>();
    else
        content = std::make_unique<FileContentBuffered>();
    EXPECT_TRUE(content->ReadFile(path));
    return content;
}

// A content whose reads fail past a point, as a damaged disk would.
class FailingContent : public FileContentBuffered
{
public:
    OffsetT failFrom = 0;
    // A read reaching past failFrom returns 0 bytes; with the default of 0, every read of one byte
    // or more fails.
    OffsetT Read(void* buffer, OffsetT position, OffsetT length) override
    {
        if (position + length > failFrom)
            return 0;
        return FileContentBuffered::Read(buffer, position, length);
    }
};
}

TEST(HexSearchEngineTest, MatchesABruteForceSearch)
{
    TempDir dir;
    std::mt19937 rng(7);
    int found = 0;
    for (int round = 0; round < 60; ++round) {
        // Rounds alternate buffered and disk content, and the fixed seed makes every run the same.
        const bool disk = round % 2;
        // A small alphabet, so that patterns repeat and overlap.
        std::string data(rng() % 300, '\0');
        const int alphabet = 2 + static_cast<int>(rng() % 3);
        for (char& c : data)
            c = static_cast<char>(0x7E + rng() % alphabet); // bytes on both sides of 0x80
        const wxString path = dir.File(wxString::Format("d%d", round));
        WriteFile(path, data);
        auto content = Load(path, disk);
        // A few edits, so the disk content has blocks of both kinds.
        UndoCursorState cursor;
        if (disk && data.size() > 20) {
            // The same edits go into data in the same order. The overwrite at 10 comes before the
            // insert at 5, which then shifts it to 13.
            content->Write(cursor, "\x7F\x7F", 10, 2);
            content->Add(cursor, 5, 3, "\x7E\x80\x7F");
            data.replace(10, 2, "\x7F\x7F");
            data.insert(5, "\x7E\x80\x7F");
        }
        for (int query = 0; query < 80; ++query) {
            Pattern pattern(1 + rng() % 5);
            for (unsigned char& b : pattern)
                b = static_cast<unsigned char>(0x7E + rng() % alphabet);
            HexSearchEngine::Options options;
            options.down = rng() % 2;
            options.fromBeginning = rng() % 4 == 0;
            // The cursor may sit one past the last byte.
            options.cursor = data.empty() ? 0 : rng() % (data.size() + 1);
            // Windows as small as the pattern force matches to cross window edges.
            options.windowSize = pattern.size() + rng() % 12;
            OffsetT expected = 0;
            OffsetT got = 999999;
            const bool exists = BruteForce(data, pattern, options, expected);
            const Result result = HexSearchEngine::Find(*content, pattern, options, got);
            // Found must agree with the brute force, and then the offset must agree too.
            ASSERT_EQ(result, exists ? Result::Found : Result::NotFound)
                << "round " << round << " query " << query << " size " << data.size() << " cursor "
                << options.cursor << " down " << options.down;
            if (exists) {
                ASSERT_EQ(got, expected) << "round " << round << " query " << query;
                ++found;
            }
        }
    }
    // Requires enough matches that the random queries test found offsets, not only misses.
    EXPECT_GT(found, 1000);
}

TEST(HexSearchEngineTest, MatchesAcrossTheDefaultWindowsAndAtTheEnds)
{
    TempDir dir;
    std::string data(200000, 'a');
    // With 65536-byte windows, the match at 65533 runs 5 bytes into the second window. The one at
    // 134462 starts two bytes before 200000 - 65536, where the first window read upwards from the
    // end begins.
    data.replace(65536 - 3, 8, "\x80needle!");  // straddles the first window's end
    data.replace(200000 - 65536 - 2, 8, "\x80needle!"); // straddles the last upward window's start
    WriteFile(dir.File("big"), data);
    auto content = Load(dir.File("big"), true);
    const Pattern pattern = {0x80, 'n', 'e', 'e', 'd', 'l', 'e', '!'};
    HexSearchEngine::Options options;
    options.fromBeginning = true;
    OffsetT match = 0;
    ASSERT_EQ(HexSearchEngine::Find(*content, pattern, options, match), Result::Found);
    EXPECT_EQ(match, 65536u - 3);
    options.down = false;
    ASSERT_EQ(HexSearchEngine::Find(*content, pattern, options, match), Result::Found);
    EXPECT_EQ(match, 200000u - 65536 - 2);

    // From the cursor: the match at the cursor itself is found in neither direction.
    options.fromBeginning = false;
    options.cursor = 65536 - 3;
    // With the cursor on the first match, up looks only before it and down only after it, so down
    // finds the second match.
    ASSERT_EQ(HexSearchEngine::Find(*content, pattern, options, match), Result::NotFound);
    options.down = true;
    ASSERT_EQ(HexSearchEngine::Find(*content, pattern, options, match), Result::Found);
    EXPECT_EQ(match, 200000u - 65536 - 2);

    // From the last byte and past the end downwards: nothing, and no error.
    const Pattern a = {'a'};
    // Down from the last byte, from the end and from past the end gives NotFound rather than
    // Error; up from 0 has nothing before it.
    for (OffsetT cursor : {OffsetT(199999), OffsetT(200000), OffsetT(300000)}) {
        options.cursor = cursor;
        EXPECT_EQ(HexSearchEngine::Find(*content, a, options, match), Result::NotFound) << cursor;
    }
    options.down = false;
    options.cursor = 0;
    EXPECT_EQ(HexSearchEngine::Find(*content, a, options, match), Result::NotFound);
}

TEST(HexSearchEngineTest, ReadFailuresAndCancel)
{
    TempDir dir;
    WriteFile(dir.File("f"), std::string(300000, 'z'));
    FailingContent content;
    ASSERT_TRUE(content.ReadFile(dir.File("f")));
    // 'x' never occurs, so the search reads past 100000 in either direction and meets the failure.
    content.failFrom = 100000;
    const Pattern pattern = {'x'};
    HexSearchEngine::Options options;
    options.fromBeginning = true;
    OffsetT match = 0;
    EXPECT_EQ(HexSearchEngine::Find(content, pattern, options, match), Result::Error);
    options.down = false;
    EXPECT_EQ(HexSearchEngine::Find(content, pattern, options, match), Result::Error);

    // Now no read fails. The callback gets values in 0..1000, and its false on the second call
    // cancels the search.
    content.failFrom = ~OffsetT(0);
    int calls = 0;
    EXPECT_EQ(HexSearchEngine::Find(content, pattern, options, match, [&](int value) {
                  EXPECT_GE(value, 0);
                  EXPECT_LE(value, 1000);
                  return ++calls < 2;
              }),
              Result::Cancelled);
}

TEST(HexSearchEngineTest, HexAndTextPatterns)
{
    struct Case
    {
        const char* text;
        HexSearchEngine::Parse parse;
        Pattern bytes;
    } cases[] = {
        {"12 34 5 678 9ABCD", HexSearchEngine::Parse::Ok, {0x12, 0x34, 0x05, 0x67, 0x08, 0x9A, 0xBC, 0x0D}},
        {"a b", HexSearchEngine::Parse::Ok, {0x0A, 0x0B}},
        {"fF00", HexSearchEngine::Parse::Ok, {0xFF, 0x00}},
        {" \t ", HexSearchEngine::Parse::Empty, {}},
        {"", HexSearchEngine::Parse::Empty, {}},
        {"12 x4", HexSearchEngine::Parse::Invalid, {}},
        {"0x12", HexSearchEngine::Parse::Invalid, {}},
    };
    // Groups split on whitespace, and each is read two digits at a time from the left, a lone last
    // digit making its own byte: 678 is 67 08, and 9ABCD is 9A BC 0D. Input of only whitespace is
    // Empty; any other character, including the x of 0x, is Invalid.
    for (const Case& c : cases) {
        Pattern bytes;
        EXPECT_EQ(HexSearchEngine::ParseHex(c.text, bytes), c.parse) << c.text;
        if (c.parse == HexSearchEngine::Parse::Ok) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
    // TextBytes gives one byte per character, '_' for é and for €, not one per UTF-8 byte.
    EXPECT_EQ(HexSearchEngine::TextBytes(wxString::FromUTF8("a\xC3\xA9" "b")), (Pattern{'a', '_', 'b'}));
    EXPECT_EQ(HexSearchEngine::TextBytes(wxString::FromUTF8("\xE2\x82\xAC")), (Pattern{'_'}));
}

namespace
{
class HexSearchPanelTest : public GuiTest
{
protected:
    void Open(const std::string& bytes)
    {
        WriteFile(dir.File("f"), bytes);
        frame = new wxFrame(nullptr, wxID_ANY, "hex", wxDefaultPosition, wxSize(800, 400));
        panel = new HexEditPanel(frame, wxID_ANY, dir.File("f"), "f");
        panel->GetContent()->SetHost(host);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        Pump();
    }
    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        GuiTest::TearDown();
    }
    // Answers the search dialog as a user would: fill in, press OK.
    void AnswerSearch(const wxString& text, bool hex, int direction, int startFrom)
    {
        // Captures by value, because the handler runs later, inside the panel's Find.
        Dialogs().ExpectDialog("search " + text, [=](wxDialog* dialog) {
            auto* search = dynamic_cast<SearchDialog*>(dialog);
            if (!search)
                return int(wxID_NONE);
            EXPECT_EQ(search->GetTitle(), "Search...");
            search->TextControl()->SetValue(text);
            search->HexButton()->SetValue(hex);
            // For a text search, the radio button named ID_RADIOBUTTON1 is selected.
            if (!hex)
                dynamic_cast<wxRadioButton*>(search->FindWindowByName("ID_RADIOBUTTON1"))->SetValue(true);
            search->DirectionBox()->SetSelection(direction);
            search->StartFromBox()->SetSelection(startFrom);
            // Preset to cancel, so a Run that does not accept the input counts as a cancel.
            search->SetReturnCode(wxID_CANCEL);
            search->Run();
            return search->GetReturnCode();
        });
    }

    TempDir dir;
    FakeContentHost host;
    wxFrame* frame = nullptr;
    HexEditPanel* panel = nullptr;
};
}

TEST_F(HexSearchPanelTest, FindThenFindNextRepeatsTheSearch)
{
    Open("..ab..ab..ab..");
    // Text "ab", direction 1 (down), from the cursor: starting at 0, the first match is at 2.
    AnswerSearch("ab", false, 1, 0);
    panel->Find();
    EXPECT_EQ(panel->GetCursor(), 2u);
    EXPECT_EQ(Dialogs().Shown().size(), 1u);

    // FindNext repeats the stored search from the new cursor.
    panel->FindNext(); // no dialog this time
    EXPECT_EQ(panel->GetCursor(), 6u);
    panel->FindNext();
    EXPECT_EQ(panel->GetCursor(), 10u);
    EXPECT_EQ(Dialogs().Shown().size(), 1u);

    Dialogs().ExpectMessage(wxID_OK);
    // Past the last match, a failure message appears and the cursor stays where it was.
    panel->FindNext();
    EXPECT_EQ(Dialogs().LastMessage(), "Couldn't find requested data");
    EXPECT_EQ(Dialogs().Shown().back().title, "Search failure");
    EXPECT_EQ(panel->GetCursor(), 10u);

    // Hex, upwards from the cursor.
    AnswerSearch("61 62", true, 0, 0);
    panel->Find();
    EXPECT_EQ(panel->GetCursor(), 6u);
    EXPECT_TRUE(panel->m_SearchHex);
    EXPECT_EQ(panel->m_SearchDirection, 0);
    panel->FindNext();
    EXPECT_EQ(panel->GetCursor(), 2u);
}

TEST_F(HexSearchPanelTest, FindNextWithoutTextOpensTheDialogAndBadTextKeepsItOpen)
{
    Open("0123456789");
    // With no stored text, FindNext opens the dialog. Each bad input shows a message and the
    // dialog stays open, until the user cancels.
    Dialogs().ExpectDialog("search", [this](wxDialog* dialog) {
        auto* search = dynamic_cast<SearchDialog*>(dialog);
        if (!search)
            return int(wxID_NONE);
        search->HexButton()->SetValue(true);
        search->TextControl()->SetValue("3g");
        Dialogs().ExpectMessage(wxID_OK, "invalid hex");
        search->Run();
        EXPECT_EQ(Dialogs().LastMessage(), "Invalid hex string, allowed characters are: hex digits and spaces");
        search->TextControl()->SetValue("  ");
        Dialogs().ExpectMessage(wxID_OK, "empty");
        search->Run();
        EXPECT_EQ(Dialogs().LastMessage(), "Search string is empty");
        return int(wxID_CANCEL); // the user gives up
    });
    panel->FindNext();
    // Cancelling leaves the cursor where it was and stores no text.
    EXPECT_EQ(panel->GetCursor(), 0u);
    EXPECT_TRUE(panel->m_SearchText.empty());
}
