// Binary values of the List View: handed to the side editor their content
// calls for through a temporary file, and read back when it changed.
#include "CMyTreeList.h"

#include "Base64.h"
#include "CEditorBase.h"
#include "FileNames.h"
#include "HandOverFile.h"
#include "UserMessage.h"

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
    // An emptied file empties the value. The text is written from the bytes
    // (DocumentText), not kept in the node as well.
    current->m_node->SetContent(wxString());
    current->m_data = bytes;
    m_dataTexts[current->m_node] = bytes;
    MarkChanged(current->m_node);
    m_modified = true;
    file.Remove();
}
