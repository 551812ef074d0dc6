// The settings store and the stored window positions.
#include "SettingsStore.h"
#include "TestSupport.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/settings.h>

using namespace TestSupport;

namespace
{
wxSize Screen()
{
    return wxSize(wxSystemSettings::GetMetric(wxSYS_SCREEN_X),
                  wxSystemSettings::GetMetric(wxSYS_SCREEN_Y));
}

class SettingsStoreTest : public GuiTest
{
protected:
    void SetUp() override
    {
        wxFileName::Rmdir(SettingsStore::Folder(), wxPATH_RMDIR_RECURSIVE);
        SettingsStore::Create();
    }
    void TearDown() override
    {
        SettingsStore::Destroy();
        GuiTest::TearDown();
    }
    // A store that last saved positions on a screen of `size`.
    void StoredScreen(const wxSize& size)
    {
        g_config->Write("/Settings/SCREEN", wxString::Format("0;0;%d;%d", size.x, size.y));
        g_windowPosition = std::make_unique<tmWindowPosition>();
    }
};
}

TEST_F(SettingsStoreTest, ReadRectTable)
{
    const wxSize screen = Screen();
    const wxSize other(screen.x + 640, screen.y + 56);
    struct Case
    {
        const char* stored;      // nullptr: no entry
        bool screenChanged;
        bool result;
        wxRect rect;
    };
    const wxRect untouched(1, 2, 3, 4);
    const Case cases[] = {
        {nullptr, false, false, untouched},
        {"100;50;800;600", false, true, wxRect(100, 50, 800, 600)},
        {"10;20", false, true, wxRect(10, 20, -1, -1)},
        {"a;20;x;600", false, true, wxRect(-1, 20, -1, 600)},
        {"12abc;1.5;;7", false, true, wxRect(-1, -1, -1, 7)},
        // With the same screen, a rectangle off the screen is used as stored.
        {"5000;50;800;600", false, true, wxRect(5000, 50, 800, 600)},
        // After a screen change, only a rectangle wholly on the screen is used.
        {"100;50;800;600", true, true, wxRect(100, 50, 800, 600)},
        {"5000;50;800;600", true, false, wxRect(5000, 50, 800, 600)},
        {"-10;50;800;600", true, false, wxRect(-10, 50, 800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        g_config->DeleteEntry("/Settings/Win");
        if (c.stored)
            g_config->Write("/Settings/Win", c.stored);
        StoredScreen(c.screenChanged ? other : screen);
        wxRect rect = untouched;
        EXPECT_EQ(g_windowPosition->ReadRect("Win", rect), c.result);
        if (c.result || !c.stored) {
            EXPECT_EQ(rect, c.result ? c.rect : untouched);
        }
    }
}

TEST_F(SettingsStoreTest, ScreenSizeComesFromTheStoreOrTheScreen)
{
    EXPECT_EQ(g_windowPosition->GetStoredScreenWidth(), Screen().x);
    StoredScreen(wxSize(1920, 1080));
    EXPECT_EQ(g_windowPosition->GetStoredScreenWidth(), 1920);
    EXPECT_EQ(g_windowPosition->GetStoredScreenHeight(), 1080);
    // The constructor leaves "/Settings" current, which the temporary-folder
    // setting is read relative to.
    EXPECT_EQ(g_config->GetPath(), "/Settings");
}

TEST_F(SettingsStoreTest, SaveAndRestoreARealWindow)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "t", wxPoint(100, 50), wxSize(800, 600));
    frame->Show();
    Pump();
    const wxPoint pos = frame->GetPosition();
    const wxSize size = frame->GetSize();
    EXPECT_TRUE(g_windowPosition->Save("MainFrame", frame));
    frame->Destroy();
    Pump();

    // Written through to the file at once.
    const std::string file = ReadFile(SettingsStore::SettingsFile());
    EXPECT_NE(file.find(wxString::Format("MainFrame=%d;%d;%d;%d", pos.x, pos.y, size.x, size.y)
                            .utf8_string()),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("MainFrameMaxmized=no"), std::string::npos);
    EXPECT_NE(file.find(wxString::Format("SCREEN=0;0;%d;%d", Screen().x, Screen().y).utf8_string()),
              std::string::npos);

    auto* again = new wxFrame(nullptr, wxID_ANY, "t", wxDefaultPosition, wxSize(300, 200));
    EXPECT_TRUE(g_windowPosition->Restore("MainFrame", again));
    again->Show();
    Pump();
    EXPECT_EQ(again->GetSize(), size);
    EXPECT_EQ(again->GetPosition(), pos);
    again->Destroy();
}

TEST_F(SettingsStoreTest, RestoreWithoutEntriesOrWithPartialEntries)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "t", wxPoint(30, 40), wxSize(300, 200));
    EXPECT_FALSE(g_windowPosition->Restore("MainFrame", frame));
    EXPECT_EQ(frame->GetSize(), wxSize(300, 200));

    // Only a position: the size stays.
    g_config->Write("/Settings/MainFrame", "10;20");
    EXPECT_TRUE(g_windowPosition->Restore("MainFrame", frame));
    EXPECT_EQ(frame->GetPosition(), wxPoint(10, 20));
    EXPECT_EQ(frame->GetSize(), wxSize(300, 200));

    // "Yes" is not "yes": the comparison is exact.
    g_config->Write("/Settings/MainFrameMaxmized", "Yes");
    g_config->Write("/Settings/MainFrame", "11;21;400;300");
    EXPECT_TRUE(g_windowPosition->Restore("MainFrame", frame));
    EXPECT_EQ(frame->GetSize(), wxSize(400, 300));

    g_config->Write("/Settings/MainFrameMaxmized", "yes");
    g_config->Write("/Settings/MainFrame", "12;22;500;300");
    EXPECT_TRUE(g_windowPosition->Restore("MainFrame", frame));
    EXPECT_EQ(frame->GetSize(), wxSize(400, 300)); // maximised: the rectangle is not read
    frame->Destroy();
}

TEST_F(SettingsStoreTest, TemporaryFolderIsReadRelativeToSettings)
{
    EXPECT_EQ(SettingsStore::ReadTempFolder(), wxFileName::GetTempDir());
    g_config->Write("/Settings/Options/Temporary Folder", "/srv/scratch");
    g_config->SetPath("/Settings");
    EXPECT_EQ(SettingsStore::ReadTempFolder(), "/srv/scratch");
}

TEST_F(SettingsStoreTest, WindowPersistenceUsesItsOwnFile)
{
    EXPECT_NE(SettingsStore::SettingsFile(), SettingsStore::WindowsFile());
    wxConfigBase::Get()->Write("/Persistent_Options/Window/x/x", 5);
    wxConfigBase::Get()->Flush();
    g_config->Write("/Settings/Key", "v");
    SettingsStore::Flush();
    EXPECT_EQ(ReadFile(SettingsStore::SettingsFile()).find("Persistent_Options"),
              std::string::npos);
    EXPECT_NE(ReadFile(SettingsStore::WindowsFile()).find("Persistent_Options"),
              std::string::npos);
}
