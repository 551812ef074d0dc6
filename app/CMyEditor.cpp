#include "CMyEditor.h"

#include "UserMessage.h"

#include <algorithm>

#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

// clang-format off
wxBEGIN_EVENT_TABLE(CMyEditor, StyledTextCommands)
    EVT_MENU(wxID_DELETE, CMyEditor::OnDelete)
wxEND_EVENT_TABLE()
// clang-format on

CMyEditor::CMyEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style, const wxString& name)
    : StyledTextCommands(parent, id, pos, size, style, name, "_9999")
{
    Bind(wxEVT_STC_MODIFIED, &CMyEditor::OnTextModified, this);
}

void CMyEditor::OnTextModified(wxStyledTextEvent& event)
{
    event.Skip();
    const int type = event.GetModificationType();
    if (!(type & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)))
        return;
    const auto at = static_cast<std::size_t>(std::max(0, event.GetPosition()));
    const auto length = static_cast<std::size_t>(std::max(0, GetLength())); // after the change
    const std::size_t end = type & wxSTC_MOD_INSERTTEXT ? at + static_cast<std::size_t>(event.GetLength()) : at;
    m_untouchedFront = std::min(m_untouchedFront, at);
    m_untouchedBack = std::min(m_untouchedBack, length > end ? length - end : 0);
}

void CMyEditor::MarkUntouched()
{
    m_untouchedFront = m_untouchedBack = static_cast<std::size_t>(-1);
}

CMyEditor::~CMyEditor() = default;

void CMyEditor::InitializeStyles()
{
    wxFont font(9, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                wxString(), wxFONTENCODING_DEFAULT);
    // "Courier New" is rarely installed outside Windows; a failed face
    // leaves an unusable font, so take the system's fixed-width one then.
    if (!font.SetFaceName("Courier New") || !font.IsOk())
        font = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE));
    ApplyStyles(&font, wxColour(0, 0, 192));
}

void CMyEditor::PrepareDocument()
{
    SetCodePage(wxSTC_CP_UTF8);
    SetLexer(wxSTC_LEX_XML);
    ApplyLexerProperties();
}

bool CMyEditor::LoadFile(const wxString& path, const wxString& from)
{
    const wxString source = from.empty() ? path : from;
    if (source.empty())
        return false;
    if (!wxFileExists(source)) {
        wxMessageBox(_("File doesn't exists."), "Message", wxOK | wxCENTRE);
        return false;
    }
    // A file that cannot be read or converted leaves the document as it
    // was: the user's unsaved text is worth more than an empty editor.
    int format = m_format;
    const char* text = m_plist.LoadFile(source, &format);
    if (!text)
        return false;
    PrepareDocument();
    // The history starts anew with this text: recording its insertion for
    // Undo would only keep another copy of it until then. Text that the
    // file does not hold yet is one step after an empty text saved as it.
    const bool unsaved = source != path;
    SetUndoCollection(false);
    ReplaceWholeText(unsaved ? "" : text, unsaved ? 0 : m_plist.TextLength());
    SetUndoCollection(true);
    ResetHistory();
    if (unsaved)
        ReplaceWholeText(text, m_plist.TextLength());
    m_plist.ForgetText();
    MarkUntouched();
    m_filename = path;
    m_format = format;
    return true;
}

bool CMyEditor::ReplaceData(const char* bytes, int count)
{
    const char* text = count > 0 ? m_plist.SetData(bytes, static_cast<std::size_t>(count))
                                 : nullptr;
    if (!text)
        return true;
    ReplaceWholeText(text, m_plist.TextLength());
    m_plist.ForgetText();
    // Binary bytes are a document read anew; the text of the same document
    // (the List View's) replaces every byte of the old one.
    if (PlistLibrary::IsBinary(bytes, static_cast<std::size_t>(count)))
        MarkUntouched();
    else
        m_untouchedFront = m_untouchedBack = 0;
    return true;
}

bool CMyEditor::SaveFile(const wxString& path)
{
    // Read where the control holds it: a copy would cost as much as the text.
    if (!m_plist.SaveFile(path, GetCharacterPointer(), static_cast<std::size_t>(GetLength()), m_format,
                          m_untouchedFront, m_untouchedBack))
        return false;
    // Its values are now those read from this text.
    MarkUntouched();
    return true;
}

bool CMyEditor::Save()
{
    // Read-only mode locks the text against editing; changes made before
    // it was switched on are still unsaved and still the user's.
    if (!GetModify())
        return true;
    if (!m_filename.empty()) {
        const bool saved = SaveFile(m_filename);
        if (saved)
            SetSavePoint();
        return saved;
    }
    const std::size_t length = static_cast<std::size_t>(GetLength());
    const std::size_t capacity = length + 1024;
    m_outputBuffer.assign(capacity, '\0');
    m_outputLength = static_cast<int>(
        m_plist.ConvertXml(m_outputBuffer.data(), capacity, GetCharacterPointer(), length, m_format,
                           m_untouchedFront, m_untouchedBack));
    return m_outputLength != 0;
}

bool CMyEditor::SaveAsNewFile(const wxString& path)
{
    if (!SaveFile(path))
        return false;
    m_filename = path;
    SetSavePoint();
    return true;
}

bool CMyEditor::NewFile(const std::function<bool()>& save)
{
    // A failed save must not throw the unsaved text away.
    if (!UserMessage::ConfirmSaveChanges(GetModify(), _("Tavrel"),
                                         [&] { return save ? save() : Save(); }))
        return false;
    PrepareDocument();
    ReplaceWholeText("");
    ResetHistory();
    // A new document belongs to no file: saving it must not overwrite the
    // file that was open before. Nor does it keep that file's form: like a
    // never-loaded document it is XML.
    m_filename.clear();
    m_format = PLIST_FILE_XML;
    m_plist.ForgetValuesRead();
    return true;
}
