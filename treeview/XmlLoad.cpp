#include "XmlLoad.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <string>
#include <vector>

namespace
{
// Puts the texts set aside back in place of their placeholders. False when
// the placeholders found are not exactly the ones made, in their order:
// the document itself holds the mark character somewhere.
bool PutBack(wxXmlNode* top, const std::vector<std::string>& texts)
{
    size_t next = 0;
    wxXmlNode* node = top;
    while (node) {
        const wxXmlNodeType type = node->GetType();
        const wxString& content = node->GetContent();
        if ((type == wxXML_TEXT_NODE || type == wxXML_CDATA_SECTION_NODE) &&
            content.find(kSetAsideMark) != wxString::npos) {
            wxString whole;
            size_t from = 0;
            for (size_t mark; (mark = content.find(kSetAsideMark, from)) != wxString::npos;) {
                const size_t close = content.find(kSetAsideMark, mark + 1);
                if (close == wxString::npos || next >= texts.size() ||
                    content.compare(mark + 1, close - mark - 1, wxString::Format("%zu", next)) != 0)
                    return false;
                whole.append(content, from, mark - from);
                whole += wxString::FromUTF8(texts[next].data(), texts[next].size());
                ++next;
                from = close + 1;
            }
            whole.append(content, from, wxString::npos);
            node->SetContent(whole);
        }
        // Next in document order, without recursion.
        if (node->GetChildren()) {
            node = node->GetChildren();
            continue;
        }
        while (node && node != top && !node->GetNext())
            node = node->GetParent();
        node = node && node != top ? node->GetNext() : nullptr;
    }
    return next == texts.size();
}

enum class Parsed
{
    Loaded,
    Refused,
    MarkFound,
};

Parsed Parse(wxXmlDocument& doc, const XmlLayout& layout)
{
    wxLogNull quiet;
    wxMemoryInputStream stream(layout.text.data(), layout.text.size());
    if (!doc.Load(stream, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES))
        return Parsed::Refused;
    if (layout.setAside.empty() || PutBack(doc.GetDocumentNode(), layout.setAside))
        return Parsed::Loaded;
    return Parsed::MarkFound;
}
}

XmlLoadResult LoadXmlText(wxXmlDocument& doc, const char* text, size_t length,
                          size_t setAsideFrom)
{
    doc = wxXmlDocument();
    XmlLayoutOptions options;
    options.setAsideFrom = setAsideFrom;
    const XmlLayout layout = ScanXmlLayout(text, length, options);
    if (layout.depth > kMaxXmlDepth)
        return XmlLoadResult::TooDeep;
    Parsed parsed = Parse(doc, layout);
    if (parsed == Parsed::MarkFound) {
        XmlLayoutOptions whole;
        whole.setAsideFrom = 0;
        parsed = Parse(doc, ScanXmlLayout(text, length, whole));
    }
    if (parsed == Parsed::Loaded)
        return XmlLoadResult::Loaded;
    doc = wxXmlDocument();
    // Parsed again, this time for the toolkit's message: line for line as the
    // user sees the text, so that the message names the right line.
    options.keepLayout = true;
    const XmlLayout shown = ScanXmlLayout(text, length, options);
    wxMemoryInputStream stream(shown.text.data(), shown.text.size());
    wxXmlDocument().Load(stream, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES);
    return XmlLoadResult::Refused;
}
