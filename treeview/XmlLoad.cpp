#include "XmlLoad.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <string>
#include <vector>

wxXmlNode* NextInDocumentOrder(const wxXmlNode* node, const wxXmlNode* top, bool intoChildren)
{
    if (intoChildren && node->GetChildren())
        return node->GetChildren();
    while (node && node != top && !node->GetNext())
        node = node->GetParent();
    return node && node != top ? node->GetNext() : nullptr;
}

namespace
{
// The placeholder of the text set aside at `index`.
wxString Placeholder(size_t index)
{
    return wxString(kSetAsideMark) + wxString::Format("%zu", index) + wxString(kSetAsideMark);
}

// The text and CDATA nodes under `top` that hold the mark character, in
// document order.
std::vector<wxXmlNode*> MarkedNodes(wxXmlNode* top)
{
    std::vector<wxXmlNode*> marked;
    wxXmlNode* node = top;
    while (node) {
        const wxXmlNodeType type = node->GetType();
        if ((type == wxXML_TEXT_NODE || type == wxXML_CDATA_SECTION_NODE) &&
            node->GetContent().find(kSetAsideMark) != wxString::npos)
            marked.push_back(node);
        node = NextInDocumentOrder(node, top);
    }
    return marked;
}

// Whether the marks in `nodes` are exactly the `count` placeholders made, in
// their order: otherwise the document itself holds the mark character.
bool PlaceholdersInOrder(const std::vector<wxXmlNode*>& nodes, size_t count)
{
    size_t next = 0;
    for (const wxXmlNode* node : nodes) {
        const wxString& content = node->GetContent();
        for (size_t mark = 0; (mark = content.find(kSetAsideMark, mark)) != wxString::npos;) {
            const size_t close = content.find(kSetAsideMark, mark + 1);
            if (close == wxString::npos || next >= count ||
                content.compare(mark + 1, close - mark - 1, wxString::Format("%zu", next)) != 0)
                return false;
            ++next;
            mark = close + 1;
        }
    }
    return next == count;
}

// The text `text` of the document, freed as soon as it is in place: a large
// one is otherwise held once more until the whole document is read.
wxString TakeText(std::string& text)
{
    wxString taken = wxString::FromUTF8(text.data(), text.size());
    std::string().swap(text);
    return taken;
}

// Puts the texts set aside back in place of their placeholders, which
// PlaceholdersInOrder found in order. A text that is all of its element's
// content is first offered to `take`.
void PutBack(const std::vector<wxXmlNode*>& nodes, std::vector<std::string>& texts,
             const XmlTextTaker& take)
{
    size_t next = 0;
    for (wxXmlNode* node : nodes) {
        const wxXmlNode* element = node->GetParent();
        const bool alone = node->GetType() == wxXML_TEXT_NODE && element &&
                           element->GetChildren() == node && !node->GetNext();
        if (node->GetContent() == Placeholder(next)) {
            if (alone && take && take(node, texts[next])) {
                node->SetContent(wxString());
                std::string().swap(texts[next]);
            } else {
                node->SetContent(TakeText(texts[next]));
            }
            ++next;
            continue;
        }
        const wxString content = node->GetContent();
        wxString whole;
        size_t from = 0;
        for (size_t mark; (mark = content.find(kSetAsideMark, from)) != wxString::npos;) {
            const size_t close = content.find(kSetAsideMark, mark + 1);
            whole.append(content, from, mark - from);
            whole += TakeText(texts[next]);
            ++next;
            from = close + 1;
        }
        whole.append(content, from, wxString::npos);
        node->SetContent(whole);
    }
}

enum class Parsed
{
    Loaded,
    Refused,
    MarkFound,
};

// Parses the layout's text and puts its texts back, using them up.
Parsed Parse(wxXmlDocument& doc, XmlLayout& layout, const XmlTextTaker& take)
{
    wxLogNull quiet;
    {
        wxMemoryInputStream stream(layout.text.data(), layout.text.size());
        if (!doc.Load(stream, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES))
            return Parsed::Refused;
    }
    std::string().swap(layout.text);
    if (layout.setAside.empty())
        return Parsed::Loaded;
    const std::vector<wxXmlNode*> marked = MarkedNodes(doc.GetDocumentNode());
    if (!PlaceholdersInOrder(marked, layout.setAside.size()))
        return Parsed::MarkFound;
    PutBack(marked, layout.setAside, take);
    return Parsed::Loaded;
}
}

XmlLoadResult LoadXmlText(wxXmlDocument& doc, const char* text, size_t length,
                          size_t setAsideFrom, const XmlTextTaker& take)
{
    doc = wxXmlDocument();
    XmlLayoutOptions options;
    options.setAsideFrom = setAsideFrom;
    Parsed parsed = Parsed::Refused;
    {
        XmlLayout layout = ScanXmlLayout(text, length, options);
        if (layout.depth > kMaxXmlDepth)
            return XmlLoadResult::TooDeep;
        parsed = Parse(doc, layout, take);
    }
    if (parsed == Parsed::MarkFound) {
        XmlLayoutOptions whole;
        whole.setAsideFrom = 0;
        XmlLayout layout = ScanXmlLayout(text, length, whole);
        parsed = Parse(doc, layout, take);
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
