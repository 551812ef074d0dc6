// The hex edit panel: its arithmetic without a window, then keys, mouse,
// goto, undo and export in a real window.
#include "FileContentBase.h"
#include "HexEditPanel.h"
#include "HexPanelHelpers.h"
#include "KeyInput.h"
#include "TestSupport.h"

#include <clocale>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>

using namespace TestSupport;
using namespace HexPanelHelpers;

// The cases show the answer rules. A bare number with a letter A to F reads as hex, and so does
// one with 0x or a trailing h; other bare digits read as decimal, so 100 is 100 and 100h is 256. A
// leading + or - moves from the cursor, and results clamp to 0..last: "- 100" from 50 gives 0, and
// "-0x10" from 0x20 gives 0x10.
TEST(HexPanelHelpersTest, GotoAnswers)
{
    const OffsetT last = 0x1000;
    struct Case
    {
        const char* answer;
        OffsetT cursor;
        bool valid;
        OffsetT result;
    } cases[] = {
        {"1AB", 0, true, 0x1AB},
        {"0x1AB", 0, true, 0x1AB},
        {"0X1ab", 0, true, 0x1AB},
        {"1ABh", 0, true, 0x1AB},
        {"100", 0, true, 100},
        {"100h", 0, true, 0x100},
        {"  +100 ", 10, true, 110},
        {"- 100", 50, true, 0},
        {"-0x10", 0x20, true, 0x10},
        {"+0x10", last, true, last},
        {"99999", 0, true, last},
        {"99999999999999999999999999", 0, true, last},   // saturates, does not wrap
        {"+FFFFFFFFFFFFFFFFFFFF", 5, true, last},
        {"-99999999999999999999999", 5, true, 0},
        {"12G", 0, false, 0},
        {"1h2", 0, false, 0},
        {"0x", 7, true, 0},
    };
    for (const Case& c : cases) {
        // Seeded with a value no case expects, so a valid parse must write result itself: "0x"
        // from cursor 7 has to store 0.
        OffsetT result = 12345;
        EXPECT_EQ(ParseOffset(c.answer, c.cursor, last, result), c.valid) << c.answer;
        // For invalid answers only the return value is checked; what result holds then is not
        // tested.
        if (c.valid) {
            EXPECT_EQ(result, c.result) << c.answer;
        }
    }
}

TEST(HexPanelHelpersTest, StatusAndPreviewTexts)
{
    // The first argument is the size and the second the cursor. The cursor and the last offset
    // show in hex, and the percentage is the cursor over the last offset: 0x1F of 0x3F is 31/63,
    // so 49%. A one-byte file has last offset 0 and shows 100%.
    EXPECT_EQ(StatusText(0, 0), "File is empty.");
    EXPECT_EQ(StatusText(1, 0), "Position: 0 / 0 ( 100% )");
    EXPECT_EQ(StatusText(0x40, 0x1F), "Position: 1F / 3F ( 49% )");
    // Both values sit near the top of the 64-bit range, where cursor times 100 would not fit, and
    // still give 100%.
    EXPECT_EQ(StatusText(~OffsetT(0), ~OffsetT(0) - 1), "Position: FFFFFFFFFFFFFFFE / FFFFFFFFFFFFFFFE ( 100% )");

    // Preview values in order: the byte, the big-endian and little-endian 16-bit words, then the
    // big-endian and little-endian 32-bit words. From 01 02 03 04 these are 1, 0x0102 = 258,
    // 0x0201 = 513, 0x01020304 and 0x04030201. A value needing more bytes than given shows "-".
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04};
    using Texts = std::array<wxString, 5>;
    EXPECT_EQ(PreviewTexts(bytes, 0), (Texts{"-", "-", "-", "-", "-"}));
    EXPECT_EQ(PreviewTexts(bytes, 1), (Texts{"1", "-", "-", "-", "-"}));
    EXPECT_EQ(PreviewTexts(bytes, 3), (Texts{"1", "258", "513", "-", "-"}));
    EXPECT_EQ(PreviewTexts(bytes, 4), (Texts{"1", "258", "513", "16909060", "67305985"}));
    const unsigned char high[] = {0xFF, 0xFF, 0xFF, 0xFE};
    // 0xFFFFFFFE read big-endian shows as unsigned, not as a negative number.
    EXPECT_EQ(PreviewTexts(high, 4)[3], "4294967294");
}

TEST(HexPanelHelpersTest, LayoutAndColumns)
{
    // Converts a width in character cells to bytes per line. Even width 0 gives at least one byte,
    // and each extra byte takes four more cells: 79 and 82 give 16, 83 gives 17.
    EXPECT_EQ(LineBytes(0), 1u);
    EXPECT_EQ(LineBytes(18), 1u);
    EXPECT_EQ(LineBytes(79), 16u);
    EXPECT_EQ(LineBytes(82), 16u);
    EXPECT_EQ(LineBytes(83), 17u);

    // 16 bytes per line: digits in columns 11..58, characters in 61..76.
    int column = -1;
    // ViewAtColumn takes the column, the digit column's width (3 x 16) and the bytes per line. It
    // returns 0 for digits, 1 for characters, and -1 for the offsets, the gaps and anything past
    // the end, storing the column inside the view.
    for (int col : {0, 8, 9, 10, 59, 60, 77, 200})
        EXPECT_EQ(ViewAtColumn(col, 48, 16, column), -1) << col;
    EXPECT_EQ(ViewAtColumn(11, 48, 16, column), 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(ViewAtColumn(58, 48, 16, column), 0);
    // The last digit cell, 11 + 48 - 1, is column 47 of the digit view.
    EXPECT_EQ(column, 47);
    EXPECT_EQ(ViewAtColumn(61, 48, 16, column), 1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(ViewAtColumn(76, 48, 16, column), 1);
    EXPECT_EQ(column, 15);
}

namespace
{
// Opens a file in a real frame and drives the panel by sending events straight to its drawing
// area's handler, so no focus is needed.
class HexEditPanelTest : public GuiTest
{
protected:
    void Open(const std::string& bytes, const wxSize& size = wxSize(800, 400))
    {
        WriteFile(dir.File("data.bin"), bytes);
        OpenPath(dir.File("data.bin"), size);
    }
    void OpenPath(const wxString& path, const wxSize& size = wxSize(800, 400))
    {
        frame = new wxFrame(nullptr, wxID_ANY, "hex", wxDefaultPosition, size);
        panel = new HexEditPanel(frame, wxID_ANY, path, "some/dir/data.bin");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Layout and a pump settle the sizes, so Lines and GetLineBytes are final when a test
        // begins.
        frame->Layout();
        Pump();
    }
    void TearDown() override
    {
        // Null when a test never opened a file; tests that reopen destroy the old frame
        // themselves, leaving only the last one for here.
        if (frame)
            frame->Destroy();
        GuiTest::TearDown();
    }

    void Key(int code, wxChar unicode = WXK_NONE)
    {
        // A bare char event carrying both the key code and the character, which serves for typed
        // digits and for special keys such as WXK_END alike.
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = code;
        event.m_uniChar = unicode;
        event.SetEventObject(panel->DrawArea());
        panel->DrawArea()->GetEventHandler()->ProcessEvent(event);
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            Key(c, static_cast<wxChar>(c));
    }
    void Click(int column, int row, wxEventType type = wxEVT_LEFT_DOWN)
    {
        wxMouseEvent event(type);
        // Aims at the middle of the cell, so rounding from pixels to cells cannot land in a
        // neighbour.
        event.m_x = column * panel->CharWidth() + panel->CharWidth() / 2;
        event.m_y = row * panel->CharHeight() + panel->CharHeight() / 2;
        event.SetEventObject(panel->DrawArea());
        panel->DrawArea()->GetEventHandler()->ProcessEvent(event);
    }
    std::string Bytes()
    {
        // Reads the panel's content from offset 0 to its size, unsaved edits included.
        FileContentBase* content = panel->GetContent();
        std::string bytes(content->GetSize(), '\0');
        content->Read(bytes.data(), 0, bytes.size());
        return bytes;
    }
    void AnswerGoto(const wxString& answer, const wxString& expectedProposal = wxString())
    {
        // Queues the answer for the next dialog. A dialog other than a text entry gets wxID_NONE,
        // the proposal is checked only when one is given, and an empty answer cancels.
        Dialogs().ExpectDialog("goto " + answer, [answer, expectedProposal](wxDialog* dialog) {
            auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog);
            if (!entry)
                return int(wxID_NONE);
            if (!expectedProposal.empty()) {
                EXPECT_EQ(entry->GetValue(), expectedProposal);
            }
            entry->SetValue(answer);
            return answer.empty() ? int(wxID_CANCEL) : int(wxID_OK);
        });
    }

    TempDir dir;
    wxFrame* frame = nullptr;
    HexEditPanel* panel = nullptr;
};
}

TEST_F(HexEditPanelTest, LinesShowOffsetsDigitsAndCharacters)
{
    // Holds letters plus 0x7F, 0x0A and 0xE9, which the character column shows as blanks. It is
    // then padded with 'q' to 20 bytes, so a short second line follows.
    std::string bytes = "AB\x7F\n\xE9z";
    bytes.resize(20, 'q');
    // 11 + 16 x 4 + 2 cells: sixteen bytes a line, whatever the font's width.
    Open(bytes);
    frame->SetClientSize(panel->CharWidth() * 78 + 40, 400);
    frame->Layout();
    Pump();
    ASSERT_EQ(panel->GetLineBytes(), 16u) << "char width " << panel->CharWidth();
    EXPECT_EQ(panel->LineText(0),
              "00000000:  41 42 7F 0A E9 7A 71 71 71 71 71 71 71 71 71 71   AB   zqqqqqqqqqq");
    // The short last line keeps both columns their width.
    const wxString last = panel->LineText(1);
    // Bytes 16..19 fill four slots; each of the twelve empty ones leaves three spaces among the
    // digits and one among the characters.
    EXPECT_EQ(last, "00000010:  71 71 71 71" + wxString(' ', 3 * 12) + "   qqqq" + wxString(' ', 12));
    // Twenty bytes have last offset 0x13, shown in hex; the cursor starts at 0.
    EXPECT_EQ(panel->StatusText(), "Position: 0 / 13 ( 0% )");
    // The first preview value is the byte at the cursor, 'A' = 65.
    EXPECT_EQ(panel->PreviewText(0), "65");
}

TEST_F(HexEditPanelTest, TypingDigitsAndCharacters)
{
    Open(std::string(4, '\0'));
    // The digits 4 and 1 make the byte 0x41, and G is dropped without moving anything. The second
    // digit moves the cursor on to byte 1, where the flags read 4.
    Type("4G1");   // G is no hex digit
    EXPECT_EQ(Bytes(), std::string("\x41\0\0\0", 4));
    EXPECT_EQ(panel->GetCursor(), 1u);
    EXPECT_EQ(panel->ActiveView()->OnQueryPositionFlags(), 4);
    Type("a0");
    EXPECT_EQ(static_cast<unsigned char>(Bytes()[1]), 0xA0);

    // The last byte's second digit keeps the cursor there.
    Key(WXK_END);
    // Hex letters are taken in either case. On the last byte, the second digit leaves the cursor
    // in place with flags 0 instead of 4.
    Type("Ff");
    EXPECT_EQ(static_cast<unsigned char>(Bytes()[3]), 0xFF);
    EXPECT_EQ(panel->GetCursor(), 3u);
    EXPECT_EQ(panel->ActiveView()->OnQueryPositionFlags(), 0);

    // TAB: the character column takes the keys, the cursor stays.
    Key(WXK_TAB);
    EXPECT_EQ(panel->ActiveView(), panel->View(1));
    EXPECT_EQ(panel->GetCursor(), 3u);
    Key(WXK_HOME);
    Type("xy");
    EXPECT_EQ(Bytes().substr(0, 2), "xy");

    // Undo goes back keystroke by keystroke and puts the digit view back.
    for (int i = 0; i < 2; ++i)
        panel->Undo();
    EXPECT_EQ(panel->ActiveView(), panel->View(1));
    EXPECT_EQ(panel->GetCursor(), 0u);
    for (int i = 0; i < 2; ++i)
        panel->Undo();
    EXPECT_EQ(panel->ActiveView(), panel->View(0));
    EXPECT_EQ(panel->GetCursor(), 3u);
    EXPECT_EQ(panel->ActiveView()->OnQueryPositionFlags(), 4);
    // Undoing every step brings back the original bytes and clears the modified flag.
    while (panel->CanUndo())
        panel->Undo();
    EXPECT_EQ(Bytes(), std::string(4, '\0'));
    EXPECT_FALSE(panel->IsModified());
}

TEST_F(HexEditPanelTest, InsertAndDeleteAtTheEndUndoToTheOriginal)
{
    Open("abc");
    // Insert puts a zero byte before the cursor at 0.
    Key(WXK_INSERT);
    EXPECT_EQ(Bytes(), std::string("\0abc", 4));
    panel->Undo();

    Key(WXK_END);
    // Delete on the last byte removes it and moves the cursor onto the new last byte; with one
    // byte left, the cursor stays at 0.
    Key(WXK_DELETE);
    EXPECT_EQ(Bytes(), "ab");
    EXPECT_EQ(panel->GetCursor(), 1u); // stays on the last byte
    Key(WXK_DELETE);
    EXPECT_EQ(Bytes(), "a");
    EXPECT_EQ(panel->GetCursor(), 0u);
    // Two undos bring both bytes back, with the cursor on the last one again.
    panel->Undo();
    panel->Undo();
    EXPECT_EQ(Bytes(), "abc");
    EXPECT_EQ(panel->GetCursor(), 2u);
}

TEST_F(HexEditPanelTest, CursorKeysAndPaging)
{
    Open(std::string(1600, 'x'));
    const OffsetT line = panel->GetLineBytes();
    const int lines = panel->Lines();
    ASSERT_GE(lines, 4);
    Key(WXK_LEFT);
    EXPECT_EQ(panel->GetCursor(), 0u);
    Key(WXK_DOWN);
    EXPECT_EQ(panel->GetCursor(), line);
    Key(WXK_UP);
    Key(WXK_UP);
    EXPECT_EQ(panel->GetCursor(), 0u);
    // Page down moves half a screen: lines / 2 lines of GetLineBytes bytes each.
    Key(WXK_PAGEDOWN);
    EXPECT_EQ(panel->GetCursor(), line * static_cast<OffsetT>(lines / 2));
    // End goes to byte 1599 and scrolls its line to the bottom of the screen. That line's offset
    // column shows the line's first byte in %08X.
    Key(WXK_END);
    EXPECT_EQ(panel->GetCursor(), 1599u);
    const OffsetT lastLine = 1599 / line;
    EXPECT_EQ(panel->FirstLine() + lines - 1, lastLine);
    EXPECT_EQ(panel->LineText(lines - 1).Left(9), wxString::Format("%08X:", unsigned(lastLine * line)));
    Key(WXK_HOME);
    EXPECT_EQ(panel->FirstLine(), 0u);
}

TEST_F(HexEditPanelTest, ScrollBarAndWheelMoveTheScreenAndKeepTheCursorOnIt)
{
    Open(std::string(4000, 's'));
    const OffsetT line = panel->GetLineBytes();
    const int lines = panel->Lines();
    auto* bar = dynamic_cast<wxScrollBar*>(panel->FindWindowByName("ID_SCROLLBAR1", panel));
    ASSERT_TRUE(bar);
    // The bar counts whole lines, rounding a partial last line up, and its thumb spans the lines
    // on screen.
    EXPECT_EQ(bar->GetRange(), int((4000 + line - 1) / line));
    EXPECT_EQ(bar->GetThumbSize(), lines);

    // Moves the thumb, then sends the scroll event the bar itself would send.
    auto scroll = [&](int position, wxEventType type) {
        bar->SetThumbPosition(position);
        wxScrollEvent event(type, bar->GetId(), position, wxVERTICAL);
        event.SetEventObject(bar);
        bar->GetEventHandler()->ProcessEvent(event);
    };
    const int bottom = bar->GetRange() - bar->GetThumbSize();
    scroll(bottom, wxEVT_SCROLL_BOTTOM);
    const OffsetT first = 4000 / line - lines + 1;
    EXPECT_EQ(panel->FirstLine(), first);
    // The cursor, left above the screen, moves to the first line on screen and keeps column 0.
    EXPECT_EQ(panel->GetCursor(), first * line); // same column, first line on screen
    // The thumb moves the screen relative to where it was.
    scroll(3, wxEVT_SCROLL_THUMBTRACK);
    const OffsetT moved = first - (bottom - 3);
    EXPECT_EQ(panel->FirstLine(), moved);
    EXPECT_EQ(panel->GetCursor(), (moved + lines - 1) * line); // same column, last line on screen

    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    // One notch forward (rotation equal to the delta) scrolls the screen up two lines.
    wheel.m_wheelRotation = 120;
    wheel.m_wheelDelta = 120;
    panel->DrawArea()->GetEventHandler()->ProcessEvent(wheel);
    EXPECT_EQ(panel->FirstLine(), moved - 2);
    scroll(0, wxEVT_SCROLL_TOP);
    EXPECT_EQ(panel->FirstLine(), 0u);
}

TEST_F(HexEditPanelTest, ClicksPickViewByteAndDigit)
{
    Open(std::string(40, 'z'));
    const int line = static_cast<int>(panel->GetLineBytes());
    // Cells run as follows: offsets in 0..10, three cells per byte for the digits, then two gap
    // cells before the characters.
    const int chars = 11 + 3 * line + 2; // first cell of the character column
    // Cell 18 on row 1 is the second digit of byte line + 2; the flags read 0 there.
    Click(11 + 3 * 2 + 1, 1);            // second digit of the third byte on line 1
    EXPECT_EQ(panel->GetCursor(), OffsetT(line + 2));
    EXPECT_EQ(panel->ActiveView()->OnQueryPositionFlags(), 0);
    Click(11 + 3 * 2 + 2, 1); // the space after it: still the second digit
    EXPECT_EQ(panel->GetCursor(), OffsetT(line + 2));
    Click(chars + 5, 0);
    EXPECT_EQ(panel->ActiveView(), panel->View(1));
    EXPECT_EQ(panel->GetCursor(), 5u);

    // The offset column, the gap and bytes past the end do nothing.
    Click(3, 0);
    Click(chars - 1, 0);
    Click(11, 40 / line + 1);
    EXPECT_EQ(panel->GetCursor(), 5u);
    EXPECT_EQ(panel->ActiveView(), panel->View(1));

    // A drag keeps the view where it started and stops at the line's last byte.
    Click(11, 0);
    Click(chars + 3, 1, wxEVT_MOTION);
    EXPECT_EQ(panel->ActiveView(), panel->View(0));
    EXPECT_EQ(panel->GetCursor(), OffsetT(2 * line - 1));
    EXPECT_EQ(panel->ActiveView()->OnQueryPositionFlags(), 4);
}

TEST_F(HexEditPanelTest, GotoOffset)
{
    // 0x300 bytes, so offsets run to 0x2FF = 767.
    Open(std::string(0x300, 'g'));
    struct Case
    {
        const char* answer;
        OffsetT result;
    } cases[] = {{"1AB", 0x1AB}, {"-0x200", 0}, {"100", 100}, {"+0x10", 116}, {"99999", 0x2FF}, {"+5", 0x2FF}};
    for (const Case& c : cases) {
        AnswerGoto(c.answer);
        panel->GotoOffset();
        EXPECT_EQ(panel->GetCursor(), c.result) << c.answer;
    }
    // One GotoOffset call answers twice. The dialog proposes the cursor in decimal (0x2FF = 767),
    // and "12G" is refused with a message. The dialog then comes back proposing the refused text,
    // and the empty answer cancels without moving the cursor.
    AnswerGoto("12G", "767");
    Dialogs().ExpectMessage(wxID_OK);
    AnswerGoto("", "12G");
    panel->GotoOffset();
    EXPECT_EQ(Dialogs().LastMessage(), "Invalid offset !!!.\n");
    EXPECT_EQ(panel->GetCursor(), 0x2FFu);
}

TEST_F(HexEditPanelTest, ExportCopiesTheBytesAndCountsAsSaved)
{
    Open("0123456789");
    Type("ff");
    ASSERT_TRUE(panel->IsModified());
    Dialogs().ExpectFile(dir.File("out.bin"));
    EXPECT_TRUE(panel->Export());
    // The export holds the edited byte, and the opened file is untouched.
    EXPECT_EQ(ReadFile(dir.File("out.bin")), "\xFF" "123456789");
    EXPECT_EQ(ReadFile(dir.File("data.bin")), "0123456789");
    // Exporting clears the modified flag, although data.bin still has the old bytes.
    EXPECT_FALSE(panel->IsModified());

    // An empty path from the file dialog makes Export return false.
    Dialogs().ExpectFile("");
    EXPECT_FALSE(panel->Export());
}

TEST_F(HexEditPanelTest, EmptyAndMissingFiles)
{
    Open("");
    EXPECT_EQ(panel->StatusText(), "File is empty.");
    EXPECT_EQ(panel->PreviewText(0), "-");
    // A digit, Insert, a click and goto all leave an empty file empty; goto opens no dialog, as
    // none is queued.
    Key('1', '1');
    Key(WXK_INSERT);
    Click(11, 0);
    panel->GotoOffset(); // nothing to ask
    EXPECT_EQ(panel->GetContent()->GetSize(), 0u);
    frame->Destroy();

    // A missing file gives a status message and no modified flag, and neither Save nor Export
    // succeeds.
    OpenPath(dir.File("missing.bin"));
    EXPECT_EQ(panel->StatusText(),
              "Could not open the file (note that HexEditor may not be able to open big files)");
    EXPECT_FALSE(panel->IsModified());
    EXPECT_FALSE(panel->Save());
    EXPECT_FALSE(panel->Export());
    frame->Destroy();

    // A directory opens, but reading it fails, and there is nothing to undo.
    OpenPath(dir.Path()); // opens, but cannot be read
    EXPECT_EQ(panel->StatusText(), "Error while reading file.");
    EXPECT_FALSE(panel->CanUndo());
}

TEST_F(HexEditPanelTest, PreviewCheckBoxGivesTheRoomToTheBytes)
{
    Open(std::string(4000, 'p'));
    auto* check = dynamic_cast<wxCheckBox*>(panel->FindWindowByName("ID_CHECKBOX1", panel));
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->GetValue());
    const int before = panel->Lines();
    // SetValue sends no event, so the test sends the checkbox event a click would, with 0 for
    // unchecked.
    check->SetValue(false);
    wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
    event.SetEventObject(check);
    event.SetInt(0);
    check->GetEventHandler()->ProcessEvent(event);
    Pump();
    // Without the preview, the drawing area gains lines and the preview's text is hidden.
    EXPECT_GT(panel->Lines(), before);
    EXPECT_FALSE(panel->FindWindowByName("ID_STATICTEXT3", panel)->IsShown());
}

// A drawing area narrower than one character still holds a line of one
// byte, wider than the area: painting it must not overrun its buffers.
TEST_F(HexEditPanelTest, TinyWindowPaintsWithoutLayout)
{
    Open(std::string(100, 't'));
    int paints = 0;
    // Counts paints and skips the event, so the panel's own paint handler still runs.
    panel->DrawArea()->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
        ++paints;
        event.Skip();
    });
    // Half a character wide and five lines tall; the assertions check that the window kept this
    // size.
    panel->DrawArea()->SetSize(panel->CharWidth() / 2, 5 * panel->CharHeight());
    Pump();
    ASSERT_LT(panel->DrawArea()->GetClientSize().GetWidth(), panel->CharWidth());
    ASSERT_GT(panel->Lines(), 0);
    // Only the forced repaint below is counted.
    paints = 0;
    panel->DrawArea()->Refresh();
    panel->DrawArea()->Update();
    Pump();
    EXPECT_GT(paints, 0);
    EXPECT_EQ(panel->GetLineBytes(), 1u);
    // One byte a line: the offset, the digits 74 and the character 't'.
    EXPECT_EQ(panel->LineText(0), "00000000:  74   t");
}

// Real keys. The status line and the value preview follow every change, also
// one after which the cursor cannot move: typing over the last byte, removing
// or inserting a byte.
TEST_F(HexEditPanelTest, StatusAndPreviewFollowChangesWhereTheCursorStays)
{
    struct Case
    {
        int key;           // pressed first
        bool tab;          // then TAB into the character column
        const char* typed; // then typed
        std::string bytes;
        const char* status;
        const char* byteValue;
        const char* wordValue; // big-endian
    } cases[] = {
        {WXK_END, true, "Z", "ABCZ", "Position: 3 / 3 ( 100% )", "90", "-"},
        {WXK_END, false, "7E", "ABC\x7E", "Position: 3 / 3 ( 100% )", "126", "-"},
        {WXK_DELETE, false, "", "BCD", "Position: 0 / 2 ( 0% )", "66", "16963"},
        {WXK_INSERT, false, "", std::string("\0ABCD", 5), "Position: 0 / 4 ( 0% )", "0", "65"},
    };
    // End, TAB and Z overwrite the last byte in the character column, and End then 7E do so in
    // hex. Delete at 0 leaves "BCD" with the word 0x4243 = 16963, and Insert at 0 adds a zero
    // byte, giving the word 0x0041 = 65. With only one byte from the cursor, the word shows "-".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status + std::string(" after ") + c.typed);
        // Each case starts from a fresh "ABCD" in a new frame.
        if (frame)
            frame->Destroy();
        Open("ABCD");
        // PressKey and TypeText come from the support helpers, not from this fixture's Key and
        // Type.
        PressKey(panel->DrawArea(), c.key);
        if (c.tab)
            PressKey(panel->DrawArea(), WXK_TAB);
        if (*c.typed)
            TypeText(panel->DrawArea(), c.typed);
        EXPECT_EQ(Bytes(), c.bytes);
        EXPECT_EQ(panel->StatusText(), c.status);
        EXPECT_EQ(panel->PreviewText(0), c.byteValue);
        EXPECT_EQ(panel->PreviewText(1), c.wordValue);
    }
}

// The character column takes what it shows (0x20 to 0x7E), whatever the
// locale calls printable: under a UTF-8 locale an é typed there wrote the
// byte 0xE9, which the column shows as blank.
TEST_F(HexEditPanelTest, CharacterColumnTakesOnlyTheCharactersItShows)
{
    // Copied, because the returned string may be overwritten by the next setlocale call.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    // A failed assertion here ends the test before the locale has changed.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    Open("ABCD");
    PressKey(panel->DrawArea(), WXK_TAB);
    // The two UTF-8 bytes of é leave the data alone in the character column.
    TypeText(panel->DrawArea(), "\xC3\xA9");
    EXPECT_EQ(Bytes(), "ABCD");
    TypeText(panel->DrawArea(), "~");
    EXPECT_EQ(Bytes(), "~BCD");
    // Puts back the locale saved above.
    std::setlocale(LC_CTYPE, previous.c_str());
}
