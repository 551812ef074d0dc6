// The road a user walks through the whole program, with the real mouse and
// keyboard: open a binary property list, change values in the List View and
// in every side editor, look at the viewers, save and quit. The file must
// then hold exactly the changes made. A screenshot of each step goes to
// <build>/acceptance/.
#include "CDbEditorDlg.h"
#include "CMyTextEditor.h"
#include "DbFixtures.h"
#include "HexEditPanel.h"
#include "HexEditorDialog.h"
#include "KeyInput.h"
#include "ListViewFixture.h"
#include "PlistFixtures.h"
#include "PlistValues.h"
#include "TavrelDialog.h"
#include "TavrelIds.h"
#include "TextEditorDialog.h"
#include "ValueDialogs.h"
#include "imageViewerDialog.h"
#include "wndImageViewer.h"

#include <wx/grid.h>

#include <wx/datectrl.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/timectrl.h>

using namespace TestSupport;

namespace
{
std::string PngImage()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxImage image(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 5), 160);
    wxMemoryOutputStream out;
    EXPECT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

std::string Database(const TempDir& dir)
{
    const wxString path = dir.File("fixture.sqlite");
    DbFixtures::MakeDatabase(path, {"CREATE TABLE fruit(name TEXT, count INTEGER)",
                                    "INSERT INTO fruit VALUES ('apple', 3), ('pear', 5)"});
    const std::string bytes = ReadFile(path);
    wxRemoveFile(path);
    return bytes;
}

const std::string kNotes = "Shopping list\nmilk\n";
const std::string kBlob("\xFF\x00\x01\x02\x03\x04", 6);

std::string EmbeddedXml(const std::string& inner)
{
    return Plist("<dict>\n\t<key>inner</key>\n\t<string>" + inner + "</string>\n</dict>");
}

class AcceptanceTest : public HandOverFixture
{
protected:
    // Saves a picture of the whole screen as <build>/acceptance/<name>.png.
    void Screenshot(const char* name)
    {
        // GTK paints on its frame clock: give it time to show what changed.
        WaitFor([] { return false; }, 30);
        const wxString folder = BuildDir() + "/acceptance";
        if (!wxDirExists(folder))
            wxMkdir(folder);
        if (TestSupport::Run("import -window root '" + folder + "/" + name + ".png'") != 0)
            std::fprintf(stderr, "no screenshot %s (is ImageMagick installed?)\n", name);
    }

    // Clicks the tab of `page` in `notebook` with the real mouse.
    void ClickTab(wxNotebook* notebook, int page)
    {
        notebook->Update();
        for (int y = 2; y < 48; y += 3)
            for (int x = 2; x < notebook->GetSize().x; x += 6)
                if (notebook->HitTest(wxPoint(x, y)) == page) {
                    sim.MouseMove(notebook->ClientToScreen(wxPoint(x + 6, y + 3)));
                    Pump();
                    sim.MouseClick();
                    WaitFor([&] { return notebook->GetSelection() == page; });
                    EXPECT_EQ(notebook->GetSelection(), page);
                    return;
                }
        ADD_FAILURE() << "no tab for page " << page;
    }

    // Double-clicks row `key` of the shown tree; `inside` runs in the side
    // window that opens and must close it.
    template <typename Window>
    void OpenSideWindow(const char* key, const std::function<void(Window&)>& inside)
    {
        bool done = false;
        Dialogs().ExpectRunning(key, [&](wxDialog* dialog) {
            auto* window = dynamic_cast<Window*>(dialog);
            ASSERT_NE(window, nullptr) << key << ": another window " << dialog->GetClassInfo()->GetClassName();
            window->Raise();
            Pump(10);
            inside(*window);
            EXPECT_FALSE(dialog->IsModal()) << key << ": the window did not close";
            done = true;
        });
        DoubleClickAt(RowPoint(Row(key)), [&] { return done; });
        ASSERT_TRUE(done) << "no side window for " << key;
        // The side window may have rebuilt nothing, but rows are looked up
        // anew from here on.
        tree = frame->GetTreeList();
    }

    // Closes a side window with Ctrl+Q on `focus`.
    static void CloseWith(wxWindow* focus, wxDialog& window)
    {
        EXPECT_TRUE(PressKey(focus, 'Q', wxMOD_CONTROL, [&] { return !window.IsModal(); }));
    }
};
}

TEST_F(AcceptanceTest, UserRoadThroughEveryEditor)
{
    const std::string image = PngImage();
    const std::string database = Database(dir);
    const std::string embedded = BinaryPlistOf(EmbeddedXml("before"));
    ASSERT_FALSE(embedded.empty());
    const std::string xml =
        Plist("<dict>\n"
              "\t<key>name</key>\n\t<string>Tavrel</string>\n"
              "\t<key>count</key>\n\t<integer>7</integer>\n"
              "\t<key>when</key>\n\t<date>2024-01-15T23:30:00Z</date>\n"
              "\t<key>image</key>\n\t<data>" + Base64(image) + "</data>\n"
              "\t<key>database</key>\n\t<data>" + Base64(database) + "</data>\n"
              "\t<key>notes</key>\n\t<data>" + Base64(kNotes) + "</data>\n"
              "\t<key>embedded</key>\n\t<data>" + Base64(embedded) + "</data>\n"
              "\t<key>blob</key>\n\t<data>" + Base64(kBlob) + "</data>\n"
              "</dict>");
    const wxString path = dir.File("doc.plist");
    WriteFile(path, BinaryPlistOf(xml));

    // 1. Open it with Ctrl+O.
    Dialogs().ExpectFile(path);
    ASSERT_TRUE(PressKey(frame->GetEditor(), 'O', wxMOD_CONTROL,
                         [&] { return frame->GetEditor()->GetFileName() == path; }));
    Screenshot("1-opened");

    // 2. The List View; the string and the date through their dialogs.
    ClickTab(frame->GetNotebook(), 1);
    tree = frame->GetTreeList();
    Dialogs().ExpectRunning("string dialog", [&](wxDialog* dialog) {
        auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog);
        ASSERT_NE(entry, nullptr);
        entry->SetValue("Tavrel Acceptance");
        Screenshot("2a-string-dialog");
        Press(dialog, wxID_OK);
        dialogsDone = true;
    });
    DoubleClick(Row("name"));
    Dialogs().ExpectRunning("date dialog", [&](wxDialog* dialog) {
        auto* entry = dynamic_cast<CDlgDateEntry*>(dialog);
        ASSERT_NE(entry, nullptr);
        // Local time in the fixture's zone (CET): 12:00 is 11:00 UTC.
        const wxDateTime when(1, wxDateTime::Mar, 2025, 12, 0, 0);
        entry->GetDatePicker()->SetValue(when);
        entry->GetTimePicker()->SetValue(when);
        Screenshot("2b-date-dialog");
        Press(dialog, wxID_OK);
        dialogsDone = true;
    });
    DoubleClick(Row("when"));
    EXPECT_EQ(tree->GetItemText(Row("name"), 2), "Tavrel Acceptance");
    EXPECT_EQ(tree->GetItemText(Row("when"), 2), "2025-03-01 12:00:00");
    Screenshot("2c-list-view");

    // 3. The embedded property list in the nested editor.
    OpenSideWindow<TavrelDialog>("embedded", [&](TavrelDialog& nested) {
        ClickTab(nested.GetNotebook(), 1);
        tree = nested.GetTreeList();
        AnswerText("after");
        DoubleClick(Row("inner"));
        Screenshot("3-nested-editor");
        EXPECT_TRUE(PressKey(tree->GetMainWindow(), 'S', wxMOD_CONTROL,
                             [&] { return !tree->m_modified && !nested.GetEditor()->GetModify(); }))
            << "Ctrl+S did not save the nested document";
        CloseWith(tree->GetMainWindow(), nested);
    });

    // 4. The text in the text editor; the image and the database looked at.
    OpenSideWindow<TextEditorDialog>("notes", [&](TextEditorDialog& editor) {
        CMyTextEditor* text = editor.GetEditor();
        ASSERT_TRUE(PressKey(text, WXK_END, wxMOD_CONTROL));
        TypeText(text, "bread");
        WaitFor([&] { return text->GetModify(); });
        Screenshot("4a-text-editor");
        EXPECT_TRUE(PressKey(text, 'S', wxMOD_CONTROL, [&] { return !text->GetModify(); }))
            << "Ctrl+S did not save the text";
        CloseWith(text, editor);
    });
    OpenSideWindow<imageViewerDialog>("image", [&](imageViewerDialog& viewer) {
        Screenshot("4b-image-viewer");
        CloseWith(viewer.GetViewer(), viewer);
    });
    OpenSideWindow<CDbEditorDlg>("database", [&](CDbEditorDlg& viewer) {
        DbFixtures::Select(viewer, "fruit");
        Pump(5);
        Screenshot("4c-database-viewer");
        CloseWith(viewer.GetGrid(), viewer);
    });

    // 5. A value no viewer takes: one byte changed in the hex editor.
    OpenSideWindow<HexEditorDialog>("blob", [&](HexEditorDialog& hex) {
        wxWindow* area = hex.Panel()->DrawArea();
        ASSERT_TRUE(FocusForKeys(area));
        sim.Char('a');
        sim.Char('b');
        WaitFor([&] { return hex.Panel()->IsModified(); });
        Screenshot("5-hex-editor");
        EXPECT_TRUE(PressKey(area, 'S', wxMOD_CONTROL, [&] { return !hex.Panel()->IsModified(); }))
            << "Ctrl+S did not save the bytes";
        CloseWith(area, hex);
    });
    Screenshot("6a-before-save");

    // 6. Ctrl+S, and quit with the menu's Alt+F4.
    const std::string saved = SaveWithKeysAndRead(path);
    ASSERT_TRUE(PressKey(tree->GetMainWindow(), WXK_F4, wxMOD_ALT, [&] { return !frame; }))
        << "Alt+F4 did not quit";
    Screenshot("6b-quit");

    // Exactly the changes made: the expected document means the same as
    // the saved one; the embedded list is still binary and holds its change.
    const std::string embeddedNow = DataOf(saved, "embedded");
    EXPECT_TRUE(IsBinary(embeddedNow));
    EXPECT_EQ(XmlOf(embeddedNow), XmlOf(BinaryPlistOf(EmbeddedXml("after"))));
    const std::string expected = XmlOf(BinaryPlistOf(
        Plist("<dict>\n"
              "\t<key>name</key>\n\t<string>Tavrel Acceptance</string>\n"
              "\t<key>count</key>\n\t<integer>7</integer>\n"
              "\t<key>when</key>\n\t<date>2025-03-01T11:00:00Z</date>\n"
              "\t<key>image</key>\n\t<data>" + Base64(image) + "</data>\n"
              "\t<key>database</key>\n\t<data>" + Base64(database) + "</data>\n"
              "\t<key>notes</key>\n\t<data>" + Base64(kNotes + "bread") + "</data>\n"
              "\t<key>embedded</key>\n\t<data>" + Base64(embeddedNow) + "</data>\n"
              "\t<key>blob</key>\n\t<data>" + Base64("\xAB" + kBlob.substr(1)) + "</data>\n"
              "</dict>")));
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(DataOf(saved, "image"), image);
    EXPECT_EQ(DataOf(saved, "database"), database);

    // No temporary file beside the document. In the private folder only the
    // values that were looked at and left unchanged wait for the program's
    // end, which removes the folder; every changed value's file is gone.
    wxArrayString waiting;
    for (const wxString& name : TemporaryFiles())
        waiting.Add(wxFileName(name).GetFullName());
    waiting.Sort();
    EXPECT_EQ(wxJoin(waiting, ' ').utf8_string(), "plistdata_database plistdata_image");
    wxArrayString beside;
    wxDir::GetAllFiles(dir.Path(), &beside, wxString(), wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(beside, wxArrayString(1, &path));
}
