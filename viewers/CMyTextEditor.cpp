#include "CMyTextEditor.h"

#include "FileWriter.h"

#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

namespace
{
const char kUtf8Bom[] = "\xEF\xBB\xBF";

bool ReadAll(const wxString& path, std::string& bytes)
{
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    bytes.clear();
    char chunk[65536];
    for (;;) {
        const size_t n = file.Read(chunk, sizeof chunk);
        bytes.append(chunk, n);
        if (n < sizeof chunk)
            return !file.Error();
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const std::string& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        int extra;
        unsigned min;
        unsigned code;
        if (c < 0x80) {
            ++p;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += extra + 1;
    }
    return true;
}

// The end-of-line mode of the first line end; typing Enter then continues
// the file's own convention. -1 when the text has no line end.
int FirstLineEndMode(const std::string& bytes)
{
    const size_t at = bytes.find_first_of("\r\n");
    if (at == std::string::npos)
        return -1;
    if (bytes[at] == '\n')
        return wxSTC_EOL_LF;
    return at + 1 < bytes.size() && bytes[at + 1] == '\n' ? wxSTC_EOL_CRLF : wxSTC_EOL_CR;
}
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

    std::string bytes;
    const bool read = ReadAll(path, bytes);
    m_byteOrderMark = read && bytes.compare(0, 3, kUtf8Bom) == 0;
    if (m_byteOrderMark)
        bytes.erase(0, 3);
    m_protected = read && (bytes.find('\0') != std::string::npos || !IsValidUtf8(bytes));

    // The control holds UTF-8; raw bytes keep whatever else the file holds
    // byte for byte (shown as marked blobs), unlike a text conversion.
    SetReadOnly(false);
    ClearAll();
    if (read) {
        const int eol = FirstLineEndMode(bytes);
        if (eol >= 0)
            SetEOLMode(eol);
        AppendTextRaw(bytes.data(), int(bytes.size()));
    }
    m_readOnly = m_protected;
    SetReadOnly(m_readOnly);
    ResetHistory();
    m_filename = read ? path : wxString();
    return read;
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
