#include "CMyTreeData.h"

#include "Base64.h"
#include "UserMessage.h"

#include <wx/arrimpl.cpp>
#include <wx/intl.h>

WX_DEFINE_OBJARRAY(CMyTreeDataArray);

CMyTreeData::CMyTreeData() : m_data(1024)
{
}

void CMyTreeData::DecodeBase64(const wxString& text)
{
    if (text.empty())
        return;
    // Anything beyond 7 bits cannot be Base64; it becomes an invalid byte
    // the decoder reports.
    const wxScopedCharBuffer ascii = text.ToAscii('_');
    size_t errPos = 0;
    m_data = Base64DecodeToBuffer(ascii.data(), ascii.length(), BASE64_DECODE_SKIP_WS, &errPos);
    if (m_data.GetDataLen() > 0)
        return;
    const size_t from = errPos < text.length() ? errPos : 0;
    UserMessage::Show(_("Error Decode!\n") + text.Mid(from, 20), "Message");
}
