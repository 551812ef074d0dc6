#pragma once
// The "List View": a property-list document shown as rows of key, type and
// value on the tree-list control. The tree holds its own XML document built
// from the "XML View" text; single values are changed through dialogs right
// in that document, and the owner writes it back into the text (see
// ListViewSync, which does this for both owners).
#include "CEditorBase.h"
#include "CMyTreeData.h"
#include "KeptValues.h"
#include "xxTreeListCtrl.h"

#include <wx/fdrepdlg.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class CMyTreeList : public xxTreeListCtrl
{
public:
    // The owners pass style 0x2009: buttons, lines at the root, full-row
    // highlight, the root row shown.
    CMyTreeList(wxWindow* parent, wxWindowID id = wxID_ANY,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_FULL_ROW_HIGHLIGHT);
    ~CMyTreeList() override;

    // Rebuilds everything from XML text (UTF-8) and clears m_modified. Text
    // that is empty, does not parse or nests too deeply leaves the tree
    // empty and without a document, so nothing stale can be written back.
    void LoadXml(wxInputStream& stream);
    void LoadXml(const char* text, size_t length);
    // The document as XML text (UTF-8), as the owner writes it back.
    std::string DocumentText() const;
    // What is known of each value element of the text the tree was built
    // from (which value read it is: CMyEditor::ElementOrigins); set aside
    // unless there is one for each element of the document.
    void SetOrigins(KeptValues::Origins origins);
    // The same for each value element of DocumentText(), in order: a value
    // changed here is saved as written. Empty when nothing is known.
    KeptValues::Origins Origins() const;
    // Empties the tree and forgets its document and changes.
    void Clear();

    // Asks for a new value of the selected row in the dialog of its type and
    // stores an accepted one in the document and the row.
    void EditSelectedValue();
    // Hands a binary value to the side editor its content calls for,
    // through a temporary file named after `key`, and takes the bytes back
    // into the record and the document when the editor changed the file.
    void EditData(CMyTreeData& record, const wxString& key);
    // The whole file at `path` as Base64 text; empty when it cannot be read.
    static wxString FileToBase64(const wxString& path);

    // Makes the launcher EditData hands values to (the side-editor launcher
    // by default; tests put a stand-in editor here).
    using LauncherFactory = std::function<std::unique_ptr<CEditorBase>()>;
    void SetLauncherFactory(LauncherFactory factory);

    // The first text or CDATA child of an element, or null.
    static wxXmlNode* GetTextNode(const wxXmlNode* element);
    // The node a value row edits: the text node of a string, real, integer
    // or date (the element itself while it has no text), the element of a
    // boolean; null for containers and binary values.
    wxXmlNode* GetItemNode(const wxTreeItemId& item) const;
    // The record of a binary value's row, or null.
    CMyTreeData* FindData(const wxTreeItemId& item);

    // The row search. Find opens a modeless "Find" dialog (text and match
    // case); each request selects the next row after the selected one, in
    // pre-order over the whole tree and wrapping round, whose key, type and
    // value joined contain the text. FindNext repeats the last request, or
    // opens the dialog when there was none.
    void Find();
    void FindNext();
    // Searches from the selected row; shows, selects and makes current the
    // row found. False when there is none (or nothing to search for).
    bool DoFindNext();
    // The first matching row after `start` in the search order (from the root
    // row when `start` is invalid), never `start` itself; invalid when none.
    wxTreeItemId FindItem(const wxTreeItemId& start, const wxString& text, int flags) const;
    static constexpr int FIND_IGNORE_CASE = 0x20;
    wxFindReplaceDialog* FindDialog() const { return m_findDialog; }

    // Counts the rebuilds: rows, nodes and records taken before a modal
    // dialog are stale when it changed meanwhile.
    unsigned GetGeneration() const { return m_generation; }

    // The document shown. Its owner writes it back through ListViewSync.
    wxXmlDocument m_doc;
    // One record per binary value, in the order of their rows.
    CMyTreeDataArray m_dataArray;
    // A value was changed here since the last rebuild.
    bool m_modified = false;

private:
    // The item data of a value row: which node of m_doc it edits.
    struct NodeRef : wxTreeItemData
    {
        explicit NodeRef(wxXmlNode* n) : node(n) {}
        wxXmlNode* node;
    };

    // Reads the text into m_doc, keeping white space only inside value
    // elements; false (and m_doc empty) when that fails.
    bool LoadDocument(const char* text, size_t length);
    // Adds the rows of `first` and its following siblings under `parent`,
    // and of all their descendants; iterative, whatever the depth.
    void AddNodes(const wxTreeItemId& parent, wxXmlNode* first);
    // A new row under `parent`, or the root row "Root" when `parent` is
    // invalid and `rootFallback` is set.
    wxTreeItemId AddRow(const wxTreeItemId& parent, const wxString& key, bool rootFallback,
                        const wxString& type);
    // Fills in the value of a string, real, integer, date or data row.
    void FillValue(const wxTreeItemId& row, wxXmlNode* element);
    void SetNode(const wxTreeItemId& row, wxXmlNode* node);

    // Value editing by type; `row`, `node` and `value` as read before.
    void EditBoolean(const wxTreeItemId& row, wxXmlNode* node, const wxString& key,
                     const wxString& value);
    void EditText(const wxTreeItemId& row, wxXmlNode* node, const wxString& key,
                  const wxString& type, const wxString& value);
    void EditDate(const wxTreeItemId& row, wxXmlNode* node, const wxString& key,
                  const wxString& value);
    // Asks for text in the toolkit's entry dialog; false when cancelled or
    // when the tree was rebuilt meanwhile.
    bool AskText(const wxString& key, const wxString& value, size_t maxLength, wxString* typed);
    // Stores a new value and shows it in the row.
    void Store(const wxTreeItemId& row, wxXmlNode* node, const wxString& stored,
               const wxString& shown);
    // The value element `node` is, or holds as its text, was changed here.
    void MarkChanged(const wxXmlNode* node);

    // Requests of the find dialog.
    void OnFindDialogFind(wxFindDialogEvent& event);
    void OnFindDialogNext(wxFindDialogEvent& event);
    void OnFindDialogClose(wxFindDialogEvent& event);
    void ShowNotFound() const;

    std::deque<NodeRef> m_nodeRefs;
    // The text nodes of m_doc whose Base64 text is not in the node but
    // written from these bytes, in lines (a long data value as it was
    // read, or one a side editor changed); the records share the bytes.
    std::unordered_map<const wxXmlNode*, wxMemoryBuffer> m_dataTexts;
    LauncherFactory m_launcherFactory;
    unsigned m_generation = 0;
    // What is known of each value element of m_doc, in document order, and
    // the elements changed here since it was read.
    KeptValues::Origins m_origins;
    std::unordered_set<const wxXmlNode*> m_changed;

    wxFindReplaceDialog* m_findDialog = nullptr;
    wxFindReplaceData m_findData;
    wxString m_findText;
    int m_findFlags = 0;

    wxDECLARE_EVENT_TABLE();
};
