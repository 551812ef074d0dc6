#include "CMyTextEditor.h"

#include "FileWriter.h"
#include "TextBytesCheck.h"

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
const char kUtf8Bom[] = "\xEF\xBB\xBF";

// Sets the control up for a bulk load and back: no change notifications (the
// toolkit would copy all of the inserted text into an event) and no undo
// record of the load.
class BulkLoad
{
public:
    explicit BulkLoad(wxStyledTextCtrl& control)
        : m_control(control), m_eventMask(control.GetModEventMask())
    {
        m_control.SetModEventMask(0);
        m_control.SetUndoCollection(false);
    }
    ~BulkLoad()
    {
        m_control.SetUndoCollection(true);
        m_control.SetModEventMask(m_eventMask);
    }
    BulkLoad(const BulkLoad&) = delete;
    BulkLoad& operator=(const BulkLoad&) = delete;

private:
    wxStyledTextCtrl& m_control;
    const int m_eventMask;
};
}

// clang-format off
wxBEGIN_EVENT_TABLE(CMyTextEditor, StyledTextCommands)
    EVT_MENU(wxID_CLEAR, CMyTextEditor::OnDelete)
wxEND_EVENT_TABLE()
// clang-format on

CMyTextEditor::CMyTextEditor(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name)
    : StyledTextCommands(parent, id, pos, size, style, name, "_99999")
{
}

CMyTextEditor::~CMyTextEditor() = default;

void CMyTextEditor::InitializeStyles()
{
    ApplyStyles(nullptr, wxColour(0, 0, 128));
}

bool CMyTextEditor::LoadFile(const wxString& path)
{
    if (path.empty())
        return false;
    if (!wxFileExists(path)) {
        wxMessageBox(_("File doesn't exists."), "Message", wxOK | wxCENTRE);
        return false;
    }

    SetReadOnly(false);
    m_byteOrderMark = false;
    m_lineTooLong = false;
    bool read = false;
    TextBytesCheck check;
    {
        BulkLoad bulk(*this);
        ClearAll();
        read = ReadInto(path, check);
        if (!read) {
            ClearAll();
            m_byteOrderMark = false;
        }
    }
    m_protected = read && !check.IsPlainText();
    if (read && check.FirstLineEnd() >= 0)
        SetEOLMode(check.FirstLineEnd()); // typing Enter continues the file's own line ends
    m_readOnly = m_protected;
    SetReadOnly(m_readOnly);
    ResetHistory();
    m_filename = read ? path : wxString();
    FitLineNumberMargin();
    return read;
}

bool CMyTextEditor::ReadInto(const wxString& path, TextBytesCheck& check)
{
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    // The control holds UTF-8; raw bytes keep whatever else the file holds
    // byte for byte (shown as marked blobs), unlike a text conversion.
    const wxFileOffset size = file.Length();
    if (size > wxFileOffset(std::numeric_limits<int>::max() / 2))
        return false; // more than the control can address
    if (size > 0)
        Allocate(int(size) + 1); // room for all of it at once, no regrowing
    // In pieces, so the file is never held a second time beside the
    // control's own copy.
    std::vector<char> chunk(kLoadChunk);
    for (bool first = true;; first = false) {
        const size_t n = file.Read(chunk.data(), chunk.size());
        size_t skip = 0;
        // A full first chunk, or the whole file: the mark cannot be split.
        if (first && n >= 3 && std::memcmp(chunk.data(), kUtf8Bom, 3) == 0) {
            m_byteOrderMark = true;
            skip = 3;
        }
        check.Feed(chunk.data() + skip, n - skip);
        if (check.LongestLine() > kMaxLineBytes) {
            m_lineTooLong = true;
            return false; // the rest need not be read
        }
        AppendTextRaw(chunk.data() + skip, int(n - skip));
        if (n < chunk.size())
            break;
    }
    check.Finish();
    return !file.Error();
}

bool CMyTextEditor::WriteTo(const wxString& path)
{
    const wxCharBuffer text = GetTextRaw();
    std::string bytes;
    bytes.reserve(text.length() + 3);
    if (m_byteOrderMark)
        bytes.append(kUtf8Bom, 3);
    bytes.append(text.data(), text.length());
    m_lastWrite = FileWriter::Replace(path, bytes.data(), bytes.size());
    return m_lastWrite.Ok();
}

bool CMyTextEditor::Save()
{
    if (!GetModify() || GetReadOnly())
        return true;
    m_lastWrite = FileWriter::Result();
    if (m_filename.empty())
        return false; // nothing was loaded: there is no file to write
    if (!WriteTo(m_filename))
        return false;
    SetSavePoint();
    return true;
}

bool CMyTextEditor::SaveAs(const wxString& path)
{
    m_lastWrite = FileWriter::Result();
    return !path.empty() && WriteTo(path);
}
