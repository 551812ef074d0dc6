#pragma once
// Fixture of the side-window tests: a shown parent frame, as the launcher
// has, and no window position left over from an earlier test.
#include "TestSupport.h"

#include <wx/config.h>
#include <wx/frame.h>

class SideWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        wxConfigBase::Get()->DeleteAll();
        frame = new wxFrame(nullptr, wxID_ANY, "parent", wxPoint(0, 0), wxSize(300, 200));
        frame->Show();
    }

    void TearDown() override
    {
        frame->Destroy();
        GuiTest::TearDown();
    }

    TestSupport::TempDir dir;
    wxFrame* frame = nullptr;
};
