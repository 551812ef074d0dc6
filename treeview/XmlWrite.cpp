#include "XmlWrite.h"

#include "XmlLayout.h"

#include <wx/xml/xml.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace
{
class Writer
{
public:
    Writer(const XmlWriteOptions& options, std::string* out) : m_options(options), m_out(*out)
    {
        for (const char** table : {m_textReferences, m_attributeReferences}) {
            table['<'] = "&lt;";
            table['>'] = "&gt;";
            table['&'] = "&amp;";
            table['\r'] = options.carriageReturn;
        }
        m_attributeReferences['"'] = "&quot;";
        m_attributeReferences['\t'] = "&#x9;";
        m_attributeReferences['\n'] = "&#xA;";
    }

    void Utf8(const wxString& text) { Append(text, nullptr); }

    // Text with the characters markup would take escaped; in an attribute
    // value also the quote and the white space its reader would normalise.
    void Escaped(const wxString& text, bool attribute)
    {
        Append(text, attribute ? m_attributeReferences : m_textReferences);
    }

    // A node and everything below it, its start at the current position and
    // its descendants indented from `indent`. Iterative, whatever the depth.
    void Node(const wxXmlNode* top, int indent)
    {
        struct Level
        {
            const wxXmlNode* element;
            const wxXmlNode* next; // the next child to write
            const wxXmlNode* last; // the child written last
            int indent;
        };
        if (!Open(top))
            return;
        std::vector<Level> levels{{top, top->GetChildren(), nullptr, indent}};
        while (!levels.empty()) {
            Level& level = levels.back();
            const wxXmlNode* child = level.next;
            if (!child) {
                // The end tag goes on a line of its own unless text ends the
                // content: text is written as it is, without layout.
                if (level.last && level.last->GetType() != wxXML_TEXT_NODE)
                    LineAt(level.indent);
                m_out += "</";
                Utf8(level.element->GetName());
                m_out += '>';
                levels.pop_back();
                continue;
            }
            level.next = child->GetNext();
            level.last = child;
            const int inner = level.indent + m_options.indentStep;
            if (child->GetType() != wxXML_TEXT_NODE)
                LineAt(inner);
            if (Open(child))
                levels.push_back({child, child->GetChildren(), nullptr, inner});
        }
    }

private:
    // Appends `text` as UTF-8, each ASCII character that has a reference in
    // `references` (when given) replaced by it. One pass over the string's
    // own characters: the toolkit's conversion to UTF-8 first would copy
    // every value once more.
    void Append(const wxString& text, const char* const* references)
    {
        const wxStringCharType* at = text.wx_str();
        const wxStringCharType* const end = at + text.length();
        m_out.reserve(m_out.size() + text.length());
        for (; at < end; ++at) {
            const auto c = static_cast<uint32_t>(*at);
            if (c < 0x80) {
                const char* reference = references ? references[c] : nullptr;
                if (reference)
                    m_out += reference;
                else
                    m_out += static_cast<char>(c);
            } else {
                AppendUtf8(c, &m_out);
            }
        }
    }

    void LineAt(int indent)
    {
        m_out += '\n';
        m_out.append(static_cast<size_t>(indent), ' ');
    }

    // Writes a node that has no children to write, or the start tag of an
    // element that has; true for the latter.
    bool Open(const wxXmlNode* node)
    {
        switch (node->GetType()) {
        case wxXML_TEXT_NODE:
            if (!m_options.textOf || !m_options.textOf(node, m_out))
                Escaped(node->GetContent(), false);
            return false;
        case wxXML_CDATA_SECTION_NODE:
            m_out += "<![CDATA[";
            Utf8(node->GetContent());
            m_out += "]]>";
            return false;
        case wxXML_COMMENT_NODE:
            m_out += "<!--";
            Utf8(node->GetContent());
            m_out += "-->";
            return false;
        case wxXML_PI_NODE:
            m_out += "<?";
            Utf8(node->GetName());
            m_out += ' ';
            Utf8(node->GetContent());
            m_out += "?>";
            return false;
        case wxXML_ELEMENT_NODE:
            m_out += '<';
            Utf8(node->GetName());
            for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
                m_out += ' ';
                Utf8(a->GetName());
                m_out += "=\"";
                Escaped(a->GetValue(), true);
                m_out += '"';
            }
            if (!node->GetChildren()) {
                m_out += "/>";
                return false;
            }
            m_out += '>';
            return true;
        default:
            // The parser makes no other kind of node.
            return false;
        }
    }

    const XmlWriteOptions& m_options;
    std::string& m_out;
    const char* m_textReferences[128] = {};
    const char* m_attributeReferences[128] = {};
};
}

// An XML version number: "1." and digits.
bool IsXmlVersion(const wxString& version)
{
    if (version.length() < 3 || !version.StartsWith("1."))
        return false;
    for (size_t i = 2; i < version.length(); ++i)
        if (version[i] < '0' || version[i] > '9')
            return false;
    return true;
}

std::string WriteXmlText(const wxXmlDocument& doc, const XmlWriteOptions& options)
{
    std::string out;
    if (!doc.GetRoot())
        return out;
    Writer writer(options, &out);
    // The toolkit takes the version from the declaration's text, and takes
    // the rest of the declaration when the value does not follow "=" at
    // once (version=\n"1.0"), which would make the text no XML at all.
    out += "<?xml version=\"";
    if (IsXmlVersion(doc.GetVersion()))
        writer.Utf8(doc.GetVersion());
    else
        out += "1.0";
    out += "\" encoding=\"UTF-8\"?>\n";
    if (doc.GetDoctype().IsValid()) {
        out += "<!DOCTYPE ";
        writer.Utf8(doc.GetDoctype().GetFullString());
        out += ">\n";
    }
    for (const wxXmlNode* node = doc.GetDocumentNode()->GetChildren(); node;
         node = node->GetNext()) {
        writer.Node(node, 0);
        out += '\n';
    }
    return out;
}
