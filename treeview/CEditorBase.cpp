/*
 * Chooses a side window for a file and runs it modally: by the extension of its name, otherwise by
 * up to kProbeBytes of its first bytes. Each window but the hex editor loads the file with toolkit
 * logging silenced and gives way to the hex editor when it cannot take it. EditFile takes
 * VersionOf before and after the window ran and reports whether the two differ.
 */
#include "CEditorBase.h"

#include "CDbEditorDlg.h"
#include "HexEditorDialog.h"
#include "PosixFile.h"
#include "TavrelDialog.h"
#include "TextEditorDialog.h"
#include "imageViewerDialog.h"

#include <wx/log.h>

#include <cstring>
#include <fcntl.h>
#include <memory>

namespace
{
bool StartsWith(const unsigned char* bytes, std::size_t length, const char* prefix,
                std::size_t prefixLength)
{
    // The length check keeps memcmp within the bytes that were read.
    return length >= prefixLength && std::memcmp(bytes, prefix, prefixLength) == 0;
}

// Whether `needle` occurs in the bytes before the first zero byte.
bool ContainsBeforeZero(const unsigned char* bytes, std::size_t length, const char* needle)
{
    // The search ends at the first zero byte; a needle longer than what remains matches nothing.
    const void* zero = std::memchr(bytes, 0, length);
    if (zero)
        length = static_cast<const unsigned char*>(zero) - bytes;
    const std::size_t needleLength = std::strlen(needle);
    for (std::size_t i = 0; i + needleLength <= length; ++i)
        if (std::memcmp(bytes + i, needle, needleLength) == 0)
            return true;
    return false;
}

// Printable ASCII plus tab, carriage return and line feed; an empty range counts as printable.
bool AllPrintable(const unsigned char* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = bytes[i];
        if ((c < 0x20 || c > 0x7E) && c != '\t' && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

bool IsForbiddenInFileName(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    // Control characters, below 0x20 and from 0x7F up to 0x9F, are forbidden, as is each character
    // of the string below.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0))
        return true;
    return wxString("\\/:*?\"<>|").Find(c) != wxNOT_FOUND;
}

// Loads the file into a viewer; a file it cannot take shows no toolkit
// error, only the viewer's own messages.
template <class Viewer>
bool LoadQuietly(Viewer& viewer, const wxString& path, const wxString& name)
{
    // Toolkit logging stays silenced until LoadFile returns.
    wxLogNull quiet;
    return viewer.LoadFile(path, name);
}

std::size_t Utf8Length(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    // Bytes of the character in UTF-8: 1 for 'a', 2 for code 0xE9, 3 below 0x10000, 4 above.
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}
}

bool CEditorBase::EditFile(const wxString& path, wxString& name, wxWindow* parent)
{
    // An empty path opens nothing and counts as unchanged.
    if (path.empty())
        return false;
    const FileVersion before = VersionOf(path);
    // With the name emptied, the extension Open takes from it is empty, so the content alone
    // chooses.
    name.clear();
    Open(path, name, parent);
    return VersionOf(path) != before;
}

void CEditorBase::Open(const wxString& path, const wxString& name, wxWindow* parent)
{
    // The extension comparisons are case-sensitive, so an upper-case extension is decided by
    // content.
    const wxString extension = name.AfterLast('.');
    switch (DetectContentType(path, extension)) {
    case CONTENT_PLIST:
        RunPlistEditor(path, name, parent);
        break;
    case CONTENT_IMAGE:
        RunImageViewer(path, name, parent);
        break;
    case CONTENT_TEXT:
        RunTextEditor(path, name, parent);
        break;
    case CONTENT_SQLITE:
        RunDatabaseViewer(path, name, parent);
        break;
    case CONTENT_OTHER:
        RunHexEditor(path, name, parent);
        break;
    }
}

ContentType CEditorBase::DetectContentType(const wxString& path, const wxString& extension)
{
    if (extension == "plist" || extension == "bplist")
        return CONTENT_PLIST;
    if (extension == "jpg" || extension == "png" || extension == "bmp" || extension == "gif")
        return CONTENT_IMAGE;
    if (extension == "sqlite3" || extension == "sqlite3db" || extension == "sqlitedb")
        return CONTENT_SQLITE;
    if (extension == "txt" || extension == "htm" || extension == "html")
        return CONTENT_TEXT;

    // Never blocks on a pipe, never reports through the toolkit's log.
    PosixFile file;
    if (!file.Open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC))
        return CONTENT_OTHER;
    // Reads at most kProbeBytes from offset 0; a read error counts as no bytes and so gives
    // CONTENT_OTHER.
    unsigned char bytes[kProbeBytes];
    const std::size_t length = file.ReadAt(bytes, 0, sizeof bytes);
    return DetectContent(bytes, file.LastError() != 0 ? 0 : length);
}

ContentType CEditorBase::DetectContent(const unsigned char* bytes, std::size_t length)
{
    if (length >= 7 && StartsWith(bytes, length, "bplist", 6))
        return CONTENT_PLIST;

    // Which signatures a file is checked for depends on how much was read.
    bool checkDatabase = false;
    bool checkMarkup = false;
    // With 101 or more bytes the doctype is searched anywhere before the first zero; 16 or more
    // allow the database signature, 13 or more the markup starts, and 1 to 12 bytes go straight to
    // the printable test.
    if (length >= 101) {
        if (ContainsBeforeZero(bytes, length, "<!DOCTYPE plist"))
            return CONTENT_PLIST;
        checkDatabase = checkMarkup = true;
    } else if (length >= 16) {
        checkDatabase = checkMarkup = true;
    } else if (length >= 13) {
        checkMarkup = true;
    } else if (length == 0) {
        return CONTENT_OTHER;
    }

    if (checkDatabase && StartsWith(bytes, length, "SQLite format 3", 15))
        return CONTENT_SQLITE;
    if (checkMarkup &&
        (StartsWith(bytes, length, "<?xml version=", 14) || StartsWith(bytes, length, "<html>", 6)))
        return CONTENT_TEXT;
    // Bytes that are all printable are taken as text before the image signatures are tried, and an
    // image needs at least 17 bytes.
    if (AllPrintable(bytes, length))
        return CONTENT_TEXT;
    if (length >= 17 && (StartsWith(bytes, length, "\xFF\xD8\xFF", 3) ||
                         StartsWith(bytes, length, "\x89PNG\r\n\x1A\n", 8)))
        return CONTENT_IMAGE;
    return CONTENT_OTHER;
}

wxString CEditorBase::SanitizeFileName(const wxString& text)
{
    wxString result;
    std::size_t bytes = 0;
    for (wxUniChar c : text) {
        // Each character is replaced before it is measured, so the cut counts the length of the
        // replacement.
        if (IsForbiddenInFileName(c))
            c = '_';
        bytes += Utf8Length(c);
        // Stops before the character that would pass kMaxNameBytes and drops the rest: 199 bytes
        // followed by a two-byte character end at 199.
        if (bytes > kMaxNameBytes)
            break;
        result += c;
    }
    return result;
}

template <class Viewer>
void CEditorBase::ShowOrHexEditor(Viewer& viewer, const wxString& path, const wxString& name,
                                  wxWindow* parent)
{
    // A viewer that cannot load is never shown; the hex editor then opens the same file, and the
    // unused viewer is destroyed when its caller returns.
    if (LoadQuietly(viewer, path, name))
        viewer.ShowModal();
    else
        RunHexEditor(path, name, parent);
}

void CEditorBase::RunPlistEditor(const wxString& path, const wxString& name, wxWindow* parent)
{
    TavrelDialog editor(parent);
    // Bytes that only begin like a property list have no document to show:
    // the hex editor shows them as they are.
    ShowOrHexEditor(editor, path, name, parent);
}

void CEditorBase::RunHexEditor(const wxString& path, const wxString& name, wxWindow* parent)
{
    // Built on the heap inside a scope so that logging stays silenced only while it loads, not
    // while it is shown.
    std::unique_ptr<HexEditorDialog> editor;
    {
        // The hex editor loads the file while it is built.
        wxLogNull quiet;
        editor = std::make_unique<HexEditorDialog>(parent, path, name);
    }
    editor->ShowModal();
}

void CEditorBase::RunTextEditor(const wxString& path, const wxString& name, wxWindow* parent)
{
    TextEditorDialog editor(parent);
    // A text with a line longer than the editor edits at typing speed goes
    // to the hex editor.
    ShowOrHexEditor(editor, path, name, parent);
}

void CEditorBase::RunImageViewer(const wxString& path, const wxString& name, wxWindow* parent)
{
    imageViewerDialog viewer(parent);
    ShowOrHexEditor(viewer, path, name, parent);
}

void CEditorBase::RunDatabaseViewer(const wxString& path, const wxString& name, wxWindow* parent)
{
    CDbEditorDlg viewer(parent);
    ShowOrHexEditor(viewer, path, name, parent);
}
