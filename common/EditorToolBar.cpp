/*
 * Builds the toolbar of the text-editing side windows from a fixed table, in table order: a row
 * with id 0 becomes a separator and every other row becomes a tool with its image. A Close tool is
 * then added last, with the caller's tooltip, and the bar is laid out before it is returned.
 */
#include "EditorToolBar.h"

#include "Resources.h"
#include "TavrelIds.h"

#include <wx/toolbar.h>

namespace
{
// One row of the table; `image` is the resource name handed to Resources::LoadImage.
struct Tool
{
    // The command the tool sends; 0 makes the row a separator and leaves its other fields unused.
    int id;
    const char* label;
    const char* image;
    const char* shortHelp;
    // May be empty, as for Export, Undo and Find.
    const char* longHelp;
};

// 0 marks a separator; the Close tool comes last.
const Tool kTools[] = {
    {wxID_SAVE, "Save", "ToolbarA_03.png", "Save changes.(CTRL+S)", "Save changes to document."},
    {wxID_SAVEAS, "tool", "document-export.png", "Export current document.(CTRL+E)", ""},
    {0, nullptr, nullptr, nullptr, nullptr},
    {wxID_CUT, "tool", "ToolbarA_04.png",
     "Cut the selection and put it on the clipboard.(CTRL+X)",
     "Cut the selection and put it on the clipboard."},
    {wxID_COPY, "tool", "ToolbarA_05.png",
     "Copy the seleciton and put it on the clipboard.(CTRL+C)",
     "Copy the seleciton and put it on the clipboard."},
    {wxID_PASTE, "tool", "ToolbarA_06.png", "Insert clipboard contents.(CTRL+V)",
     "Insert clipboard contents."},
    {0, nullptr, nullptr, nullptr, nullptr},
    {wxID_UNDO, "tool", "Edit_UndoHS.png", "Undo changes.(CTRL+Z)", ""},
    {wxID_REDO, "tool", "Edit_RedoHS.png", "Redo changes.(CTRL+Y)", ""},
    {0, nullptr, nullptr, nullptr, nullptr},
    {wxID_FIND, "tool", "FindHS.png", "Find text.(CTRL+F)", ""},
    {ID_FIND_NEXT, "tool", "FindNextHS.png", "Find Next.(F3)", ""},
    {wxID_REPLACE, "tool", "text_replace.png", "Replace text.(CTRL+H)", ""},
    {0, nullptr, nullptr, nullptr, nullptr},
};
}

wxToolBar* CreateEditorToolBar(wxWindow* parent, const char* closeHelp)
{
    auto* toolBar = new wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTB_HORIZONTAL, "toolbar");
    for (const Tool& tool : kTools) {
        if (tool.id == 0)
            toolBar->AddSeparator();
        else
            toolBar->AddTool(tool.id, tool.label, Resources::LoadImage(tool.image), wxNullBitmap,
                             wxITEM_NORMAL, tool.shortHelp, tool.longHelp);
    }
    // Added after the loop, so Close always follows the table's closing separator.
    toolBar->AddTool(wxID_CANCEL, "tool", Resources::LoadImage("Exit.png"), wxNullBitmap,
                     wxITEM_NORMAL, closeHelp, "Close Tavrel window.");
    // Must follow every AddTool so the tools are laid out and shown.
    toolBar->Realize();
    return toolBar;
}
