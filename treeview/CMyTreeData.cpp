/*
 * Turns a value's Base64 text into the record's bytes, and writes bytes back as indented Base64
 * lines.
 */
#include "CMyTreeData.h"

#include "Base64.h"
#include "UserMessage.h"

#include <wx/arrimpl.cpp>
#include <wx/intl.h>

#include <algorithm>

WX_DEFINE_OBJARRAY(CMyTreeDataArray);

// The buffer starts with 1024 bytes allocated and no data.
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
    // errPos stays 0 when the decoder set none; a position outside the text shows its start
    // instead.
    const size_t from = errPos < text.length() ? errPos : 0;
    UserMessage::Show(_("Error Decode!\n") + text.Mid(from, 20), "Message");
}

void AppendDataText(std::string& out, const wxMemoryBuffer& bytes, size_t indent)
{
    constexpr size_t kLineBytes = 51; // 68 characters
    const size_t length = bytes.GetDataLen();
    if (length == 0)
        return;
    const auto* data = static_cast<const char*>(bytes.GetData());
    // Lines rounded up: 120 bytes give lines of 51, 51 and 18 bytes, 3 lines.
    const size_t lines = (length + kLineBytes - 1) / kLineBytes;
    // Room for the leading newline, each line's indentation, 68 characters and newline, and the
    // closing indentation.
    out.reserve(out.size() + 1 + lines * (indent + 69) + indent);
    out += '\n';
    for (size_t at = 0; at < length; at += kLineBytes) {
        const size_t n = std::min(kLineBytes, length - at);
        out.append(indent, ' ');
        const size_t start = out.size();
        // Sizes the gap with the measuring call, then encodes into it in place.
        out.resize(start + Base64Encode(nullptr, 0, data + at, n));
        Base64Encode(&out[start], out.size() - start, data + at, n);
        out += '\n';
    }
    out.append(indent, ' ');
}
