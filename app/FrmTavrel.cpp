/*
 * Builds the main window's widgets from the constructor in a fixed order: menus, a two-field
 * status bar, the toolbar, then the notebook, whose pages come from AddDocumentPages. Menus and
 * toolbar are filled from tables of entries, and FillMenu turns each menu row into an item or a
 * separator. Once every widget exists, ConnectEvents wires menu ids, update-UI ids, the close
 * event, the tree's double-click and the notebook's page change to the frame's virtual handlers.
 * The destructor runs the same list with connect false, so each link made is also removed.
 */
#include "FrmTavrel.h"

#include "CMyEditor.h"
#include "CMyTreeList.h"
#include "DocumentPages.h"
#include "Resources.h"
#include "TavrelIds.h"

#include <wx/sizer.h>
#include <wx/treebase.h>

namespace
{
// One row of a menu table. An empty string, not null, means "none": FillMenu tests the first
// character, so every string field must point at valid text.
struct MenuEntry
{
    int id; // wxID_SEPARATOR for a separator
    const char* label;
    const char* accelerator; // "" for none
    const char* help;
    const char* image;       // "" for none
};

// Appends the rows in order, all with one item kind, so check items and plain items need separate
// calls. Example: {wxID_SAVE, "&Save", "CTRL+S", ...} becomes the text "&Save\tCTRL+S"; the tab
// splits label from accelerator.
void FillMenu(wxMenu* menu, std::initializer_list<MenuEntry> entries, wxItemKind kind)
{
    for (const MenuEntry& e : entries) {
        // A separator row ignores its other fields.
        if (e.id == wxID_SEPARATOR) {
            menu->AppendSeparator();
            continue;
        }
        wxString text = e.label;
        if (*e.accelerator)
            text << '\t' << e.accelerator;
        // The item is built first rather than through Append(id, text) so a bitmap can be set on
        // it before it joins the menu.
        auto* item = new wxMenuItem(menu, e.id, text, e.help, kind);
        if (*e.image)
            item->SetBitmap(Resources::LoadImage(e.image));
        menu->Append(item);
    }
}

// Only the id matters; the empty strings keep the row well formed.
constexpr MenuEntry kSeparator{wxID_SEPARATOR, "", "", "", ""};
}

// ConnectEvents must come last: it links m_treeList and m_notebook, which stay null until
// BuildNotebook has run.
FrmTavrel::FrmTavrel(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style, "frame")
{
    // Sets a minimum of 640x480 and no maximum.
    SetSizeHints(wxSize(640, 480), wxDefaultSize);
    BuildMenus();
    // Two fields, with a size grip.
    m_statusBar = CreateStatusBar(2, wxSTB_SIZEGRIP, wxID_ANY, "status_line");
    BuildToolBar();
    BuildNotebook();
    ConnectEvents(true);
}

FrmTavrel::~FrmTavrel()
{
    ConnectEvents(false);
}

void FrmTavrel::BuildMenus()
{
    m_menubar = new wxMenuBar(0);

    m_menuFile = new wxMenu();
    FillMenu(m_menuFile,
             {{wxID_NEW, "&New", "CTRL+N", "Create a new plist document.", "ToolbarA_01.png"},
              {wxID_OPEN, "&Open", "CTRL+O", "Open an existing plist document.",
               "ToolbarA_02.png"},
              {wxID_SAVE, "&Save", "CTRL+S", "Save the active document.", "ToolbarA_03.png"},
              {wxID_SAVEAS, "Save &As", "", "Save the active document with a new name.", ""},
              kSeparator,
              {wxID_PRINT, "&Print", "CTRL+P", "Print the active document.", "ToolbarA_07.png"},
              {wxID_PREVIEW, "Print Preview", "", "Print preview of the active document.", ""},
              {wxID_PRINT_SETUP, "Print Setup", "", "Change the printer and printing options.",
               ""},
              kSeparator},
             wxITEM_NORMAL);
    // The submenu starts with only Clear History.
    m_menuRecentFiles = new wxMenu();
    FillMenu(m_menuRecentFiles,
             {{ID_CLEAR_HISTORY, "Clear History", "", "Clear the recent files list.", ""}},
             wxITEM_NORMAL);
    // FillMenu cannot add submenus, so the File menu is built in two calls around this Append,
    // which places the submenu between the two separators.
    m_menuFile->Append(wxID_ANY, "Recent Files", m_menuRecentFiles, wxString());
    FillMenu(m_menuFile, {kSeparator, {ID_QUIT, "&Quit", "Alt+F4", "Quit the application", ""}},
             wxITEM_NORMAL);

    m_menuEdit = new wxMenu();
    FillMenu(m_menuEdit,
             {{wxID_UNDO, "&Undo", "CTRL+Z", "Undo the last action.", ""},
              {wxID_REDO, "&Redo", "CTRL+SHIFT+Z", "Redo the priviously undone action.", ""},
              kSeparator,
              {wxID_CUT, "Cu&t", "CTRL+X", "Cut the selection and put it on the clipboard.",
               "ToolbarA_04.png"},
              {wxID_COPY, "&Copy", "CTRL+C", "Copy the seleciton and put it on the clipboard.",
               "ToolbarA_05.png"},
              {wxID_PASTE, "&Paste", "CTRL+V", "Insert clipboard contents.", "ToolbarA_06.png"},
              {wxID_DELETE, "&Delete", "DEL", "Delete the selection.", ""},
              kSeparator,
              {wxID_SELECTALL, "&Select All", "CTRL+A", "Select the entire document.", ""},
              kSeparator,
              {wxID_FIND, "&Find", "CTRL+F", "Find the specific text.", ""},
              {ID_FIND_NEXT, "Find &next", "F3", "Repeat find action.", ""},
              {wxID_REPLACE, "&Replace", "CTRL+H", "Replace specific text with different text.",
               ""},
              kSeparator,
              {ID_BOOKMARK_TOGGLE, "Toggle Bookmark", "CTRL+K",
               "Add/Remove a bookmark on current line.", ""},
              {ID_BOOKMARK_NEXT, "Next Bookmark", "F2", "Find next bookmarker.", ""},
              {ID_BOOKMARK_PREV, "Previous Bookmark", "SHIFT+F2", "Find previous bookmarker.",
               ""}},
             wxITEM_NORMAL);

    // Check items: their ticks are kept by the update-UI handlers linked in ConnectEvents.
    m_menuView = new wxMenu();
    FillMenu(m_menuView,
             {{ID_TOGGLE_LINE_NUMBERS, "Show &line numbers", "", "Show/Hide line numbers.", ""},
              {ID_TOGGLE_FOLD_MARGIN, "Show folding", "", "Toggle folding display.", ""},
              {ID_TOGGLE_MARKER_MARGIN, "Show &bookmarks", "", "Show/Hide bookmarks.", ""}},
             wxITEM_CHECK);
    // The separator goes between the two check groups, each of which needs its own FillMenu call.
    m_menuView->AppendSeparator();
    FillMenu(m_menuView,
             {{ID_TOGGLE_OVERTYPE, "&Overwrite mode", "INS", "Toggle overwrite mode.", ""},
              {ID_TOGGLE_WRAP, "&Wrap mode", "", "Toggle wrap mode.", ""},
              {ID_TOGGLE_READONLY, "Read only mode", "", "Toggle read only mode.", ""}},
             wxITEM_CHECK);

    m_menuHelp = new wxMenu();
    FillMenu(m_menuHelp, {{wxID_ABOUT, "&About", "F1", "Show info about this application", ""}},
             wxITEM_NORMAL);

    // The order of these calls is the order on the bar; SetMenuBar hands the bar to the frame.
    m_menubar->Append(m_menuFile, "&File");
    m_menubar->Append(m_menuEdit, "&Edit");
    m_menubar->Append(m_menuView, "&View");
    m_menubar->Append(m_menuHelp, "&Help");
    SetMenuBar(m_menubar);
}

// Tools reuse the menu ids, so a toolbar click reaches the same wxEVT_MENU handler as the menu
// item. Every non-separator row must name an image, because it is loaded unconditionally.
void FrmTavrel::BuildToolBar()
{
    m_toolBar = CreateToolBar(wxTB_HORIZONTAL, wxID_ANY, "toolbar");
    const struct
    {
        int id;
        const char* label;
        const char* help;
        const char* image;
    } tools[] = {
        {wxID_NEW, "New", "Create a new plist document.", "ToolbarA_01.png"},
        {wxID_OPEN, "Open", "Open an existing plist document.", "ToolbarA_02.png"},
        {wxID_SAVE, "Save", "Save the active document.", "ToolbarA_03.png"},
        {wxID_SEPARATOR, "", "", ""},
        {wxID_CUT, "tool", "Cut the selection and put it on the clipboard.", "ToolbarA_04.png"},
        {wxID_COPY, "tool", "Copy the seleciton and put it on the clipboard.", "ToolbarA_05.png"},
        {wxID_PASTE, "tool", "Insert clipboard contents.", "ToolbarA_06.png"},
        {wxID_SEPARATOR, "", "", ""},
        {wxID_PRINT, "tool", "Print the active document.", "ToolbarA_07.png"},
        {wxID_SEPARATOR, "", "", ""},
        {wxID_ABOUT, "tool", "Show info about this application", "ToolbarA_08.png"},
    };
    for (const auto& t : tools) {
        // Separator rows only add a gap.
        if (t.id == wxID_SEPARATOR)
            m_toolBar->AddSeparator();
        else
            m_toolBar->AddTool(t.id, t.label, Resources::LoadImage(t.image), wxNullBitmap,
                               wxITEM_NORMAL, t.help, t.help, nullptr);
    }
    // Without Realize the added tools are not shown.
    m_toolBar->Realize();
}

void FrmTavrel::BuildNotebook()
{
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP,
                                "notebook");

    // The page widgets are created elsewhere; only the pointers returned are kept here, for the
    // handlers to use.
    const DocumentPages pages = AddDocumentPages(m_notebook);
    m_xmlPanel = pages.xmlPanel;
    m_editor = pages.editor;
    m_listPanel = pages.listPanel;
    m_treeList = pages.tree;

    // Proportion 1 with wxEXPAND makes the notebook fill the frame, with a 3-pixel border.
    frameSizer->Add(m_notebook, 1, wxEXPAND | wxALL, 3);
    SetSizer(frameSizer);
    Layout();
}

void FrmTavrel::ConnectEvents(bool connect)
{
    // One lambda either connects or disconnects. Disconnect only finds a link whose id, type,
    // function and sink all match, so sharing the call list keeps the two passes in step.
    auto link = [connect](wxEvtHandler* source, int id, wxEventType type,
                          wxObjectEventFunction function, wxEvtHandler* sink) {
        if (connect)
            source->Connect(id, type, function, nullptr, sink);
        else
            source->Disconnect(id, type, function, nullptr, sink);
    };
    // For menu commands whose source and sink are both the frame.
    auto menu = [&](int id, wxObjectEventFunction function) {
        link(this, id, wxEVT_MENU, function, this);
    };
    // Update-UI events ask, before a menu is shown, whether an item should be enabled or checked.
    auto update = [&](int id, wxObjectEventFunction function) {
        link(this, id, wxEVT_UPDATE_UI, function, this);
    };

    // The close event is not tied to an id, so wxID_ANY is used.
    link(this, wxID_ANY, wxEVT_CLOSE_WINDOW, wxCloseEventHandler(FrmTavrel::OnClose), this);
    menu(wxID_NEW, wxCommandEventHandler(FrmTavrel::OnNew));
    menu(wxID_OPEN, wxCommandEventHandler(FrmTavrel::OnOpen));
    menu(wxID_SAVE, wxCommandEventHandler(FrmTavrel::OnSave));
    menu(wxID_SAVEAS, wxCommandEventHandler(FrmTavrel::OnSaveAs));
    menu(wxID_PRINT, wxCommandEventHandler(FrmTavrel::OnPrint));
    menu(wxID_PREVIEW, wxCommandEventHandler(FrmTavrel::OnPrintPreview));
    menu(wxID_PRINT_SETUP, wxCommandEventHandler(FrmTavrel::OnPrintSetup));
    menu(ID_QUIT, wxCommandEventHandler(FrmTavrel::OnQuit));
    menu(wxID_UNDO, wxCommandEventHandler(FrmTavrel::OnUndo));
    update(wxID_UNDO, wxUpdateUIEventHandler(FrmTavrel::OnUpdateUndo));
    menu(wxID_REDO, wxCommandEventHandler(FrmTavrel::OnRedo));
    update(wxID_REDO, wxUpdateUIEventHandler(FrmTavrel::OnUpdateRedo));
    menu(wxID_CUT, wxCommandEventHandler(FrmTavrel::OnCut));
    menu(wxID_COPY, wxCommandEventHandler(FrmTavrel::OnCopy));
    menu(wxID_PASTE, wxCommandEventHandler(FrmTavrel::OnPaste));
    menu(wxID_DELETE, wxCommandEventHandler(FrmTavrel::OnDelete));
    menu(wxID_SELECTALL, wxCommandEventHandler(FrmTavrel::OnSelectAll));
    menu(wxID_FIND, wxCommandEventHandler(FrmTavrel::OnFind));
    menu(ID_FIND_NEXT, wxCommandEventHandler(FrmTavrel::OnFindNext));
    menu(wxID_REPLACE, wxCommandEventHandler(FrmTavrel::OnReplace));
    menu(ID_BOOKMARK_TOGGLE, wxCommandEventHandler(FrmTavrel::OnToggleBookmark));
    menu(ID_BOOKMARK_NEXT, wxCommandEventHandler(FrmTavrel::OnNextBookmark));
    menu(ID_BOOKMARK_PREV, wxCommandEventHandler(FrmTavrel::OnPrevBookmark));
    menu(ID_TOGGLE_LINE_NUMBERS, wxCommandEventHandler(FrmTavrel::OnToggleLineNumbers));
    update(ID_TOGGLE_LINE_NUMBERS, wxUpdateUIEventHandler(FrmTavrel::OnUpdateLineNumbers));
    menu(ID_TOGGLE_FOLD_MARGIN, wxCommandEventHandler(FrmTavrel::OnToggleFolding));
    update(ID_TOGGLE_FOLD_MARGIN, wxUpdateUIEventHandler(FrmTavrel::OnUpdateFolding));
    menu(ID_TOGGLE_MARKER_MARGIN, wxCommandEventHandler(FrmTavrel::OnToggleBookmarkMargin));
    update(ID_TOGGLE_MARKER_MARGIN, wxUpdateUIEventHandler(FrmTavrel::OnUpdateBookmarkMargin));
    menu(ID_TOGGLE_OVERTYPE, wxCommandEventHandler(FrmTavrel::OnToggleOvertype));
    update(ID_TOGGLE_OVERTYPE, wxUpdateUIEventHandler(FrmTavrel::OnUpdateOvertype));
    menu(ID_TOGGLE_WRAP, wxCommandEventHandler(FrmTavrel::OnToggleWrap));
    update(ID_TOGGLE_WRAP, wxUpdateUIEventHandler(FrmTavrel::OnUpdateWrap));
    menu(ID_TOGGLE_READONLY, wxCommandEventHandler(FrmTavrel::OnToggleReadOnly));
    update(ID_TOGGLE_READONLY, wxUpdateUIEventHandler(FrmTavrel::OnUpdateReadOnly));
    menu(wxID_ABOUT, wxCommandEventHandler(FrmTavrel::OnAbout));
    // Mouse events do not travel up to parent windows, so the double-click must be connected on
    // the tree control itself.
    link(m_treeList, wxID_ANY, wxEVT_LEFT_DCLICK, wxMouseEventHandler(FrmTavrel::OnTreeDoubleClick),
         this);
    // The page change is connected on the notebook, its source.
    link(m_notebook, wxID_ANY, wxEVT_NOTEBOOK_PAGE_CHANGED,
         wxNotebookEventHandler(FrmTavrel::OnPageChanged), this);
    menu(ID_CLEAR_HISTORY, wxCommandEventHandler(FrmTavrel::OnClearHistory));
}
