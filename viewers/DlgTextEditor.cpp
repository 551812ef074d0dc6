#include "DlgTextEditor.h"

#include "CMyTextEditor.h"
#include "Resources.h"
#include "TavrelIds.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace
{
struct Tool
{
    int id;
    const char* label;
    const char* image;
    const char* shortHelp;
    const char* longHelp;
};

// 0 marks a separator.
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
    {wxID_CANCEL, "tool", "Exit.png", "Close Text Editor window.(CTRL+Q)", "Close Tavrel window."},
};
}

DlgTextEditor::DlgTextEditor(wxWindow* parent, wxWindowID id, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    m_toolBar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL,
                              "toolbar");
    for (const Tool& tool : kTools) {
        if (tool.id == 0)
            m_toolBar->AddSeparator();
        else
            m_toolBar->AddTool(tool.id, tool.label, Resources::LoadImage(tool.image),
                               wxNullBitmap, wxITEM_NORMAL, tool.shortHelp, tool.longHelp);
    }
    m_toolBar->Realize();
    sizer->Add(m_toolBar, 0, wxEXPAND, 5);

    m_editor = new CMyTextEditor(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxString());
    m_editor->SetUseTabs(true);
    m_editor->SetTabWidth(4);
    m_editor->SetIndent(4);
    m_editor->SetTabIndents(true);
    m_editor->SetBackSpaceUnIndents(true);
    m_editor->SetViewEOL(false);
    m_editor->SetViewWhiteSpace(false);
    m_editor->SetMarginWidth(2, 0);
    m_editor->SetIndentationGuides(true);
    m_editor->SetMarginType(1, wxSTC_MARGIN_SYMBOL);
    m_editor->SetMarginMask(1, wxSTC_MASK_FOLDERS);
    m_editor->SetMarginWidth(1, 16);
    m_editor->SetMarginSensitive(1, true);
    m_editor->SetProperty("fold", "1");
    m_editor->SetFoldFlags(wxSTC_FOLDFLAG_LINEBEFORE_CONTRACTED |
                           wxSTC_FOLDFLAG_LINEAFTER_CONTRACTED);
    m_editor->SetMarginType(0, wxSTC_MARGIN_NUMBER);
    m_editor->SetMarginWidth(0, m_editor->TextWidth(wxSTC_STYLE_LINENUMBER, "_99999"));
    m_editor->MarkerDefine(wxSTC_MARKNUM_FOLDER, wxSTC_MARK_BOXPLUS);
    m_editor->MarkerDefine(wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_BOXMINUS);
    m_editor->MarkerDefine(wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_EMPTY);
    m_editor->MarkerDefine(wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_BOXPLUS);
    m_editor->MarkerDefine(wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_BOXMINUS);
    m_editor->MarkerDefine(wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_EMPTY);
    m_editor->MarkerDefine(wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_EMPTY);
    for (int marker : {wxSTC_MARKNUM_FOLDER, wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARKNUM_FOLDEREND,
                       wxSTC_MARKNUM_FOLDEROPENMID}) {
        m_editor->MarkerSetBackground(marker, wxColour("BLACK"));
        m_editor->MarkerSetForeground(marker, wxColour("WHITE"));
    }
    m_editor->SetSelBackground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_editor->SetSelForeground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    sizer->Add(m_editor, 1, wxEXPAND | wxALL, 5);

    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);

    Wire(true);
}

DlgTextEditor::~DlgTextEditor()
{
    Wire(false);
}

void DlgTextEditor::Wire(bool connect)
{
    const auto command = [this, connect](int id, wxObjectEventFunction handler) {
        if (connect)
            Connect(id, wxEVT_MENU, handler);
        else
            Disconnect(id, wxEVT_MENU, handler);
    };
    const auto update = [this, connect](int id, wxObjectEventFunction handler) {
        if (connect)
            Connect(id, wxEVT_UPDATE_UI, handler);
        else
            Disconnect(id, wxEVT_UPDATE_UI, handler);
    };

    if (connect)
        Connect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(DlgTextEditor::OnClose));
    else
        Disconnect(wxEVT_CLOSE_WINDOW, wxCloseEventHandler(DlgTextEditor::OnClose));
    command(wxID_SAVE, wxCommandEventHandler(DlgTextEditor::OnSave));
    update(wxID_SAVE, wxUpdateUIEventHandler(DlgTextEditor::OnUpdateSave));
    command(wxID_SAVEAS, wxCommandEventHandler(DlgTextEditor::OnExport));
    command(wxID_CUT, wxCommandEventHandler(DlgTextEditor::OnCut));
    command(wxID_COPY, wxCommandEventHandler(DlgTextEditor::OnCopy));
    command(wxID_PASTE, wxCommandEventHandler(DlgTextEditor::OnPaste));
    command(wxID_UNDO, wxCommandEventHandler(DlgTextEditor::OnUndo));
    update(wxID_UNDO, wxUpdateUIEventHandler(DlgTextEditor::OnUpdateUndo));
    command(wxID_REDO, wxCommandEventHandler(DlgTextEditor::OnRedo));
    update(wxID_REDO, wxUpdateUIEventHandler(DlgTextEditor::OnUpdateRedo));
    command(wxID_FIND, wxCommandEventHandler(DlgTextEditor::OnFind));
    command(ID_FIND_NEXT, wxCommandEventHandler(DlgTextEditor::OnFindNext));
    command(wxID_REPLACE, wxCommandEventHandler(DlgTextEditor::OnReplace));
    command(wxID_CANCEL, wxCommandEventHandler(DlgTextEditor::OnCancel));
}
