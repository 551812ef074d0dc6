/*
 * Builds the editor form: a toolbar above a notebook whose two pages come from AddDocumentPages,
 * then sets the XML View's editor options and connects every event to the form's virtual handlers.
 * The constructor connects and the destructor disconnects through the one Wire routine, so each
 * connection is undone with the same id, type, handler and sink it was made with.
 */
#include "DlgTavrel.h"

#include "CMyEditor.h"
#include "CMyTreeList.h"
#include "DocumentPages.h"
#include "EditorToolBar.h"
#include "TavrelIds.h"

#include <wx/sizer.h>
#include <wx/toolbar.h>

DlgTavrel::DlgTavrel(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name)
{
    // No minimum or maximum size is imposed.
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    m_toolBar = CreateEditorToolBar(this, "Close Tavrel window.(CTRL+Q)");
    // Proportion 0 keeps the toolbar at its own height; the notebook below, at proportion 1, takes
    // the rest.
    sizer->Add(m_toolBar, 0, wxEXPAND, 5);

    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP,
                                "notebook");
    // The pointers come from the pages just built and belong to their parent windows; the XML View
    // page is the one selected.
    const DocumentPages pages = AddDocumentPages(m_notebook);
    m_xmlPanel = pages.xmlPanel;
    m_editor = pages.editor;
    m_listPanel = pages.listPanel;
    m_treeList = pages.tree;

    // The settings the editor's own styles leave alone: this XML View
    // indents with spaces and selects in the system's colours.
    m_editor->SetUseTabs(false);
    m_editor->SetTabWidth(4);
    m_editor->SetIndent(4);
    m_editor->SetTabIndents(false);
    m_editor->SetBackSpaceUnIndents(false);
    m_editor->SetViewEOL(false);
    m_editor->SetViewWhiteSpace(false);
    m_editor->SetIndentationGuides(false);
    // A width of zero hides all three margins.
    for (int margin : {0, 1, 2})
        m_editor->SetMarginWidth(margin, 0);
    m_editor->UseBoxFoldMarkersAndSystemSelection();

    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 3);
    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);

    // Connected only after every control exists, since Wire links to m_notebook and m_treeList.
    Wire(true);
}

DlgTavrel::~DlgTavrel()
{
    Wire(false);
}

void DlgTavrel::Wire(bool connect)
{
    // Member pointers to virtual handlers dispatch virtually, so an override in a subclass
    // receives the event even though the pointers name DlgTavrel's functions.
    const auto link = [connect](wxEvtHandler* source, int id, wxEventType type,
                                wxObjectEventFunction handler, wxEvtHandler* sink) {
        if (connect)
            source->Connect(id, type, handler, nullptr, sink);
        else
            source->Disconnect(id, type, handler, nullptr, sink);
    };
    const auto command = [&](int id, wxObjectEventFunction handler) {
        link(this, id, wxEVT_MENU, handler, this);
    };
    const auto update = [&](int id, wxObjectEventFunction handler) {
        link(this, id, wxEVT_UPDATE_UI, handler, this);
    };

    // Dynamic connections are searched before the dialog's static event table; as the default
    // handlers Skip, wxDialog's own handling still follows unless an override stops it.
    link(this, wxID_ANY, wxEVT_CLOSE_WINDOW, wxCloseEventHandler(DlgTavrel::OnClose), this);
    command(wxID_SAVE, wxCommandEventHandler(DlgTavrel::OnSave));
    update(wxID_SAVE, wxUpdateUIEventHandler(DlgTavrel::OnUpdateSave));
    command(wxID_SAVEAS, wxCommandEventHandler(DlgTavrel::OnExport));
    command(wxID_CUT, wxCommandEventHandler(DlgTavrel::OnCut));
    update(wxID_CUT, wxUpdateUIEventHandler(DlgTavrel::OnUpdateCut));
    command(wxID_COPY, wxCommandEventHandler(DlgTavrel::OnCopy));
    update(wxID_COPY, wxUpdateUIEventHandler(DlgTavrel::OnUpdateCopy));
    command(wxID_PASTE, wxCommandEventHandler(DlgTavrel::OnPaste));
    update(wxID_PASTE, wxUpdateUIEventHandler(DlgTavrel::OnUpdatePaste));
    command(wxID_UNDO, wxCommandEventHandler(DlgTavrel::OnUndo));
    update(wxID_UNDO, wxUpdateUIEventHandler(DlgTavrel::OnUpdateUndo));
    command(wxID_REDO, wxCommandEventHandler(DlgTavrel::OnRedo));
    update(wxID_REDO, wxUpdateUIEventHandler(DlgTavrel::OnUpdateRedo));
    command(wxID_FIND, wxCommandEventHandler(DlgTavrel::OnFind));
    update(wxID_FIND, wxUpdateUIEventHandler(DlgTavrel::OnUpdateFind));
    command(ID_FIND_NEXT, wxCommandEventHandler(DlgTavrel::OnFindNext));
    update(ID_FIND_NEXT, wxUpdateUIEventHandler(DlgTavrel::OnUpdateFindNext));
    command(wxID_REPLACE, wxCommandEventHandler(DlgTavrel::OnReplace));
    update(wxID_REPLACE, wxUpdateUIEventHandler(DlgTavrel::OnUpdateReplace));
    command(wxID_CANCEL, wxCommandEventHandler(DlgTavrel::OnCancel));
    link(m_notebook, wxID_ANY, wxEVT_NOTEBOOK_PAGE_CHANGED,
         wxNotebookEventHandler(DlgTavrel::OnPageChanged), this);
    // A double click is a mouse event, which does not propagate to the parent, so it is connected
    // on the tree itself with this form as sink.
    link(m_treeList, wxID_ANY, wxEVT_LEFT_DCLICK, wxMouseEventHandler(DlgTavrel::OnTreeDoubleClick),
         this);
}
