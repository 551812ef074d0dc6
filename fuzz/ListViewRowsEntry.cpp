// The List View's rows built from the XML View's text. Whatever the text,
// every row reads, the node a row edits is alive, and a document the tree
// took writes back into text that builds the same rows again; the List
// View's writer writes what the toolkit's writer does.
#include "CMyTreeList.h"
#include "FuzzEntries.h"
#include "XmlWrite.h"

#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The messages about bad input are boxes; each is answered at once, and any
// other dialog cancelled, so nothing waits for a click.
class AnswerAtOnce : public wxModalDialogHook
{
public:
    AnswerAtOnce() { Register(); }
    ~AnswerAtOnce() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        return dynamic_cast<wxMessageDialogBase*>(dialog) ? wxID_OK : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

CMyTreeList& Tree()
{
    static CMyTreeList* tree = [] {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "rows", wxPoint(0, 0), wxSize(700, 500));
        auto* list = new CMyTreeList(frame);
        list->AddColumn("Key", 200);
        list->AddColumn("Type", 200);
        list->AddColumn("Value", 140);
        return list;
    }();
    return *tree;
}

void Load(CMyTreeList& tree, const char* data, std::size_t size)
{
    wxMemoryInputStream stream(data, size);
    tree.LoadXml(stream);
}

// Every row as "depth|key|type|value|edited text", touching the node each row
// edits and the record of each binary value.
std::vector<std::string> Rows(CMyTreeList& tree)
{
    std::vector<std::string> rows;
    for (wxTreeItemId item = tree.GetRootItem(); item.IsOk(); item = tree.GetNext(item)) {
        int depth = 0;
        for (wxTreeItemId p = tree.GetItemParent(item); p.IsOk(); p = tree.GetItemParent(p))
            ++depth;
        std::string row = std::to_string(depth);
        for (int column = 0; column < 3; ++column)
            row += "|" + tree.GetItemText(item, column).utf8_string();
        if (wxXmlNode* node = tree.GetItemNode(item))
            row += "|" + (node->GetType() == wxXML_ELEMENT_NODE ? node->GetName() : node->GetContent()).utf8_string();
        if (CMyTreeData* record = tree.FindData(item))
            row += "|" + std::to_string(record->m_data.GetDataLen());
        rows.push_back(row);
    }
    return rows;
}
// Whether some value element holds an element, which no property list
// does: the indentation of the written document then lands inside it.
bool ElementInsideValue(const wxXmlNode* root)
{
    std::vector<const wxXmlNode*> pending{root};
    while (!pending.empty()) {
        const wxXmlNode* node = pending.back();
        pending.pop_back();
        const wxString& name = node->GetName();
        const bool container = name == "plist" || name == "dict" || name == "array";
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            if (!container)
                return true;
            pending.push_back(child);
        }
    }
    return false;
}
}

namespace FuzzEntries
{
void ListViewRows(const std::uint8_t* data, std::size_t size)
{
    const AnswerAtOnce answer;
    CMyTreeList& tree = Tree();
    Load(tree, reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> rows = Rows(tree);
    Check(rows.empty() || tree.m_doc.GetRoot(), "rows come from a document");
    if (tree.m_doc.GetRoot() && !ElementInsideValue(tree.m_doc.GetRoot())) {
        // As the List View writes its document back into the text: the
        // toolkit's own writer gives the same text, but for its way of
        // writing a carriage return (and the long data values the tree
        // keeps as bytes, which both leave out of the document).
        const std::string text = tree.DocumentText();
        {
            wxMemoryOutputStream out;
            tree.m_doc.SetFileEncoding("UTF-8");
            // The toolkit writes back whatever it took for the version.
            if (!IsXmlVersion(tree.m_doc.GetVersion()))
                tree.m_doc.SetVersion("1.0");
            Check(tree.m_doc.Save(out, 2), "a document the tree took can be written");
            std::string toolkits(out.GetSize(), '\0');
            out.CopyTo(toolkits.data(), toolkits.size());
            XmlWriteOptions likeToolkit;
            likeToolkit.carriageReturn = "&#xD;";
            Check(WriteXmlText(tree.m_doc, likeToolkit) == toolkits,
                  "the List View writes what the toolkit writes");
        }
        Load(tree, text.data(), text.size());
        const std::vector<std::string> again = Rows(tree);
        if (again != rows) {
            std::fprintf(stderr, "Written back:\n%s\n", text.c_str());
            for (std::size_t i = 0; i < std::max(rows.size(), again.size()); ++i)
                std::fprintf(stderr, "%s\n  %s\n", i < rows.size() ? rows[i].c_str() : "-",
                             i < again.size() ? again[i].c_str() : "-");
        }
        Check(again == rows, "the written document builds the same rows");
    }
    tree.Clear();
}
}
