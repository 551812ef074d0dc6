#include "CMyTreeList.h"

#include <wx/log.h>

CMyTreeList::CMyTreeList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long)
    : wxListCtrl(parent, id, pos, size, wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator,
                 "x-treelistctrl")
{
}

CMyTreeList::~CMyTreeList() = default;

void CMyTreeList::AddColumn(const wxString& text, int width, int alignment, int, bool, bool)
{
    AppendColumn(text, static_cast<wxListColumnFormat>(alignment), width);
}

void CMyTreeList::EditSelectedValue()
{
}

void CMyTreeList::LoadXml(wxInputStream& stream)
{
    DeleteAllItems();
    m_modified = false;
    if (stream.GetLength() == 0)
        return;
    {
        wxXmlDocument doc;
        wxLogNull quiet;
        if (doc.Load(stream, "UTF-8", 0))
            m_doc = doc;
    }
    if (m_doc.GetRoot())
        AddNodes(m_doc.GetRoot(), 0, wxString());
}

void CMyTreeList::AddNodes(const wxXmlNode* node, int depth, const wxString& key)
{
    const wxString name = node->GetName();
    if (name == "plist") {
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                AddNodes(child, depth, wxString());
        return;
    }
    const bool container = name == "dict" || name == "array";
    const bool boolean = name == "true" || name == "false";
    const long row = InsertItem(GetItemCount(),
                                wxString(' ', 4 * depth) + (depth == 0 ? wxString("Root") : key));
    SetItem(row, 1, boolean ? wxString("boolean") : name);
    if (!container)
        SetItem(row, 2, boolean ? name : name == "data" ? wxString("...") : node->GetNodeContent());
    if (!container)
        return;
    wxString childKey;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "key") {
            childKey = child->GetNodeContent();
            continue;
        }
        AddNodes(child, depth + 1, childKey);
        childKey.clear();
    }
}
