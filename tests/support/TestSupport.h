#pragma once
// Helpers shared by the test files: private folders, file contents, event
// pumping and the paths of the fixtures and the program under test.
#include "DialogAnswerer.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <string>

namespace TestSupport
{
// A fresh folder removed with its contents when the object goes.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& Path() const { return m_path; }
    // Path() + "/" + name.
    wxString File(const wxString& name) const;

private:
    wxString m_path;
};

std::string ReadFile(const wxString& path);
void WriteFile(const wxString& path, const std::string& bytes);
bool Exists(const wxString& path);

// Processes pending events and idle handlers until the queue is quiet.
void Pump(int rounds = 5);

// The public property-list corpus beside the repository, and the built program.
wxString CorpusFile(const wxString& name);
wxString ProgramPath();
wxString BuildDir();

// Runs `command` through the shell and returns its exit status; its standard
// error goes to `errorOutput` when given.
int Run(const wxString& command, std::string* errorOutput = nullptr);
}

// Base fixture: fails the test on unanswered expected dialogs and clears them.
class GuiTest : public ::testing::Test
{
protected:
    void TearDown() override;
    DialogAnswerer& Dialogs() { return DialogAnswerer::Get(); }
};
