// The "XML View" editor: document operations and the command table (find
// and replace have their own tests).
#include "EditorFixture.h"
#include "KeyInput.h"
#include "PlistFixtures.h"
#include "Plistlib.h"

#include <wx/filename.h>
#include <wx/uiaction.h>

#include <memory>

using namespace TestSupport;

namespace
{
// One shared sample document, used as the default content of every written file.
const std::string& kXml = SamplePlistXml();

class CMyEditorTest : public EditorTest
{
protected:
    // Writes the bytes into this test's folder and returns the full path.
    wxString WriteXml(const wxString& name, const std::string& bytes = kXml)
    {
        WriteFile(dir.File(name), bytes);
        return dir.File(name);
    }

    TempDir dir;
};
}

// ---- document operations -----------------------------------------------------

TEST_F(CMyEditorTest, NeverLoadedAndNewDocumentsAreXml)
{
    // A fresh editor, never loaded, has no name, is unmodified and writes XML.
    EXPECT_EQ(editor->GetFormat(), PLIST_FILE_XML);
    EXPECT_TRUE(editor->GetFileName().empty());
    EXPECT_FALSE(editor->IsModified());

    // A new document does not keep the form of the binary file before it.
    const wxString binary = dir.File("b.bplist");
    WriteFile(binary, BinaryPlistOf(kXml));
    ASSERT_TRUE(editor->LoadFile(binary));
    ASSERT_EQ(editor->GetFormat(), PLIST_FILE_BINARY);
    // A new document drops the binary form of the file loaded before it, so it is saved as XML.
    ASSERT_TRUE(editor->NewFile());
    EXPECT_EQ(editor->GetFormat(), PLIST_FILE_XML);
    editor->SetTextRaw(kXml.c_str());
    ASSERT_TRUE(editor->SaveAsNewFile(dir.File("new.plist")));
    EXPECT_EQ(ReadFile(dir.File("new.plist")).substr(0, 5), "<?xml");
}

TEST_F(CMyEditorTest, BinaryLoadsAsXmlAndSavesBackBinary)
{
    const wxString path = dir.File("copy.bplist");
    WriteFile(path, BinaryPlistOf(kXml));
    ASSERT_TRUE(editor->LoadFile(path));
    EXPECT_EQ(editor->GetFormat(), PLIST_FILE_BINARY);
    EXPECT_EQ(editor->GetFileName(), path);
    // rfind with a start of 0 tests only for a leading "<?xml".
    EXPECT_EQ(Text().rfind("<?xml", 0), 0u);
    EXPECT_FALSE(editor->GetModify());
    EXPECT_FALSE(editor->CanUndo());
    // A load puts the caret at the start with the XML lexer and clears both the undo history and
    // the modified flag.
    EXPECT_EQ(editor->GetCurrentPos(), 0);
    EXPECT_EQ(editor->GetLexer(), wxSTC_LEX_XML);

    editor->DocumentEnd();
    editor->AddText("\n");
    ASSERT_TRUE(editor->IsModified());
    // The file was binary, so the saved bytes begin with the binary header, not XML.
    ASSERT_TRUE(editor->Save());
    EXPECT_FALSE(editor->GetModify());
    EXPECT_EQ(ReadFile(path).substr(0, 8), "bplist00");
}

TEST_F(CMyEditorTest, XmlStaysXmlAndTextIsRawUtf8)
{
    // The six letters of "Tavrel" are replaced by UTF-8 text of umlaut and euro bytes, which must
    // load and save byte for byte.
    const std::string text = kXml.substr(0, kXml.find("Tavrel")) + "K\xC3\xA4se \xE2\x82\xAC" +
                             kXml.substr(kXml.find("Tavrel") + 6);
    const wxString path = WriteXml("a.plist", text);
    ASSERT_TRUE(editor->LoadFile(path));
    EXPECT_EQ(Text(), text);
    editor->AppendText(" ");
    ASSERT_TRUE(editor->Save());
    const std::string saved = ReadFile(path);
    EXPECT_EQ(saved.rfind("<?xml", 0), 0u);
    EXPECT_NE(saved.find("K\xC3\xA4se \xE2\x82\xAC"), std::string::npos);
}

TEST_F(CMyEditorTest, TextWithNulBytesIsShownAndSavedWhole)
{
    // Not XML, yet the property-list library reads it; cut at the NUL, the
    // text would lose everything after it at the next save.
    std::string xml = kXml;
    // A NUL after "Tav". The raw text is compared with its full length, so the bytes after the NUL
    // must be there too, both after a load and after ReplaceData.
    xml.insert(xml.find("Tavrel") + 3, std::string("\0", 1));
    TempDir dir;
    WriteFile(dir.File("nul.plist"), xml);
    ASSERT_TRUE(editor->LoadFile(dir.File("nul.plist")));
    const wxCharBuffer text = editor->GetTextRaw();
    EXPECT_EQ(std::string(text.data(), text.length()), xml);
    editor->ReplaceData(xml.data(), static_cast<int>(xml.size()));
    const wxCharBuffer replaced = editor->GetTextRaw();
    EXPECT_EQ(std::string(replaced.data(), replaced.length()), xml);
}

TEST_F(CMyEditorTest, TextInAnotherEncodingIsShownAsUtf8AndSavedAsUtf8)
{
    // The library reads every text as UTF-8: Latin-1 bytes showed as
    // [xE9] and were saved as they were, under a UTF-8 declaration.
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                               "<plist version=\"1.0\"><string>Ren\xE9</string></plist>\n";
    // The same text in UTF-16, little-endian after its byte-order mark.
    std::string utf16 = "\xFF\xFE";
    std::string declared = latin1;
    declared.replace(declared.find("ISO-8859-1"), 10, "UTF-16");
    // Each ASCII byte followed by a zero is UTF-16 little-endian; the one Latin-1 byte 0xE9
    // becomes E9 00, the same letter U+00E9.
    for (char c : declared) {
        utf16 += c;
        utf16 += '\0';
    }
    for (const std::string& bytes : {latin1, utf16}) {
        const wxString path = WriteXml("other.plist", bytes);
        ASSERT_TRUE(editor->LoadFile(path));
        // Both inputs appear as UTF-8, keep an encoding attribute without the old encoding's name,
        // and load unmodified.
        EXPECT_NE(Text().find("<string>Ren\xC3\xA9</string>"), std::string::npos) << Text();
        EXPECT_NE(Text().find("encoding=") , std::string::npos);
        EXPECT_EQ(Text().find("ISO-8859-1"), std::string::npos) << Text();
        EXPECT_EQ(Text().find("UTF-16"), std::string::npos) << Text();
        EXPECT_FALSE(editor->GetModify());
        editor->AppendText("\n");
        ASSERT_TRUE(editor->Save());
        const std::string saved = ReadFile(path);
        // A save always writes a UTF-8 declaration and the letter as UTF-8.
        EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << saved;
        EXPECT_NE(saved.find("<string>Ren\xC3\xA9</string>"), std::string::npos) << saved;
    }
}

TEST_F(CMyEditorTest, TextTheXmlFormCannotHoldStaysInTheBinaryFormOnly)
{
    // A terminal escape in a binary document: shown and saved back in the
    // binary form, refused in the XML form instead of written as no XML.
    const wxString binary = dir.File("escape.bplist");
    // The string holds a raw escape byte (0x1B), which the binary form can carry.
    WriteFile(binary, BinaryPlistOf("<plist><dict><key>reset</key><string>\x1B[0m</string></dict></plist>"));
    ASSERT_TRUE(editor->LoadFile(binary));
    EXPECT_NE(Text().find("<string>\x1B[0m</string>"), std::string::npos) << Text();
    editor->AppendText("\n");
    ASSERT_TRUE(editor->Save());
    // Saving rewrites the file exactly as a fresh conversion of the same document would.
    EXPECT_EQ(ReadFile(binary), BinaryPlistOf("<plist><dict><key>reset</key><string>\x1B[0m</string></dict></plist>"));

    // The same byte as a character reference in XML: the save is refused, the file stays as it
    // was, and the document stays modified.
    const std::string xml = "<plist><dict><key>reset</key><string>&#x1B;[0m</string></dict></plist>";
    const wxString path = WriteXml("escape.plist", xml);
    ASSERT_TRUE(editor->LoadFile(path));
    editor->AppendText("\n");
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_FALSE(editor->Save());
    EXPECT_EQ(Dialogs().LastMessage(), "Can't save file, invalid plist:" + path +
                                           "\nAt \"reset\": the string holds U+001B, a control character, which "
                                           "the XML form cannot hold.");
    EXPECT_EQ(ReadFile(path), xml);
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(CMyEditorTest, MissingFileKeepsDocument)
{
    const wxString path = WriteXml("a.plist");
    ASSERT_TRUE(editor->LoadFile(path));
    editor->AppendText("x");
    Dialogs().ExpectMessage(wxID_OK);
    // Loading a missing file shows a message and keeps the text, the name and the modified state.
    EXPECT_FALSE(editor->LoadFile(dir.File("missing.plist")));
    EXPECT_EQ(Dialogs().LastMessage(), "File doesn't exists.");
    EXPECT_EQ(Text(), kXml + "x");
    EXPECT_EQ(editor->GetFileName(), path);
    EXPECT_TRUE(editor->GetModify());
}

TEST_F(CMyEditorTest, UnreadableFileKeepsDocument)
{
    const wxString path = WriteXml("a.plist");
    ASSERT_TRUE(editor->LoadFile(path));
    editor->AppendText("x");
    const struct
    {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {{"empty.plist", "", "File is empty."},
                 {"corrupt.bplist", "bplist00 but not really a property list",
                  "Invalid plist.\nIt is too short for a binary property list: 39 bytes, where its header and "
                  "trailer alone take 40."}};
    for (const auto& c : cases) {
        Dialogs().ExpectMessage(wxID_OK);
        EXPECT_FALSE(editor->LoadFile(WriteXml(c.name, c.bytes)));
        EXPECT_EQ(Dialogs().LastMessage(), c.message);
        EXPECT_EQ(Text(), kXml + "x");
        EXPECT_EQ(editor->GetFileName(), path);
        // The failed file is binary, yet the format stays XML from the kept document.
        EXPECT_EQ(editor->GetFormat(), PLIST_FILE_XML);
        EXPECT_TRUE(editor->GetModify());
    }
}

TEST_F(CMyEditorTest, CraftedBinaryFilesOpenWholeOrSayWhyTheyCannot)
{
    // What opens shows each value as it is and saves it back as plistlib
    // reads the file; what the library would change is not shown changed.
    std::vector<PlistPair> pairs;
    for (const CraftedCase& c : CraftedBinaryCases()) {
        SCOPED_TRACE(c.name);
        const wxString path = WriteXml(wxString::Format("crafted%zu.bplist", pairs.size()), c.bytes);
        // A case with a reason must fail with that reason and leave the document loaded before it.
        if (!c.why.empty()) {
            ASSERT_TRUE(editor->LoadFile(WriteXml("before.plist")));
            Dialogs().ExpectMessage(wxID_OK);
            EXPECT_FALSE(editor->LoadFile(path));
            EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.\n" + wxString::FromUTF8(c.why));
            EXPECT_EQ(Text(), kXml);
            // Expectations are cleared after each failing case, so the next case starts with none.
            Dialogs().VerifyAndReset();
            continue;
        }
        ASSERT_TRUE(editor->LoadFile(path));
        EXPECT_NE(Text().find(c.xml), std::string::npos) << Text();
        editor->DocumentEnd();
        editor->AddText("\n");
        ASSERT_TRUE(editor->Save());
        // The crafted bytes are written again as ".original" beside the saved file, so each saved
        // file is compared with its source.
        pairs.push_back({WriteXml(path.AfterLast('/') + ".original", c.bytes), path, Survives::All});
    }
    // One verdict per pair, and each must be "SAME".
    const std::vector<std::string> verdicts = PlistlibCompare(pairs);
    ASSERT_EQ(verdicts.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(verdicts[i], "SAME") << pairs[i].actual.utf8_string();
}

TEST_F(CMyEditorTest, LoadInReadOnlyModeReplacesTextAndStaysReadOnly)
{
    SetText("old text");
    Command(ID_TOGGLE_READONLY);
    ASSERT_TRUE(editor->GetReadOnly());
    // A load into a read-only editor replaces the text and keeps it read-only; so does NewFile.
    ASSERT_TRUE(editor->LoadFile(WriteXml("a.plist")));
    EXPECT_EQ(Text(), kXml);
    EXPECT_TRUE(editor->GetReadOnly());
    editor->NewFile();
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(editor->GetReadOnly());
}

TEST_F(CMyEditorTest, ReplaceDataIsOneUndoableStep)
{
    const wxString path = WriteXml("a.plist");
    ASSERT_TRUE(editor->LoadFile(path));
    const std::string binary = BinaryPlistOf(NestedArraysXml(1));
    ASSERT_EQ(binary.substr(0, 8), "bplist00");
    // Binary bytes are converted to XML text in one undo step; the name stays and the format stays
    // XML.
    EXPECT_TRUE(editor->ReplaceData(binary.data(), static_cast<int>(binary.size())));
    EXPECT_NE(Text().find("<array>\n\t<string>core</string>"), std::string::npos) << Text();
    EXPECT_TRUE(editor->GetModify());
    EXPECT_EQ(editor->GetFileName(), path);
    EXPECT_EQ(editor->GetFormat(), PLIST_FILE_XML);
    editor->Undo();
    EXPECT_EQ(Text(), kXml);

    // Null data or a zero length changes nothing and still returns true.
    EXPECT_TRUE(editor->ReplaceData(nullptr, 10));
    EXPECT_TRUE(editor->ReplaceData("abc", 0));
    EXPECT_EQ(Text(), kXml);
}

TEST_F(CMyEditorTest, SaveWritesNothingWhenUnchangedButKeepsEditsMadeBeforeReadOnly)
{
    const wxString path = WriteXml("a.plist", "not a plist, never rewritten");
    ASSERT_TRUE(editor->LoadFile(path));
    // An unchanged document writes nothing, so even content that is no plist stays on disk.
    EXPECT_TRUE(editor->Save());
    EXPECT_EQ(ReadFile(path), "not a plist, never rewritten");

    // Read-only mode stops editing; it does not make earlier edits vanish.
    editor->SetTextRaw(kXml.c_str());
    Command(ID_TOGGLE_READONLY);
    // In read-only mode IsModified reports false, yet Save still writes the earlier edit.
    EXPECT_FALSE(editor->IsModified());
    EXPECT_TRUE(editor->Save());
    EXPECT_NE(ReadFile(path).find("<string>Tavrel</string>"), std::string::npos);
    EXPECT_FALSE(editor->GetModify());
    EXPECT_TRUE(editor->GetReadOnly());
}

TEST_F(CMyEditorTest, FailedSavesLeaveDocumentModified)
{
    // Unnamed: converted in memory only, never written, still modified.
    editor->SetTextRaw("junk");
    // With no name the text is only converted: a failure leaves no output, a success fills the
    // output, and the document stays modified either way.
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_FALSE(editor->Save());
    EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.\nLine 1: \"junk\", text before the document.");
    EXPECT_EQ(editor->OutputLength(), 0);
    EXPECT_TRUE(editor->IsModified());

    editor->SetTextRaw(kXml.c_str());
    EXPECT_TRUE(editor->Save());
    EXPECT_GT(editor->OutputLength(), 0);
    EXPECT_TRUE(editor->IsModified());

    // Named, but the folder is gone.
    const wxString path = WriteXml("a.plist");
    ASSERT_TRUE(editor->LoadFile(path));
    editor->AppendText(" ");
    wxRemoveFile(path);
    // With the file and its folder gone, the save fails and the document stays modified.
    wxFileName::Rmdir(dir.Path());
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_FALSE(editor->Save());
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(CMyEditorTest, SaveFileAndSaveAsNewFile)
{
    const wxString path = WriteXml("a.plist");
    ASSERT_TRUE(editor->LoadFile(path));
    editor->AppendText(" ");
    // Saving to another path keeps the name and the modified state and leaves the original file
    // alone.
    ASSERT_TRUE(editor->SaveFile(dir.File("copy.plist")));
    EXPECT_EQ(editor->GetFileName(), path);
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(ReadFile(path), kXml);

    // "No" drops the changes, so NewFile goes on without saving.
    Dialogs().ExpectMessage(wxID_NO);
    editor->NewFile();
    editor->SetTextRaw(kXml.c_str());
    ASSERT_TRUE(editor->SaveAsNewFile(dir.File("new.plist")));
    EXPECT_EQ(editor->GetFileName(), dir.File("new.plist"));
    EXPECT_FALSE(editor->IsModified());
}

TEST_F(CMyEditorTest, NewFileAsksAndKeepsDocumentOnCancelOrFailedSave)
{
    const wxString path = WriteXml("a.plist");
    ASSERT_TRUE(editor->LoadFile(path));
    editor->AppendText("x");

    Dialogs().ExpectMessage(wxID_CANCEL);
    EXPECT_FALSE(editor->NewFile());
    EXPECT_EQ(Dialogs().LastMessage(), "The file has changed.\nDo you want to save the changes?");
    EXPECT_EQ(Dialogs().Shown().back().title, "Tavrel");
    EXPECT_EQ(Text(), kXml + "x");

    Dialogs().ExpectMessage(wxID_YES);
    // "Yes" with a save that fails keeps the document.
    EXPECT_FALSE(editor->NewFile([] { return false; }));
    EXPECT_EQ(Text(), kXml + "x");

    Dialogs().ExpectMessage(wxID_NO);
    // "No" empties the document, its name and its undo history; the file on disk stays as it was.
    EXPECT_TRUE(editor->NewFile());
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(editor->GetModify());
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_TRUE(editor->GetFileName().empty());
    EXPECT_EQ(ReadFile(path), kXml);
}

// ---- margins, toggles, bookmarks, indent --------------------------------------

TEST_F(CMyEditorTest, LineNumberMarginFollowsTheLineCount)
{
    const int narrow = editor->LineNumberMarginWidth();
    // "_" and five nines is the width for up to 99,999 lines; it must be wider than four nines.
    const int wide = editor->TextWidth(wxSTC_STYLE_LINENUMBER, "_99999");
    ASSERT_GT(wide, editor->TextWidth(wxSTC_STYLE_LINENUMBER, "_9999"));
    EXPECT_EQ(editor->GetMarginWidth(0), narrow);

    // A loaded document of more than 9,999 lines.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    // 12,000 lines need five digits.
    for (int i = 0; i < 12000; ++i)
        xml += "\t<string>x</string>\n";
    xml += "</array>\n</plist>\n";
    ASSERT_TRUE(editor->LoadFile(WriteXml("long.plist", xml)));
    EXPECT_EQ(editor->GetMarginWidth(0), wide);
    EXPECT_EQ(editor->LineNumberMarginWidth(), wide);

    // Edits change it too: back to few lines, then pasted-in lines again.
    SetText("<plist/>\n");
    EXPECT_EQ(editor->GetMarginWidth(0), narrow);
    // Two lines plus 123,456 line feeds make 123,458 lines, six digits.
    editor->AppendText(wxString(123456, '\n'));
    EXPECT_EQ(editor->GetMarginWidth(0), editor->TextWidth(wxSTC_STYLE_LINENUMBER, "_999999"));

    // Hidden line numbers stay hidden.
    Command(ID_TOGGLE_LINE_NUMBERS);
    SetText("");
    EXPECT_EQ(editor->GetMarginWidth(0), 0);
    Command(ID_TOGGLE_LINE_NUMBERS);
    EXPECT_EQ(editor->GetMarginWidth(0), narrow);
}

TEST_F(CMyEditorTest, MarginsAndToggles)
{
    // Measured in the line-number style when the editor was made.
    EXPECT_GT(editor->LineNumberMarginWidth(), 0);
    EXPECT_EQ(editor->GetMarginWidth(0), editor->LineNumberMarginWidth());
    // Margins 1, 2 and 3 have fixed widths of 12, 16 and 8 pixels.
    EXPECT_EQ(editor->GetMarginWidth(1), 12);
    EXPECT_EQ(editor->GetMarginWidth(2), 16);
    EXPECT_EQ(editor->GetMarginWidth(3), 8);
    EXPECT_EQ(editor->GetTabWidth(), 3);
    EXPECT_EQ(editor->GetEOLMode(), wxSTC_EOL_LF);

    const struct
    {
        int command, margin, width;
    } toggles[] = {{ID_TOGGLE_LINE_NUMBERS, 0, editor->LineNumberMarginWidth()},
                   {ID_TOGGLE_MARKER_MARGIN, 1, 12},
                   {ID_TOGGLE_FOLD_MARGIN, 2, 16}};
    // Each toggle must hide its margin and then bring back its full width.
    for (const auto& t : toggles) {
        Command(t.command);
        EXPECT_EQ(editor->GetMarginWidth(t.margin), 0) << t.command;
        Command(t.command);
        EXPECT_EQ(editor->GetMarginWidth(t.margin), t.width) << t.command;
    }

    // The scroll width counts the bookmark margin even when it is hidden.
    Command(ID_TOGGLE_MARKER_MARGIN);
    frame->SetSize(wxSize(500, 300));
    // A loaded X server may deliver the new size in more than one step.
    const auto expectedWidth = [&] {
        // The bookmark margin's 12 pixels count even while it is hidden.
        return editor->GetClientSize().x + editor->LineNumberMarginWidth() + 12 + 16;
    };
    // At most 50 rounds of events before the width is checked.
    for (int i = 0; i < 50 && editor->GetScrollWidth() != expectedWidth(); ++i)
        Pump();
    EXPECT_EQ(editor->GetScrollWidth(), expectedWidth());

    Command(ID_TOGGLE_WRAP);
    EXPECT_EQ(editor->GetWrapMode(), wxSTC_WRAP_WORD);
    Command(ID_TOGGLE_WRAP);
    EXPECT_EQ(editor->GetWrapMode(), wxSTC_WRAP_NONE);
}

TEST_F(CMyEditorTest, HorizontalScrollBarReachesTheEndOfALongLine)
{
    std::string xml = kXml;
    // 400 letters make the line wider than the window.
    const std::string value(400, 'W');
    xml.replace(xml.find("Tavrel"), 6, value);
    ASSERT_TRUE(editor->LoadFile(WriteXml("long.plist", xml)));
    const int line = editor->LineFromPosition(Text().find(value));
    const int lineEnd = editor->GetLineEndPosition(line);
    Pump();
    ASSERT_GT(editor->PointFromPosition(lineEnd).x, editor->GetClientSize().x);

    // Drag the scroll bar's thumb (at the bottom edge) all the way right.
    const wxRect rect = editor->GetScreenRect();
    // Three pixels above the bottom edge, on the horizontal scroll bar.
    const int y = rect.GetBottom() - 3;
    wxUIActionSimulator sim;
    sim.MouseMove(rect.x + 20, y);
    Pump();
    sim.MouseDown();
    // 40-pixel steps that go 200 pixels past the right edge, so the thumb reaches its end.
    for (int x = rect.x + 20; x < rect.GetRight() + 200; x += 40) {
        sim.MouseMove(x, y);
        Pump(2);
    }
    sim.MouseUp();
    WaitFor([&] { return editor->GetXOffset() > 0; });
    Pump();
    EXPECT_GT(editor->GetXOffset(), 0) << "the drag did not scroll";
    const int endX = editor->PointFromPosition(lineEnd).x;
    EXPECT_GE(endX, 0);
    EXPECT_LE(endX, editor->GetClientSize().x) << "the end of the line cannot be scrolled into view";

    // The next document starts from the window's width again.
    ASSERT_TRUE(editor->NewFile());
    Pump();
    // After NewFile the scroll width is smaller than the long line's width.
    EXPECT_LT(editor->GetScrollWidth(), editor->TextWidth(wxSTC_STYLE_DEFAULT, value));
}

TEST_F(CMyEditorTest, OvertypeFollowsTheControl)
{
    editor->SetOvertype(true); // as the Insert key does
    // The toggle follows the control's own state, so set directly it is turned off by the first
    // toggle.
    Command(ID_TOGGLE_OVERTYPE);
    EXPECT_FALSE(editor->GetOvertype());
    Command(ID_TOGGLE_OVERTYPE);
    EXPECT_TRUE(editor->GetOvertype());
}

TEST_F(CMyEditorTest, EditCommandsRespectReadOnly)
{
    SetText("hello world");
    editor->SetSelection(0, 5);
    Command(ID_TOGGLE_READONLY);
    // Read-only mode blocks delete and cut; once off, delete, undo and redo work again.
    Command(wxID_DELETE);
    Command(wxID_CUT);
    EXPECT_EQ(Text(), "hello world");
    Command(ID_TOGGLE_READONLY);
    Command(wxID_DELETE);
    EXPECT_EQ(Text(), " world");
    Command(wxID_UNDO);
    EXPECT_EQ(Text(), "hello world");
    Command(wxID_REDO);
    EXPECT_EQ(Text(), " world");
    Command(wxID_SELECTALL);
    EXPECT_EQ(editor->GetSelectedText(), " world");
}

TEST_F(CMyEditorTest, BookmarksDoNotWrap)
{
    SetText("0\n1\n2\n3\n4\n");
    editor->GotoLine(1);
    Command(ID_BOOKMARK_TOGGLE);
    editor->GotoLine(3);
    Command(ID_BOOKMARK_TOGGLE);
    EXPECT_EQ(editor->MarkerGet(1), 1);

    editor->GotoLine(0);
    Command(ID_BOOKMARK_NEXT);
    EXPECT_EQ(editor->GetCurrentLine(), 1);
    Command(ID_BOOKMARK_NEXT);
    EXPECT_EQ(editor->GetCurrentLine(), 3);
    // At the last bookmark, "next" stays put; at the first, "previous" does the same.
    Command(ID_BOOKMARK_NEXT);
    EXPECT_EQ(editor->GetCurrentLine(), 3);
    Command(ID_BOOKMARK_PREV);
    EXPECT_EQ(editor->GetCurrentLine(), 1);
    Command(ID_BOOKMARK_PREV);
    EXPECT_EQ(editor->GetCurrentLine(), 1);

    Command(ID_BOOKMARK_TOGGLE);
    EXPECT_EQ(editor->MarkerGet(1), 0);
}

TEST_F(CMyEditorTest, AutoIndentCopiesThePreviousLine)
{
    SetText("\t\tabc\nxyz");
    // Position 5 is the end of "\t\tabc": the new line copies both tabs, so the caret lands on 5 +
    // 1 + 2 = 8.
    editor->GotoPos(5);
    editor->NewLine();
    EXPECT_EQ(Text(), "\t\tabc\n\t\t\nxyz");
    EXPECT_EQ(editor->GetCurrentPos(), 8);

    // A character whose low byte is a line feed is no new line.
    SetText("\tabc\nd");
    editor->GotoPos(6);
    wxStyledTextEvent event(wxEVT_STC_CHARADDED, editor->GetId());
    // The key's low byte is a line feed, but the key is no line feed, so nothing is indented.
    event.SetKey(0x010A);
    editor->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(Text(), "\tabc\nd");
}

TEST_F(CMyEditorTest, FoldMarginClickTogglesHeaders)
{
    ASSERT_TRUE(editor->LoadFile(WriteXml("a.plist")));
    editor->Colourise(0, -1);
    const int header = 3; // <dict>
    ASSERT_TRUE(editor->GetFoldLevel(header) & wxSTC_FOLDLEVELHEADERFLAG);

    wxStyledTextEvent click(wxEVT_STC_MARGINCLICK, editor->GetId());
    click.SetPosition(editor->PositionFromLine(header));
    click.SetMargin(1);
    // A click in margin 1 leaves the fold open; only margin 2 folds it.
    editor->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(editor->GetFoldExpanded(header));
    click.SetMargin(2);
    editor->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(editor->GetFoldExpanded(header));
    EXPECT_FALSE(editor->GetLineVisible(header + 1));

    // A match inside the folded region is shown.
    editor->GotoPos(0);
    // Finding a match inside the folded region makes its line visible.
    FindEvent(wxEVT_FIND, "Tavrel", wxFR_DOWN);
    EXPECT_EQ(editor->GetSelectedText(), "Tavrel");
    EXPECT_TRUE(editor->GetLineVisible(editor->GetCurrentLine()));
}
