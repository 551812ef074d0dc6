// What a binary value is taken for, and the file name made from its key. The
// bytes in memory and the same bytes in a file get the same answer, the
// answers follow the signatures, and a name made from any text is a valid
// file name of bounded length.
#include "CEditorBase.h"
#include "FuzzEntries.h"

#include <algorithm>
#include <cstring>

namespace
{
bool StartsWith(const std::uint8_t* data, std::size_t size, const char* prefix)
{
    const std::size_t n = std::strlen(prefix);
    return size >= n && std::memcmp(data, prefix, n) == 0;
}

void CheckFileName(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty())
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    const wxString name = CEditorBase::SanitizeFileName(text);
    FuzzEntries::Check(name.utf8_str().length() <= CEditorBase::kMaxNameBytes, "a file name stays short");
    FuzzEntries::Check(name.length() <= text.length(), "a file name is cut, never longer");
    for (std::size_t i = 0; i < name.length(); ++i) {
        const wxUniChar c = name[i];
        const wxUint32 code = c.GetValue();
        FuzzEntries::Check(code >= 0x20 && !(code >= 0x7F && code < 0xA0) && wxString("\\/:*?\"<>|").Find(c) == wxNOT_FOUND,
                           "a file name holds no control or separator character");
        FuzzEntries::Check(c == text[i] || c == '_', "a file name is the text with characters replaced");
    }
}
}

namespace FuzzEntries
{
void ContentDetection(const std::uint8_t* data, std::size_t size)
{
    const std::size_t probe = std::min(size, CEditorBase::kProbeBytes);
    const ContentType type = CEditorBase::DetectContent(data, probe);
    Check(type >= CONTENT_PLIST && type <= CONTENT_OTHER, "a known content type");
    if (probe >= 7 && StartsWith(data, probe, "bplist"))
        Check(type == CONTENT_PLIST, "a binary property list is one");
    if (probe == 0)
        Check(type == CONTENT_OTHER, "nothing is other");
    if (probe >= 16 && StartsWith(data, probe, "SQLite format 3") && !StartsWith(data, probe, "bplist"))
        Check(type == CONTENT_SQLITE || type == CONTENT_PLIST, "a database is one");

    // The same bytes in a file, as the launcher sees them.
    const std::string path = ScratchPath("content");
    WriteBytes(path, data, size);
    Check(CEditorBase::DetectContentType(wxString::FromUTF8(path), wxString()) == type,
          "a file's content is taken as its first bytes are");

    CheckFileName(data, size);
}
}
