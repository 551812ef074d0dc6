#pragma once
// The decoded bytes of one binary ("data") value of the List View, with the
// row that shows it and the text node that carries its Base64 text in the
// tree's XML document.
#include <wx/buffer.h>
#include <wx/dynarray.h>
#include <wx/treebase.h>

class wxXmlNode;

class CMyTreeData : public wxTreeItemData
{
public:
    CMyTreeData();

    // Fills m_data from Base64 text (white space skipped). A text that
    // decodes to nothing says "Error Decode!" with the text where it failed,
    // and leaves the buffer empty. An empty text changes nothing.
    void DecodeBase64(const wxString& text);

    // The text node inside the value's "data" element; owned by the document.
    wxXmlNode* m_node = nullptr;
    // The decoded bytes. Copies of a record share them.
    wxMemoryBuffer m_data;
};

WX_DECLARE_OBJARRAY(CMyTreeData, CMyTreeDataArray);
