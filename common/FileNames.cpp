#include "FileNames.h"

#include <wx/strconv.h>

namespace FileNames
{
void KeepEveryByte()
{
    static wxMBConvUTF8 exact(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL);
    wxConvFileName = &exact;
}
}
