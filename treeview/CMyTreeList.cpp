#include "CMyTreeList.h"

#include "Base64.h"
#include "CPlistXml.h"
#include "PlistDepth.h"
#include "UserMessage.h"
#include "ValueText.h"
#include "XmlLoad.h"
#include "XmlWrite.h"

#include <wx/intl.h>

#include <vector>

// Element names are compared as wide literals: a narrow one would be
// converted anew for every comparison, for every node.
namespace
{
bool IsScalar(const wxString& name)
{
    return name == wxS("string") || name == wxS("real") || name == wxS("integer") ||
           name == wxS("date") || name == wxS("data");
}

bool IsBoolean(const wxString& name)
{
    return name == wxS("true") || name == wxS("false");
}

// Gives every key and scalar value element exactly one text node, holding
// its whole value: the text and CDATA pieces joined, comments left out. A
// row edits that node, and the toolkit writes such an element back as the
// property-list library reads it. Left as parsed, a value in pieces would
// show and be edited only in its first piece, comments and CDATA would be
// written on lines of their own (indentation inside the value), and an empty
// key would be written "<key/>", which the library refuses.
void SettleValueElements(wxXmlNode* root)
{
    wxXmlNode* node = root;
    while (node) {
        const bool value = node->GetType() == wxXML_ELEMENT_NODE &&
                           (node->GetName() == wxS("key") || IsScalar(node->GetName()));
        if (value) {
            wxXmlNode* first = node->GetChildren();
            const bool settled = first && first->GetType() == wxXML_TEXT_NODE && !first->GetNext();
            if (!settled) {
                wxString text;
                while (wxXmlNode* child = node->GetChildren()) {
                    if (child->GetType() == wxXML_TEXT_NODE ||
                        child->GetType() == wxXML_CDATA_SECTION_NODE)
                        text += child->GetContent();
                    node->RemoveChild(child);
                    delete child;
                }
                node->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), text));
            }
        }
        // A value's own text is not visited.
        node = NextInDocumentOrder(node, root, !value);
    }
}

bool IsContainer(const wxString& name)
{
    return name == wxS("dict") || name == wxS("array");
}

// Calls `visit` for each value element under `top`, in document order: the
// elements the XML View's text has (XmlValueElements), wherever they are.
template <typename Visit>
void ForEachValueElement(const wxXmlNode* top, Visit visit)
{
    const wxXmlNode* node = top;
    while (node) {
        if (node->GetType() == wxXML_ELEMENT_NODE &&
            (IsContainer(node->GetName()) || IsScalar(node->GetName()) || IsBoolean(node->GetName())))
            visit(node);
        node = NextInDocumentOrder(node, top);
    }
}
}

CMyTreeList::CMyTreeList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style)
    : xxTreeListCtrl(parent, id, pos, size, style, wxDefaultValidator, "x-treelistctrl")
{
}

CMyTreeList::~CMyTreeList()
{
    // The rows point into the node records; they go first.
    DeleteRoot();
}

wxXmlNode* CMyTreeList::GetTextNode(const wxXmlNode* element)
{
    for (wxXmlNode* child = element ? element->GetChildren() : nullptr; child;
         child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child;
    return nullptr;
}

wxXmlNode* CMyTreeList::GetItemNode(const wxTreeItemId& item) const
{
    const auto* ref = dynamic_cast<const NodeRef*>(item.IsOk() ? GetItemData(item) : nullptr);
    return ref ? ref->node : nullptr;
}

CMyTreeData* CMyTreeList::FindData(const wxTreeItemId& item)
{
    for (size_t i = 0; i < m_dataArray.GetCount(); ++i)
        if (m_dataArray[i].GetId() == item)
            return &m_dataArray[i];
    return nullptr;
}

void CMyTreeList::Clear()
{
    ++m_generation;
    DeleteRoot();
    m_nodeRefs.clear();
    m_dataArray.Clear();
    m_dataTexts.clear();
    m_modified = false;
    m_origins.clear();
    m_changed.clear();
    m_doc = wxXmlDocument();
}

void CMyTreeList::SetOrigins(KeptValues::Origins origins)
{
    std::size_t elements = 0;
    ForEachValueElement(m_doc.GetDocumentNode(), [&](const wxXmlNode*) { ++elements; });
    m_origins.clear();
    if (elements == origins.size())
        m_origins = std::move(origins);
}

KeptValues::Origins CMyTreeList::Origins() const
{
    if (m_origins.empty())
        return m_origins;
    KeptValues::Origins origins = m_origins;
    std::size_t at = 0;
    ForEachValueElement(m_doc.GetDocumentNode(), [&](const wxXmlNode* element) {
        if (at < origins.size() && m_changed.count(element))
            origins[at].state = KeptValues::Origin::State::Written;
        ++at;
    });
    return origins;
}

void CMyTreeList::MarkChanged(const wxXmlNode* node)
{
    if (node && node->GetType() != wxXML_ELEMENT_NODE)
        node = node->GetParent();
    if (node)
        m_changed.insert(node);
}

void CMyTreeList::LoadXml(wxInputStream& stream)
{
    const wxFileOffset length = stream.GetLength();
    std::vector<char> bytes(length > 0 ? static_cast<size_t>(length) : 0);
    if (!bytes.empty()) {
        stream.Read(bytes.data(), bytes.size());
        bytes.resize(stream.LastRead());
    }
    LoadXml(bytes.data(), bytes.size());
}

void CMyTreeList::LoadXml(const char* text, size_t length)
{
    Clear();
    if (length == 0 || !LoadDocument(text, length))
        return;
    if (m_doc.GetRoot())
        AddNodes(wxTreeItemId(), m_doc.GetRoot());
    if (GetRootItem().IsOk())
        Expand(GetRootItem());
}

std::string CMyTreeList::DocumentText() const
{
    XmlWriteOptions options;
    const int step = options.indentStep;
    if (!m_dataTexts.empty())
        options.textOf = [this, step](const wxXmlNode* node, std::string& out) {
            const auto found = m_dataTexts.find(node);
            if (found == m_dataTexts.end())
                return false;
            // The data element's indentation: a step per element around it.
            size_t depth = 0;
            for (const wxXmlNode* p = node->GetParent()->GetParent();
                 p && p->GetType() != wxXML_DOCUMENT_NODE; p = p->GetParent())
                ++depth;
            AppendDataText(out, found->second, depth * static_cast<size_t>(step));
            return true;
        };
    return WriteXmlText(m_doc, options);
}

bool CMyTreeList::LoadDocument(const char* text, size_t length)
{
    // A long data value is kept as its bytes alone, when they are written
    // back as the same Base64 characters; any other text goes into its node.
    const auto take = [this](wxXmlNode* node, const std::string& base64) {
        if (node->GetParent()->GetName() != wxS("data"))
            return false;
        // Only a data value of the document: one inside a key or another
        // value is merged into that element's text, and its node deleted.
        for (const wxXmlNode* up = node->GetParent()->GetParent(); up; up = up->GetParent())
            if (up->GetType() == wxXML_ELEMENT_NODE && up->GetName() != wxS("array") &&
                up->GetName() != wxS("dict") && up->GetName() != wxS("plist"))
                return false;
        wxMemoryBuffer bytes =
            Base64DecodeToBuffer(base64.data(), base64.size(), BASE64_DECODE_SKIP_WS);
        if (bytes.GetDataLen() == 0 ||
            !Base64Spells(bytes.GetData(), bytes.GetDataLen(), base64.data(), base64.size()))
            return false;
        m_dataTexts[node] = bytes;
        return true;
    };
    switch (LoadXmlText(m_doc, text, length, kSetAsideFrom, take)) {
    case XmlLoadResult::Loaded:
        SettleValueElements(m_doc.GetRoot());
        return true;
    case XmlLoadResult::TooDeep:
        UserMessage::Show(InvalidPlistMessage(PlistDepth::TooDeep()));
        return false;
    case XmlLoadResult::Refused:
        break;
    }
    return false;
}

wxTreeItemId CMyTreeList::AddRow(const wxTreeItemId& parent, const wxString& key,
                                 bool rootFallback, const wxString& type)
{
    wxTreeItemId row;
    if (parent.IsOk())
        row = AppendItem(parent, key);
    else if (rootFallback)
        row = AddRoot(wxS("Root"));
    if (row.IsOk())
        SetItemText(row, 1, type);
    return row;
}

void CMyTreeList::SetNode(const wxTreeItemId& row, wxXmlNode* node)
{
    m_nodeRefs.emplace_back(node);
    SetItemData(row, &m_nodeRefs.back());
}

void CMyTreeList::FillValue(const wxTreeItemId& row, wxXmlNode* element)
{
    if (!row.IsOk())
        return;
    wxXmlNode* textNode = GetTextNode(element);
    const wxString& name = element->GetName();
    const auto kept = textNode ? m_dataTexts.find(textNode) : m_dataTexts.end();
    if (kept != m_dataTexts.end()) {
        SetItemText(row, 2, wxS("..."));
        CMyTreeData record;
        record.m_data = kept->second;
        record.m_node = textNode;
        record.SetId(row);
        m_dataArray.Add(record);
        return;
    }
    static const wxString kNoText;
    const wxString& text = textNode ? textNode->GetContent() : kNoText;
    if (text.empty()) {
        // Without text the row edits the element, which then gets one.
        if (name != wxS("data"))
            SetNode(row, textNode ? textNode : element);
        return;
    }
    if (name == wxS("data")) {
        SetItemText(row, 2, wxS("..."));
        CMyTreeData record;
        record.DecodeBase64(text);
        record.m_node = textNode;
        record.SetId(row);
        m_dataArray.Add(record);
        return;
    }
    if (name == wxS("date")) {
        wxString shown = text;
        ValueText::UtcToLocal(text, &shown);
        SetItemText(row, 2, shown);
    } else {
        SetItemText(row, 2, text);
    }
    SetNode(row, textNode);
}

void CMyTreeList::AddNodes(const wxTreeItemId& parent, wxXmlNode* first)
{
    // One run per sibling list: the row its members go under, and the row
    // added last in it, under which the children of a node that added no
    // row of its own go.
    struct Run
    {
        wxTreeItemId parent;
        wxTreeItemId current;
        wxXmlNode* next;
    };
    std::vector<Run> runs{{parent, parent, first}};
    while (!runs.empty()) {
        Run& run = runs.back();
        wxXmlNode* node = run.next;
        if (!node) {
            runs.pop_back();
            continue;
        }
        const wxTreeItemId under = run.parent;
        wxTreeItemId added;
        wxString unknown;
        const wxString name = node->GetType() == wxXML_ELEMENT_NODE ? node->GetName() : wxString();
        if (name.empty() || name == wxS("plist")) {
        } else if (IsContainer(name)) {
            added = AddRow(under, wxString(), true, name);
        } else if (IsScalar(name)) {
            added = AddRow(under, wxString(), true, name);
            FillValue(added, node);
        } else if (IsBoolean(name)) {
            added = AddRow(under, wxString(), true, wxS("boolean"));
            if (added.IsOk()) {
                SetItemText(added, 2, name);
                SetNode(added, node);
            }
        } else if (name == wxS("key")) {
            const wxString key = node->GetNodeContent();
            if (!key.empty()) {
                wxXmlNode* value = node->GetNext();
                if (!value) {
                    runs.pop_back();
                    continue;
                }
                node = value;
                const wxString valueName =
                    value->GetType() == wxXML_ELEMENT_NODE ? value->GetName() : wxString();
                if (valueName.empty()) {
                } else if (IsScalar(valueName)) {
                    added = AddRow(under, key, false, valueName);
                    FillValue(added, value);
                } else if (IsBoolean(valueName)) {
                    added = AddRow(under, key, false, wxS("boolean"));
                    if (added.IsOk()) {
                        SetItemText(added, 2, valueName);
                        SetNode(added, value);
                    }
                } else if (IsContainer(valueName)) {
                    added = AddRow(under, key, false, valueName);
                } else {
                    unknown = valueName;
                }
            }
        } else {
            unknown = name;
        }
        if (added.IsOk())
            run.current = added;
        run.next = node->GetNext();
        const wxTreeItemId childParent = run.current;
        // `run` may move when the vector grows.
        if (wxXmlNode* child = node->GetChildren())
            runs.push_back({childParent, childParent, child});
        if (!unknown.empty())
            UserMessage::Show(_("XML Error!\n") + unknown, _("Error"));
    }
}
