/*
 * Builds the text editor dialog: a toolbar above an editor control in a vertical sizer, with the
 * editor set for tab indentation, folding and a line-number margin. Menu and update-UI events are
 * routed by id to the form's virtual handlers, whose defaults let each event pass on. The
 * constructor wires them only after the controls exist, and the destructor unwires the same set
 * through one routine.
 */
#include "DlgTextEditor.h"

#include "CMyTextEditor.h"
#include "EditorToolBar.h"
#include "TavrelIds.h"

#include <wx/sizer.h>
#include <wx/toolbar.h>

DlgTextEditor::DlgTextEditor(wxWindow* parent, wxWindowID id, const wxString& title,
                             const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    // Neither a minimum nor a maximum size is set, so the sizer alone decides the layout.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    m_toolBar = CreateEditorToolBar(this, "Close Text Editor window.(CTRL+Q)");
    sizer->Add(m_toolBar, 0, wxEXPAND, 5);

    m_editor = new CMyTextEditor(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxString());
    m_editor->SetUseTabs(true);
    m_editor->SetTabWidth(4);
    m_editor->SetIndent(4);
    m_editor->SetTabIndents(true);
    m_editor->SetBackSpaceUnIndents(true);
    m_editor->SetViewEOL(false);
    m_editor->SetViewWhiteSpace(false);
    // Width 0 hides the third margin; only the line numbers and the fold symbols take room.
    m_editor->SetMarginWidth(2, 0);
    m_editor->SetIndentationGuides(true);
    m_editor->SetMarginType(1, wxSTC_MARGIN_SYMBOL);
    m_editor->SetMarginMask(1, wxSTC_MASK_FOLDERS);
    m_editor->SetMarginWidth(1, 16);
    // A sensitive margin receives clicks on its fold symbols, so the user can fold and unfold
    // there.
    m_editor->SetMarginSensitive(1, true);
    m_editor->SetProperty("fold", "1");
    m_editor->SetFoldFlags(wxSTC_FOLDFLAG_LINEBEFORE_CONTRACTED |
                           wxSTC_FOLDFLAG_LINEAFTER_CONTRACTED);
    m_editor->SetMarginType(0, wxSTC_MARGIN_NUMBER);
    // The margin fits five digits and one spare character in the line-number style, so numbers up
    // to 99999 show without clipping.
    m_editor->SetMarginWidth(0, m_editor->TextWidth(wxSTC_STYLE_LINENUMBER, "_99999"));
    m_editor->UseBoxFoldMarkersAndSystemSelection();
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
    // Connect and Disconnect take the same arguments, so teardown undoes exactly what setup made.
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

    // The close event carries no id, so it is wired here rather than through the lambdas.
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
