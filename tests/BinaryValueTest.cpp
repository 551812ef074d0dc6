// Binary values of the List View in the main window: a double-click hands
// the value to a side editor through a temporary file and takes the changed
// bytes back into the document. Once through a stand-in editor for every
// outcome, once through the real hex editor with real keys.
#include "HandOverFile.h"
#include "HexEditPanel.h"
#include "HexEditorDialog.h"
#include "ListViewFixture.h"
#include "StandInEditor.h"

#include <wx/dir.h>

#include <memory>
#include <sys/stat.h>

using namespace TestSupport;

namespace
{
class BinaryValueTest : public HandOverFixture
{
protected:

    // Double-clicks the row with the real mouse; the stand-in `edit` acts as
    // the side editor.
    void EditThroughStandIn(const wxString& key, std::function<void(const wxString&)> edit)
    {
        bool ran = false;
        tree->SetLauncherFactory([&ran, edit] {
            auto editor = std::make_unique<StandInEditor>();
            editor->edit = [&ran, edit](const wxString& path) {
                ran = true;
                if (edit)
                    edit(path);
            };
            return editor;
        });
        DoubleClickAt(RowPoint(Row(key)), [&] { return ran; });
        EXPECT_TRUE(ran) << "no side editor for " << key.utf8_string();
    }

    std::string RecordBytes(const wxString& key)
    {
        const CMyTreeData* record = tree->FindData(Row(key));
        if (!record)
            return "no record";
        return std::string(static_cast<const char*>(record->m_data.GetData()),
                           record->m_data.GetDataLen());
    }
};

// "AAEC" is 00 01 02; "AAECAw==" is 00 01 02 03.
const std::string kDataDoc = Plist("<dict>\n"
                                   "\t<key>a/b:c</key>\n\t<data>AAEC</data>\n"
                                   "\t<key>emptied</key>\n\t<data>AAEC</data>\n"
                                   "\t<key>gone</key>\n\t<data>AAEC</data>\n"
                                   "\t<key>kept</key>\n\t<data>AAECAw==</data>\n"
                                   "</dict>");
}

TEST_F(BinaryValueTest, StandInEditorOutcomes)
{
    OpenOnList(kDataDoc);
    std::string changed;
    for (int i = 0; i < 20; ++i)
        changed += "XYZ";

    wxString handedOver;
    EditThroughStandIn("a/b:c", [&](const wxString& path) {
        handedOver = path;
        EXPECT_EQ(ReadFile(path), std::string("\0\1\2", 3));
        struct stat st;
        ASSERT_EQ(stat(path.fn_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // A save within the second the file was written.
        const struct timespec written = MtimeOf(path);
        WriteFile(path, changed);
        SameSecond(path, written);
    });
    EXPECT_EQ(handedOver, HandOverFile::PrivateFolder() + "/plistdata_a_b_c");
    EXPECT_EQ(RecordBytes("a/b:c"), changed);
    EXPECT_EQ(tree->GetItemText(Row("a/b:c"), 2), "...");
    EXPECT_TRUE(tree->m_modified);
    EXPECT_FALSE(Exists(handedOver)) << "a changed value's file is removed";

    // An emptied file empties the value; it does not hand out the old bytes.
    EditThroughStandIn("emptied", [](const wxString& path) { WriteFile(path, ""); });
    EXPECT_EQ(RecordBytes("emptied"), "");

    // A file that cannot be read back leaves the value as it was.
    Dialogs().ExpectMessage(wxID_OK);
    EditThroughStandIn("gone", [](const wxString& path) { wxRemoveFile(path); });
    EXPECT_TRUE(Dialogs().LastMessage().StartsWith("The changed value could not be read back from:"));
    EXPECT_EQ(RecordBytes("gone"), std::string("\0\1\2", 3));

    // Closed without a change: the file stays until the program ends.
    EditThroughStandIn("kept", nullptr);
    EXPECT_EQ(RecordBytes("kept"), std::string("\0\1\2\3", 4));
    EXPECT_EQ(TemporaryFiles().size(), 1u);

    ShowPage(0);
    const std::string text = Text();
    // A changed value is written in lines of 68 characters at the element's
    // own indentation, as the property-list library writes data.
    std::string lines;
    for (int i = 0; i < 17; ++i)
        lines += "WFla";
    EXPECT_TRUE(Contains(text, "<key>a/b:c</key>\n    <data>\n    " + lines + "\n    WFlaWFlaWFla\n    </data>"))
        << text;
    EXPECT_TRUE(Contains(text, "<key>emptied</key>\n    <data></data>")) << text;
    EXPECT_TRUE(Contains(text, "<key>gone</key>\n    <data>AAEC</data>")) << text;
    EXPECT_TRUE(Contains(text, "<key>kept</key>\n    <data>AAECAw==</data>")) << text;
}

TEST_F(BinaryValueTest, TemporaryFolderMissing)
{
    OpenOnList(kDataDoc);
    HandOverFile::SetBaseFolder(dir.File("no-such-folder"));
    Dialogs().ExpectMessage(wxID_OK);
    DoubleClickAt(RowPoint(Row("kept")), [&] { return !Dialogs().Shown().empty(); });
    EXPECT_EQ(Dialogs().LastMessage(),
              "Can't create temporary file:\n" + dir.File("no-such-folder/plistdata_kept") +
                  "\n\nPlease confirm the temporary directory <" + dir.File("no-such-folder") +
                  "> exists on your hard disk.");
    EXPECT_FALSE(tree->m_modified);
}

TEST_F(BinaryValueTest, RoundTripThroughTheHexEditor)
{
    const wxString path = OpenOnList(kDataDoc, true);
    bool edited = false;
    Dialogs().ExpectRunning("hex editor", [&](wxDialog* dialog) {
        auto* hex = dynamic_cast<HexEditorDialog*>(dialog);
        ASSERT_NE(hex, nullptr) << "another window: " << dialog->GetTitle().utf8_string();
        EXPECT_EQ(hex->GetTitle(), "");
        hex->Raise();
        Pump(10);
        hex->Panel()->DrawArea()->SetFocus();
        Pump(10);
        sim.Char('a');
        sim.Char('b');
        WaitFor([&] { return hex->Panel()->IsModified(); });
        sim.Char('s', wxMOD_CONTROL);
        WaitFor([&] { return !hex->Panel()->IsModified(); });
        EXPECT_FALSE(hex->Panel()->IsModified()) << "Ctrl+S did not save";
        sim.Char('q', wxMOD_CONTROL);
        WaitFor([&] { return !dialog->IsModal(); });
        edited = true;
    });
    DoubleClickAt(RowPoint(Row("kept")), [&] { return edited; });
    ASSERT_TRUE(edited);
    EXPECT_EQ(RecordBytes("kept"), std::string("\xAB\1\2\3", 4));
    EXPECT_TRUE(TemporaryFiles().empty()) << TemporaryFiles()[0].utf8_string();

    // Ctrl+S in the main window: still binary, with the new byte.
    const std::string saved = SaveWithKeysAndRead(path);
    EXPECT_TRUE(Contains(saved, "qwECAw==")) << saved;
}
