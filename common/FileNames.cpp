/*
 * Keeps the bytes of file names exact, and shows them escaped for display.
 */
#include "FileNames.h"

#include "ShownBytes.h"

#include <wx/strconv.h>

#include <string>

namespace FileNames
{
void KeepEveryByte()
{
    // Static, because wxConvFileName keeps only a pointer to it.
    static wxMBConvUTF8 exact(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL);
    wxConvFileName = &exact;
}

wxString Shown(const wxString& name)
{
    const wxCharBuffer bytes = name.fn_str();
    // When encoding fails, the name's UTF-8 is used instead.
    const std::string named = bytes.data() ? std::string(bytes.data(), bytes.length()) : name.utf8_string();
    ShownBytes::Style style;
    style.octal = true;
    return wxString::FromUTF8(ShownBytes::Escaped(named, style));
}
}
