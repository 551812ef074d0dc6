#include "CMyEditor.h"

#include "UserMessage.h"

#include <algorithm>
#include <functional>
#include <string_view>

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
    const bool inserted = (type & wxSTC_MOD_INSERTTEXT) != 0;
    if (!inserted && !(type & wxSTC_MOD_DELETETEXT))
        return;
    using Step = ElementTracker::Step;
    const Step step = (type & wxSTC_PERFORMED_UNDO)   ? Step::Undo
                      : (type & wxSTC_PERFORMED_REDO) ? Step::Redo
                                                      : Step::Edit;
    const int position = std::max(0, event.GetPosition());
    const int length = std::max(0, event.GetLength());
    // The bytes, asked for only when a paste may be what was cut: a line
    // moved by Cut and Paste takes its elements along.
    const auto hashOf = [](const char* bytes, std::size_t count) {
        return static_cast<uint64_t>(std::hash<std::string_view>()(std::string_view(bytes, count)));
    };
    if (inserted) {
        m_elements.Inserted(static_cast<std::size_t>(position), static_cast<std::size_t>(length), step, [&] {
            const wxCharBuffer bytes = GetTextRangeRaw(position, position + length);
            return hashOf(bytes.data(), bytes.length());
        });
    } else {
        m_elements.Deleted(static_cast<std::size_t>(position), static_cast<std::size_t>(length), step, [&] {
            const wxString text = event.GetText();
            const wxScopedCharBuffer bytes = text.utf8_str();
            return hashOf(bytes.data(), bytes.length());
        });
    }
}

void CMyEditor::ChangedQuietly(int position, int removed, int inserted)
{
    const auto at = static_cast<std::size_t>(std::max(0, position));
    if (removed > 0)
        m_elements.Deleted(at, static_cast<std::size_t>(removed), ElementTracker::Step::Edit);
    if (inserted > 0)
        m_elements.Inserted(at, static_cast<std::size_t>(inserted), ElementTracker::Step::Edit);
}

std::vector<XmlValueElements::Span> CMyEditor::Elements() const
{
    const int length = GetLength();
    return XmlValueElements::Scan(length > 0 ? GetCharacterPointer() : nullptr,
                                  static_cast<std::size_t>(std::max(0, length)));
}

void CMyEditor::FollowFromHere()
{
    if (!m_plist.HasValuesRead()) {
        m_elements.Clear();
        return;
    }
    // A text that does not show the values element for element (the
    // readers take a key held twice once) cannot be followed.
    const std::vector<XmlValueElements::Span> spans = Elements();
    if (spans.size() == m_plist.ValuesReadElements())
        m_elements.Reset(spans);
    else
        m_elements.Clear();
}

KeptValues::Origins CMyEditor::ElementOrigins() const
{
    return m_elements.Following() ? m_elements.OriginsOf(Elements()) : KeptValues::Origins();
}

bool CMyEditor::SaveText(const std::function<bool(const char*, std::size_t, KeptValues::Origins*)>& save)
{
    const bool following = m_elements.Following();
    std::vector<XmlValueElements::Span> spans;
    KeptValues::Origins origins;
    if (following) {
        spans = Elements();
        origins = m_elements.OriginsOf(spans);
    }
    // Read where the control holds it: a copy would cost as much as the text.
    if (!save(GetCharacterPointer(), static_cast<std::size_t>(GetLength()), following ? &origins : nullptr))
        return false;
    // What was decided for the elements not followed is kept to from now
    // on; without them, the values saved are those read from now on.
    if (following)
        m_elements.Follow(spans, origins);
    else
        FollowFromHere();
    return true;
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
    FollowFromHere();
    m_filename = path;
    m_format = format;
    return true;
}

bool CMyEditor::ReplaceData(const char* bytes, int count, const KeptValues::Origins* carried)
{
    const char* text = count > 0 ? m_plist.SetData(bytes, static_cast<std::size_t>(count))
                                 : nullptr;
    if (!text)
        return true;
    // The old text's elements go with it, kept for Undo.
    ReplaceWholeText(text, m_plist.TextLength());
    m_plist.ForgetText();
    // Binary bytes are a document read anew; the text of the same document
    // (the List View's) brings what it knows of its elements.
    if (PlistLibrary::IsBinary(bytes, static_cast<std::size_t>(count))) {
        FollowFromHere();
    } else if (carried && m_elements.Following()) {
        const std::vector<XmlValueElements::Span> spans = Elements();
        if (spans.size() == carried->size())
            m_elements.Follow(spans, *carried);
    }
    return true;
}

bool CMyEditor::SaveFile(const wxString& path)
{
    return SaveText([&](const char* text, std::size_t length, KeptValues::Origins* origins) {
        return m_plist.SaveFile(path, text, length, m_format, origins);
    });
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
    SaveText([&](const char* text, std::size_t length, KeptValues::Origins* origins) {
        const std::size_t capacity = length + 1024;
        m_outputBuffer.assign(capacity, '\0');
        m_outputLength =
            static_cast<int>(m_plist.ConvertXml(m_outputBuffer.data(), capacity, text, length, m_format, origins));
        return m_outputLength != 0;
    });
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
    FollowFromHere();
    return true;
}
