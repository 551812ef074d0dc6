#pragma once
// Fixture of the tests that drive the List View in the main window as a user
// does: a shown main window, double-clicks on rows with the real mouse, and
// dialogs answered through their own buttons.
#include "CMyEditor.h"
#include "CMyTreeList.h"
#include "CPlistXml.h"
#include "HandOverFile.h"
#include "SettingsStore.h"
#include "TavrelFrame.h"
#include "TestSupport.h"

#include <wx/dir.h>
#include <wx/notebook.h>
#include <wx/textdlg.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

inline std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class ListViewFixture : public GuiTest
{
protected:
    void SetUp() override
    {
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        SettingsStore::Create();
        frame = new TavrelFrame(nullptr);
        frame->SetSize(0, 0, 800, 600);
        frame->Show();
        TestSupport::Pump();
        tree = frame->GetTreeList();
    }
    void TearDown() override
    {
        if (frame) {
            frame->GetEditor()->SetSavePoint();
            frame->Destroy();
        }
        TestSupport::Pump();
        SettingsStore::Destroy();
        unsetenv("TZ");
        tzset();
        GuiTest::TearDown();
    }

    // Opens `xml` (or its binary form) from a file and shows the List View.
    wxString OpenOnList(const std::string& xml, bool binary = false)
    {
        const wxString path = dir.File("doc.plist");
        if (binary) {
            CPlistXml converter;
            EXPECT_TRUE(converter.SaveFile(path, xml.data(), xml.size(), PLIST_FILE_BINARY));
        } else {
            TestSupport::WriteFile(path, xml);
        }
        EXPECT_TRUE(frame->OpenFile(path));
        ShowPage(1);
        return path;
    }

    void ShowPage(int page)
    {
        frame->GetNotebook()->SetSelection(page);
        TestSupport::Pump();
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame.get());
        frame->GetEventHandler()->ProcessEvent(event);
        TestSupport::Pump();
    }

    std::string Text() { return std::string(frame->GetEditor()->GetTextRaw().data()); }

    // Presses Ctrl+S on the tree and returns the saved file at `path` as XML
    // text; the file must still be in the binary form.
    std::string SaveWithKeysAndRead(const wxString& path)
    {
        tree->GetMainWindow()->SetFocus();
        TestSupport::Pump();
        sim.Char('S', wxMOD_CONTROL);
        WaitFor([&] { return !tree->m_modified; });
        EXPECT_FALSE(tree->m_modified);
        EXPECT_FALSE(frame->GetEditor()->GetModify());
        CPlistXml reader;
        int format = 0;
        const char* saved = reader.LoadFile(path, &format);
        EXPECT_EQ(format, PLIST_FILE_BINARY);
        return saved ? saved : "(not read)";
    }

    // The first row, in pre-order, whose key is `key`.
    wxTreeItemId Row(const wxString& key)
    {
        for (wxTreeItemId item = tree->GetRootItem(); item.IsOk(); item = tree->GetNext(item))
            if (tree->GetItemText(item, 0) == key)
                return item;
        ADD_FAILURE() << "no row " << key.utf8_string();
        return wxTreeItemId();
    }

    // Screen point of a row: its middle, at `x` pixels into the rows.
    wxPoint RowPoint(const wxTreeItemId& item, int x = 470)
    {
        tree->GetMainWindow()->Update();
        wxRect r;
        tree->GetBoundingRect(item, r);
        return tree->GetMainWindow()->ClientToScreen(wxPoint(x, r.y + r.height / 2));
    }

    // Clicks the tab of the page with the real mouse and waits until the
    // page is shown.
    void ClickPageTab(wxNotebook* book, int page)
    {
        wxPoint tab = wxDefaultPosition;
        for (int y = 2; y < 60 && tab == wxDefaultPosition; y += 2)
            for (int x = 2; x < book->GetClientSize().x && tab == wxDefaultPosition; x += 2)
                if (book->HitTest(wxPoint(x, y)) == page)
                    tab = wxPoint(x + 8, y + 4);  // inside the tab, off its edge
        ASSERT_NE(tab, wxDefaultPosition) << "no tab for page " << page;
        sim.MouseMove(book->ClientToScreen(tab));
        TestSupport::Pump();
        sim.MouseClick();
        WaitFor([&] { return book->GetSelection() == page; });
        ASSERT_EQ(book->GetSelection(), page);
        TestSupport::Pump();
    }

    // Presses the key on the real keyboard wherever the focus is, and
    // answers whether the tree's current row, selected, then has the key.
    bool KeyMovesTo(int key, const wxString& rowKey)
    {
        sim.Char(key);
        auto reached = [&] {
            const wxTreeItemId current = tree->GetCurrentItem();
            return current.IsOk() && tree->GetItemText(current, 0) == rowKey &&
                   tree->GetSelection() == current;
        };
        WaitFor(reached);
        return reached();
    }

    static void WaitFor(const std::function<bool()>& done, int rounds = 100)
    {
        for (int i = 0; i < rounds && !done(); ++i) {
            wxMilliSleep(10);
            TestSupport::Pump(1);
        }
    }

    // Double-clicks the screen point with the real mouse and waits until
    // `done` holds (or a while, when it never does).
    void DoubleClickAt(const wxPoint& point, const std::function<bool()>& done)
    {
        sim.MouseMove(point);
        TestSupport::Pump();
        sim.MouseDblClick();
        WaitFor(done, 30);
    }

    void DoubleClick(const wxTreeItemId& item)
    {
        ASSERT_TRUE(item.IsOk());
        DoubleClickAt(RowPoint(item), [&] { return dialogsDone; });
        EXPECT_TRUE(dialogsDone) << "no value dialog ran";
        dialogsDone = false;
    }

    // Clicks a button of a running dialog with the real mouse and waits
    // until the dialog has ended.
    void Press(wxDialog* dialog, int id)
    {
        wxWindow* button = dialog->FindWindow(id);
        ASSERT_NE(button, nullptr);
        TestSupport::Pump();
        sim.MouseMove(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
        TestSupport::Pump();
        sim.MouseClick();
        WaitFor([&] { return !dialog->IsModal(); });
    }

    // The next value dialog: `set` changes its controls, then `button` is
    // pressed.
    template <typename Dialog>
    void Answer(int button, std::function<void(Dialog&)> set = {})
    {
        Dialogs().ExpectRunning("value dialog", [this, button, set](wxDialog* dialog) {
            auto* typed = dynamic_cast<Dialog*>(dialog);
            EXPECT_NE(typed, nullptr) << "another dialog: " << dialog->GetTitle().utf8_string();
            if (typed && set)
                set(*typed);
            Press(dialog, button);
            dialogsDone = true;
        });
    }

    void AnswerText(const wxString& text)
    {
        Answer<wxTextEntryDialog>(wxID_OK, [text](wxTextEntryDialog& d) { d.SetValue(text); });
    }

    TestSupport::TempDir dir;
    wxWeakRef<TavrelFrame> frame;
    CMyTreeList* tree = nullptr;
    wxUIActionSimulator sim;
    bool dialogsDone = false;
};

// The same with binary values handed over through a private temporary folder
// of the test's own.
class HandOverFixture : public ListViewFixture
{
protected:
    void SetUp() override
    {
        ListViewFixture::SetUp();
        ASSERT_TRUE(wxMkdir(dir.File("tmp")));
        HandOverFile::SetBaseFolder(dir.File("tmp"));
    }
    void TearDown() override
    {
        HandOverFile::RemovePrivateFolder();
        HandOverFile::SetBaseFolder(wxString());
        ListViewFixture::TearDown();
    }

    // The names in the private folder.
    wxArrayString TemporaryFiles()
    {
        wxArrayString names;
        if (!HandOverFile::PrivateFolder().empty())
            wxDir::GetAllFiles(HandOverFile::PrivateFolder(), &names, wxEmptyString,
                               wxDIR_FILES | wxDIR_HIDDEN);
        return names;
    }
};
