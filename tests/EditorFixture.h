#pragma once
// Fixture of the tests of the "XML View" editor on its own: the editor in a
// shown frame, its commands sent as the owners' menus send them, and find
// dialog requests sent as a find dialog sends them.
#include "CMyEditor.h"
#include "TestSupport.h"

#include <wx/fdrepdlg.h>
#include <wx/frame.h>

#include <string>

class EditorTest : public GuiTest
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(600, 400));
        editor = new CMyEditor(frame);
        editor->InitializeStyles();
        frame->Show();
        TestSupport::Pump();
    }
    void TearDown() override
    {
        frame->Destroy();
        TestSupport::Pump();
        GuiTest::TearDown();
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        editor->GetEventHandler()->ProcessEvent(event);
    }

    void FindEvent(wxEventType type, const wxString& text, int flags,
                   const wxString& replacement = wxString())
    {
        wxFindDialogEvent event(type, wxID_ANY);
        event.SetFindString(text);
        event.SetFlags(flags);
        event.SetReplaceString(replacement);
        editor->GetEventHandler()->ProcessEvent(event);
    }

    // The text, at the save point, with nothing to undo.
    void SetText(const std::string& text)
    {
        editor->SetTextRaw(text.c_str());
        editor->EmptyUndoBuffer();
        editor->SetSavePoint();
    }
    std::string Text() { return std::string(editor->GetTextRaw().data()); }

    wxFrame* frame = nullptr;
    CMyEditor* editor = nullptr;
};
