/*
 * Declares the main frame, whose constructor builds all widgets and links them to event handlers.
 * Each handler is a virtual no-op that calls Skip, so a subclass overrides only what it needs and
 * unhandled events continue to default processing. The widget pointers are protected so a subclass
 * can reach them. The destructor only disconnects events: the widgets themselves belong to their
 * wx parent windows.
 */
#pragma once
// The form of the main window: menus, status bar, toolbar and the notebook
// with the "XML View" and "List View" pages. Every command goes to a virtual
// handler that only passes the event on; TavrelFrame gives them behaviour.
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

// Forward declarations are enough, since only pointers to these types are held.
class CMyEditor;
class CMyTreeList;

class FrmTavrel : public wxFrame
{
public:
    // The handlers are linked through pointers to virtual members, so later events reach a
    // subclass's overrides.
    FrmTavrel(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
              const wxSize& size, long style);
    ~FrmTavrel() override;

protected:
    // Each pointer stays null until the constructor's build steps set it. The last four come from
    // the notebook pages.
    wxMenuBar* m_menubar = nullptr;
    wxMenu* m_menuFile = nullptr;
    wxMenu* m_menuEdit = nullptr;
    wxMenu* m_menuView = nullptr;
    wxMenu* m_menuHelp = nullptr;
    wxMenu* m_menuRecentFiles = nullptr;
    wxStatusBar* m_statusBar = nullptr;
    wxToolBar* m_toolBar = nullptr;
    wxNotebook* m_notebook = nullptr;
    wxPanel* m_xmlPanel = nullptr;
    CMyEditor* m_editor = nullptr;
    wxPanel* m_listPanel = nullptr;
    CMyTreeList* m_treeList = nullptr;

    // Skipping a close event leaves the default handling to run, which destroys the frame.
    virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnNew(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOpen(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSave(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSaveAs(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPrint(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPrintPreview(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPrintSetup(wxCommandEvent& event) { event.Skip(); }
    virtual void OnQuit(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUndo(wxCommandEvent& event) { event.Skip(); }
    // Skipping update-UI events leaves the item's enabled and checked state as it is.
    virtual void OnUpdateUndo(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnRedo(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateRedo(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnCut(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCopy(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPaste(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDelete(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSelectAll(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFind(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFindNext(wxCommandEvent& event) { event.Skip(); }
    virtual void OnReplace(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToggleBookmark(wxCommandEvent& event) { event.Skip(); }
    virtual void OnNextBookmark(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPrevBookmark(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToggleLineNumbers(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateLineNumbers(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnToggleFolding(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateFolding(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnToggleBookmarkMargin(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateBookmarkMargin(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnToggleOvertype(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateOvertype(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnToggleWrap(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateWrap(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnToggleReadOnly(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpdateReadOnly(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnAbout(wxCommandEvent& event) { event.Skip(); }
    // Skipping lets the tree control still handle its own double-click.
    virtual void OnTreeDoubleClick(wxMouseEvent& event) { event.Skip(); }
    virtual void OnPageChanged(wxNotebookEvent& event) { event.Skip(); }
    virtual void OnClearHistory(wxCommandEvent& event) { event.Skip(); }

private:
    // Called once each, in this order, from the constructor.
    void BuildMenus();
    void BuildToolBar();
    void BuildNotebook();
    // Connects (or, in the destructor, disconnects) every handler.
    void ConnectEvents(bool connect);
};
