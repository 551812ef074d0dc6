#pragma once
// The decoded bytes of one binary ("data") value of the List View, with the
// row that shows it and the text node that carries its Base64 text in the
// tree's XML document.
#include <wx/buffer.h>
#include <wx/dynarray.h>
#include <wx/treebase.h>

#include <cstddef>
#include <string>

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

// Appends the text of a data element holding `bytes` whose start tag is
// indented by `indent` spaces: Base64 in lines of 68 characters at that
// indentation, the end tag on a line of its own, as the property-list
// library writes data (nothing for no bytes). A value of megabytes on one
// line kept the XML View busy for seconds laying out that line whenever it
// was shown.
void AppendDataText(std::string& out, const wxMemoryBuffer& bytes, size_t indent);
