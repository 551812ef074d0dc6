#pragma once
// Keeps a document's two views in step. The "XML View" text is the
// document; the "List View" tree is a copy built from it whenever its page
// is shown, edited value by value, and written back into the text when the
// user leaves the page, saves, prints, exports or closes. While the List
// View is shown, the hidden text must not change behind it: commands that
// would edit the text are held back there.
//
// Both owners of the two views (the main window, the nested editor) route
// page changes, double-clicks, commands and their saves through one object
// of this class.
class CMyEditor;
class CMyTreeList;
class wxBookCtrlBase;
class wxMouseEvent;

class ListViewSync
{
public:
    // The notebook shows the text on page 0 and the tree on page 1.
    ListViewSync(wxBookCtrlBase& notebook, CMyEditor& editor, CMyTreeList& tree);

    static constexpr int kXmlPage = 0;
    static constexpr int kListPage = 1;

    bool ListShown() const;

    // The notebook now shows `page`: entering the List View rebuilds the
    // tree from the text; leaving it writes changed values back into the
    // text (the tree's modified flag stays, as the tree is rebuilt on the
    // next visit anyway).
    void PageChanged(int page);

    // Before the text is saved, printed, exported or closed: brings the
    // List View's changes into it when that page is shown. Afterwards the
    // text holds them and the tree counts as unchanged.
    void UpdateText();

    // The text was replaced as a whole (a file opened, a new document):
    // the tree follows it when shown and forgets the old document otherwise.
    void TextReplaced();

    // Whether command `id` may be handed to the editor now. On the List
    // View, commands that change the text (cut, paste, delete, undo, redo,
    // replace) are held back; finding, copying and the view toggles go on.
    bool MayForward(int id) const;

    // A double-click on the tree: edits the value of the row under the
    // pointer when that row is the selected one. The read-only mode of the
    // text covers the List View too. The event is left for the tree to
    // handle as well.
    void DoubleClicked(const wxMouseEvent& event);

private:
    // Writes the tree's document into the text, as one undoable step.
    void WriteBack();
    void RebuildTree();

    wxBookCtrlBase& m_notebook;
    CMyEditor& m_editor;
    CMyTreeList& m_tree;
};
