/*
 * Keeps the controls as protected pointers that a subclass uses directly, with getters for other
 * code; they are null until the constructor fills them, and the windows they point to belong to
 * their wx parents, not to this class.
 */
#pragma once
// Form of the nested property-list editor: the toolbar and a notebook with
// the "XML View" editor and the "List View" tree. Each event goes to a
// virtual handler whose default lets it pass on; TavrelDialog gives them
// behaviour.
#include <wx/dialog.h>
#include <wx/notebook.h>

// Forward declarations suffice, since this header only holds pointers to these.
class CMyEditor;
class CMyTreeList;
class wxPanel;
class wxToolBar;

class DlgTavrel : public wxDialog
{
public:
    DlgTavrel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxString& title = wxEmptyString,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxDEFAULT_DIALOG_STYLE, const wxString& name = "dialog");
    // Removes the connections before the wxDialog base destroys the child windows.
    ~DlgTavrel() override;

    // Non-owning: the toolbar and the notebook's pages are child windows destroyed with the
    // dialog.
    wxToolBar* GetToolBar() const { return m_toolBar; }
    wxNotebook* GetNotebook() const { return m_notebook; }
    CMyEditor* GetEditor() const { return m_editor; }
    CMyTreeList* GetTreeList() const { return m_treeList; }

protected:
    wxToolBar* m_toolBar = nullptr;
    wxNotebook* m_notebook = nullptr;
    // The notebook pages that hold the editor and the tree, each control filling its page.
    wxPanel* m_xmlPanel = nullptr;
    CMyEditor* m_editor = nullptr;
    wxPanel* m_listPanel = nullptr;
    CMyTreeList* m_treeList = nullptr;

    // These are the handlers Wire connects; an override that does not call Skip ends the event's
    // processing there.
    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnSave(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateSave(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnExport(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCut(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateCut(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnCopy(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateCopy(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnPaste(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdatePaste(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnUndo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateUndo(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnRedo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateRedo(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnFind(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateFind(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnFindNext(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateFindNext(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnReplace(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateReplace(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnCancel(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPageChanged(wxNotebookEvent& event) { event.Skip(); }
    // Reaches only double clicks on the tree itself, as Wire connects it on m_treeList.
    virtual void OnTreeDoubleClick(wxMouseEvent& event) { event.Skip(); }

private:
    // Connects (or, with `connect` false, disconnects) the form's events.
    void Wire(bool connect);
};
