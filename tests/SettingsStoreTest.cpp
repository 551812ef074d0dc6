// The settings store and the stored window positions.
#include "SettingsStore.h"
#include "TestSupport.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/settings.h>

#include <algorithm>
#include <vector>

using namespace TestSupport;

namespace
{
// Counts the warnings and errors logged while it is the log target.
class LogCounter : public wxLog
{
public:
    LogCounter() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCounter() override { wxLog::SetActiveTarget(m_previous); }
    int Count() const { return m_count; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning)
            ++m_count;
    }

private:
    wxLog* m_previous;
    int m_count = 0;
};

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
    // Starts the stores again on the files as they are now.
    void Reopen()
    {
        SettingsStore::Destroy();
        SettingsStore::Create();
    }
    // The names in the settings folder.
    static std::vector<wxString> FolderNames()
    {
        std::vector<wxString> names;
        wxDir dir(SettingsStore::Folder());
        wxString name;
        for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name))
            names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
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

// Damaged files that stopped the toolkit's parser at an assertion: every
// sound line is read, and the file is not rewritten while no setting
// changes.
TEST_F(SettingsStoreTest, DamagedFilesAreReadAsFarAsTheyAreSound)
{
    struct Case
    {
        const char* text;
        const char* key; // a setting that must be read
        const char* value;
    } cases[] = {
        {"[Settings]\n=novalue\nMainFrame=1;2;300;200\n", "/Settings/MainFrame", "1;2;300;200"},
        {"[Settings]\n  = x\n\\ =y\nA=1\n", "/Settings/A", "1"},
        // A group named twice: its later lines belong to it all the same.
        {"[Settings]\nA=1\n[Recent File List]\nfile1=/x\n[Settings]\nB=2\n", "/Settings/B", "2"},
        {"[Settings]\nA=1\n[Recent File List]\nfile1=/x\n[settings]\nB=2\n", "/Recent File List/file1",
         "/x"},
        {"[Settings/Options]\nTemporary Folder=/t\n[Settings]\n[Settings/Options/]\n=\n",
         "/Settings/Options/Temporary Folder", "/t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SettingsStore::Destroy();
        WriteFile(SettingsStore::SettingsFile(), c.text);
        SettingsStore::Create();
        EXPECT_EQ(g_config->Read(c.key, "(missing)"), c.value);
        SettingsStore::Flush();
        Reopen();
        EXPECT_EQ(ReadFile(SettingsStore::SettingsFile()), c.text) << "rewritten without a change";
    }

    // A changed setting writes the sound lines and the change.
    g_config->Write("/Settings/C", "3");
    SettingsStore::Flush();
    Reopen();
    EXPECT_EQ(g_config->Read("/Settings/Options/Temporary Folder", ""), "/t");
    EXPECT_EQ(g_config->Read("/Settings/C", ""), "3");
    EXPECT_EQ(ReadFile(SettingsStore::SettingsFile()).find("\n=\n"), std::string::npos);
}

// The toolkit's own parser checks the sound text: no line combination of
// these makes it assert (the test's assert handler fails the test), and a
// text it takes as it is passes unchanged.
TEST(StoredConfigTest, SoundTextNeverStopsTheParserAndKeepsWhatItTakes)
{
    const char* const lines[] = {"[a]", "[A]", "[/a/]", "[a/b]", "[a/./b]", "[./a]", "[a/..]", "[]",
                                 "[", "=", "\\ =1", "k=1", "k", "[a\\]]", "#c", ""};
    const auto parse = [](const std::string& text, int* asserts) {
        static int* s_asserts;
        s_asserts = asserts;
        const wxAssertHandler_t previous = wxSetAssertHandler(
            [](const wxString&, int, const wxString&, const wxString&, const wxString&) {
                ++*s_asserts;
            });
        {
            wxLogNull quiet;
            wxMemoryInputStream in(text.data(), text.size());
            wxFileConfig config(in, wxConvUTF8);
            config.DisableAutoSave();
            config.Write("/a/k", "v"); // writing into a group read from the text
        }
        wxSetAssertHandler(previous);
    };
    int changed = 0, stopped = 0;
    for (const char* first : lines)
        for (const char* second : lines)
            for (const char* third : lines) {
                const std::string text = std::string(first) + "\n" + second + "\n" + third + "\n";
                const std::string sound =
                    StoredConfig::SoundText(wxString::FromUTF8(text)).utf8_string();
                int asserts = 0;
                parse(sound, &asserts);
                EXPECT_EQ(asserts, 0) << "sound text:\n" << sound;
                int raw = 0;
                parse(text, &raw);
                stopped += raw > 0;
                if (raw == 0 && sound != text && ++changed < 5)
                    ADD_FAILURE() << "a text the parser takes was changed:\n" << text;
            }
    EXPECT_GT(stopped, 0); // the table does hold damaged texts
}

// Settings files that cannot be written: nothing is reported, the values
// stay in memory, no temporary file is left and nothing is written after
// the stores are gone.
TEST_F(SettingsStoreTest, UnwritableFilesAreLeftAloneQuietly)
{
    SettingsStore::Destroy();
    ASSERT_TRUE(wxFileName::Mkdir(SettingsStore::SettingsFile()));
    ASSERT_TRUE(wxFileName::Mkdir(SettingsStore::WindowsFile()));
    LogCounter logged;
    SettingsStore::Create();
    g_config->Write("/Settings/MainFrame", "1;2;3;4");
    wxConfigBase::Get()->Write("/Persistent_Options/Window/textEditor/x", 5);
    SettingsStore::Flush();
    EXPECT_FALSE(g_config->Flush());
    EXPECT_FALSE(wxConfigBase::Get()->Flush());
    EXPECT_EQ(g_config->Read("/Settings/MainFrame", ""), "1;2;3;4");
    SettingsStore::Destroy();
    EXPECT_FALSE(g_config);
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
    EXPECT_EQ(FolderNames(), (std::vector<wxString>{"settings.conf", "windows.conf"}));
    EXPECT_EQ(logged.Count(), 0);
    EXPECT_TRUE(Dialogs().Shown().empty());
    SettingsStore::Create();
}
