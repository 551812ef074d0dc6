// The path taken from a file dialog.
#include "FileDialogs.h"
#include "TestSupport.h"

#include <wx/filedlg.h>

namespace
{
// A dialog after the user typed a path into the location field: the folder
// it reports is still the one it opened in.
class AnsweredDialog : public wxFileDialog
{
public:
    AnsweredDialog(const wxString& path, const wxString& folder, const wxString& name)
        : wxFileDialog(nullptr), m_path(path), m_folder(folder), m_name(name)
    {
    }
    wxString GetPath() const override { return m_path; }
    wxString GetDirectory() const override { return m_folder; }
    wxString GetFilename() const override { return m_name; }

private:
    wxString m_path, m_folder, m_name;
};

class FileDialogsTest : public GuiTest
{
};

TEST_F(FileDialogsTest, ChosenPathPrefersTheDialogsPathAndFallsBackToFolderAndName)
{
    const struct
    {
        const char *path, *folder, *name, *expected;
    } cases[] = {
        {"/tmp/rv/1.plist", "/work/build", "1.plist", "/tmp/rv/1.plist"},
        {"", "/work/build", "1.plist", "/work/build/1.plist"},
        {"", "/work/build", "/tmp/a.plist", "/tmp/a.plist"},
        {"", "/work/build", "", ""},
    };
    for (const auto& c : cases) {
        AnsweredDialog dialog(c.path, c.folder, c.name);
        EXPECT_EQ(FileDialogs::ChosenPath(dialog), c.expected) << c.path << " | " << c.name;
    }
}
}
