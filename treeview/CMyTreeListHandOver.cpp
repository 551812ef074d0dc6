// Binary values of the List View: handed to the side editor their content
// calls for through a temporary file, and read back when it changed.
#include "CMyTreeList.h"

#include "Base64.h"
#include "CEditorBase.h"
#include "FileNames.h"
#include "HandOverFile.h"
#include "UserMessage.h"
#include "XmlWrite.h"

#include <wx/intl.h>
#include <wx/xml/xml.h>

#include <string>

namespace
{
std::string EncodeBase64(const wxMemoryBuffer& bytes)
{
    const size_t length = Base64Encode(nullptr, 0, bytes.GetData(), bytes.GetDataLen());
    if (length == BASE64_FAILED)
        return std::string();
    std::string text(length, '\0');
    Base64Encode(&text[0], length, bytes.GetData(), bytes.GetDataLen());
    return text;
}

// Base64 text laid out as the written document lays out `element`, the data
// element it goes into: lines of 68 characters at the element's own
// indentation, the end tag on a line of its own, as the property-list
// library writes data. A value of megabytes on one line kept the XML View
// busy for seconds laying out that line whenever it was shown.
wxString DataText(const std::string& base64, const wxXmlNode* element)
{
    if (base64.empty())
        return wxString();
    constexpr size_t kLine = 68;
    size_t depth = 0;
    for (const wxXmlNode* p = element->GetParent(); p && p->GetType() != wxXML_DOCUMENT_NODE;
         p = p->GetParent())
        ++depth;
    const std::string indent(static_cast<size_t>(XmlWriteOptions{}.indentStep) * depth, ' ');
    std::string text = "\n";
    text.reserve(base64.size() + (base64.size() / kLine + 2) * (indent.size() + 1));
    for (size_t at = 0; at < base64.size(); at += kLine) {
        text += indent;
        text.append(base64, at, kLine);
        text += '\n';
    }
    text += indent;
    return wxString::FromAscii(text.data(), text.size());
}
}

void CMyTreeList::SetLauncherFactory(LauncherFactory factory)
{
    m_launcherFactory = std::move(factory);
}

wxString CMyTreeList::FileToBase64(const wxString& path)
{
    wxMemoryBuffer bytes;
    if (!ReadWholeFile(path, &bytes))
        return wxString();
    const std::string text = EncodeBase64(bytes);
    return wxString::FromAscii(text.data(), text.size());
}

void CMyTreeList::EditData(CMyTreeData& record, const wxString& key)
{
    wxString name = CEditorBase::SanitizeFileName(key);
    if (name.empty())
        name = "data";
    HandOverFile file(name, record.m_data.GetData(), record.m_data.GetDataLen());
    if (!file.IsOk()) {
        UserMessage::Show(wxString::Format(_("Can't create temporary file:\n%s\n\nPlease confirm "
                                             "the temporary directory <%s> exists on your hard disk."),
                                           FileNames::Shown(file.Path()),
                                           FileNames::Shown(HandOverFile::BaseFolder())),
                          "Message");
        return;
    }

    const wxTreeItemId row = record.GetId();
    const unsigned generation = m_generation;
    std::unique_ptr<CEditorBase> launcher =
        m_launcherFactory ? m_launcherFactory() : std::make_unique<CEditorBase>();
    wxString displayName = name;
    if (!launcher->EditFile(file.Path(), displayName, this))
        return;

    // The side editor ran a modal loop: the record is valid only while the
    // tree was not rebuilt meanwhile.
    CMyTreeData* current = generation == m_generation ? FindData(row) : nullptr;
    wxMemoryBuffer bytes;
    if (!current || !current->m_node || !file.ReadBack(&bytes)) {
        // The value stays as it was; the file keeps what the editor saved.
        UserMessage::Show(wxString::Format(_("The changed value could not be read back from:\n%s\n\n"
                                             "The document keeps the value it had."),
                                           FileNames::Shown(file.Path())),
                          "Message");
        return;
    }
    // An emptied file empties the value.
    current->m_node->SetContent(DataText(EncodeBase64(bytes), current->m_node->GetParent()));
    current->m_data = bytes;
    m_modified = true;
    file.Remove();
}
