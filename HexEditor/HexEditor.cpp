/*
 * Builds the hex editor window: a horizontal toolbar of save, export, undo, redo, goto, find and
 * quit tools above one HexEditPanel that takes the rest of the space, centred on the parent. The
 * close event and every tool are bound to virtual handlers, so a derived class gives them meaning
 * by overriding them, while the base versions call Skip. Save, undo and redo also get update-UI
 * handlers, so an override can enable or disable those tools.
 */
#include "HexEditor.h"

#include "HexEditPanel.h"
#include "Resources.h"
#include "TavrelIds.h"

#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace
{
constexpr wxWindowID kPanelId = 1002;

wxBitmap ToolImage(const wxString& name)
{
    wxBitmap bitmap = Resources::LoadImage(name);
    // A missing image becomes a blank 16 by 16 bitmap, so AddTool still receives a valid bitmap
    // and the tool remains, shown by its label.
    return bitmap.IsOk() ? bitmap : wxBitmap(16, 16);
}
}

HexEditor::HexEditor(wxWindow* parent, const wxString& filePath, wxWindowID id, const wxString& title,
                     const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_ToolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL, "toolbar");
    // Adds a normal, non-toggle tool with no separate disabled bitmap; `help` becomes the short
    // help (the tooltip) and the long help stays empty.
    auto tool = [this](int toolId, const wxString& label, const wxString& help, const wxString& image) {
        m_ToolBar->AddTool(toolId, label, ToolImage(image), wxNullBitmap, wxITEM_NORMAL, help, wxEmptyString);
    };
    tool(wxID_SAVE, "Save", "Save current document.(CTRL+S)", "ToolbarA_03.png");
    tool(wxID_SAVEAS, "Export", "Export current file.(CTRL+E)", "document-export.png");
    m_ToolBar->AddSeparator();
    tool(wxID_UNDO, "Unfo", "Undo Changes.(CTRL+Z)", "Edit_UndoHS.png");
    tool(wxID_REDO, "Redo", "Redo Changes.(CTRL+Y)", "Edit_RedoHS.png");
    m_ToolBar->AddSeparator();
    tool(ID_GOTO_OFFSET, "tool", "Goto specified offset.(CTRL+G)", "goto.png");
    tool(wxID_FIND, "Find", "Find content.(CTRL+F)", "FindHS.png");
    tool(ID_FIND_NEXT, "Find Next", wxEmptyString, "FindNextHS.png");
    m_ToolBar->AddSeparator();
    tool(wxID_CANCEL, "Quit", "Close Hex Editor Window.(CTRL+Q)", "door_out.png");
    // Realize must come after the last AddTool so the toolbar lays out the tools added so far.
    m_ToolBar->Realize();
    sizer->Add(m_ToolBar, 0, wxEXPAND);

    m_Panel = new HexEditPanel(this, kPanelId, filePath, title);
    // Proportion 1 gives the panel all the height the toolbar leaves, with a 5-pixel border on
    // every side.
    sizer->Add(m_Panel, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    Layout();
    CentreOnParent(wxBOTH);

    // The lambdas call the virtual handlers when an event arrives, which is after construction has
    // finished, so overrides in a derived class are the ones that run even though binding happens
    // in this base constructor.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) { OnClose(e); });
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnSave(e); }, wxID_SAVE);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { OnSaveUpdateUI(e); }, wxID_SAVE);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnExport(e); }, wxID_SAVEAS);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnUndo(e); }, wxID_UNDO);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { OnUndoUpdateUI(e); }, wxID_UNDO);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnRedo(e); }, wxID_REDO);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { OnRedoUpdateUI(e); }, wxID_REDO);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnGotoOffset(e); }, ID_GOTO_OFFSET);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnFind(e); }, wxID_FIND);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnFindNext(e); }, ID_FIND_NEXT);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { OnQuit(e); }, wxID_CANCEL);
}
