#pragma once
// The two pages every document window shows in its notebook: the "XML View"
// editor, which holds the document, and the "List View" tree built from it.
class CMyEditor;
class CMyTreeList;
class wxNotebook;
class wxPanel;

struct DocumentPages
{
    wxPanel* xmlPanel = nullptr;
    CMyEditor* editor = nullptr;
    wxPanel* listPanel = nullptr;
    CMyTreeList* tree = nullptr;
};

// Adds "XML View" (selected) with a new editor and "List View" with a new
// tree of the columns Key, Type and Value to `notebook`.
DocumentPages AddDocumentPages(wxNotebook* notebook);
