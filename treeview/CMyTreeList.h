#pragma once
// The "List View" of the document: the XML text read into an XML document
// object and shown as rows of key, type and value. This stand-in lists the
// rows flat, indented by depth, and does not edit values yet; it keeps the
// interface its owners use (LoadXml, m_doc, m_modified, EditSelectedValue,
// AddColumn).
#include <wx/listctrl.h>
#include <wx/stream.h>
#include <wx/xml/xml.h>

class CMyTreeList : public wxListCtrl
{
public:
    CMyTreeList(wxWindow* parent, wxWindowID id = wxID_ANY,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0);
    ~CMyTreeList() override;

    // Rebuilds the rows from XML text (UTF-8) and clears m_modified. Text
    // that does not parse leaves the previous document in m_doc.
    void LoadXml(wxInputStream& stream);
    // Value editing of the selected row; not offered by this stand-in.
    void EditSelectedValue();
    void AddColumn(const wxString& text, int width = 100, int alignment = wxLIST_FORMAT_LEFT,
                   int image = -1, bool shown = true, bool editable = false);

    // The document shown; its owner writes it back into the text.
    wxXmlDocument m_doc;
    // A value was changed here and not yet written back.
    bool m_modified = false;

private:
    void AddNodes(const wxXmlNode* node, int depth, const wxString& key);
};
