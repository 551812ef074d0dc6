/*
 * Feed runs three checks over each chunk and keeps their state in members, so a line, a CR or a
 * UTF-8 sequence split by a chunk boundary carries on into the next chunk. Line lengths are always
 * counted, the first line end is sought until known, and strict UTF-8 is checked until its first
 * fault, after which that check stops for good.
 */
#include "TextBytesCheck.h"

#include <wx/stc/stc.h>

#include <cstring>

void TextBytesCheck::Feed(const char* data, size_t size)
{
    FeedLineLengths(data, size);
    // Only while no line end is known, or when the last chunk ended on that first CR.
    if (m_lineEnd < 0 || m_crAtEnd)
        FeedLineEnd(data, size);
    if (!m_plain)
        return;
    if (std::memchr(data, 0, size)) {
        m_plain = false;
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p < end) {
        const unsigned char c = *p++;
        if (m_pending > 0) {
            if ((c & 0xC0) != 0x80) {
                m_plain = false;
                return;
            }
            m_code = (m_code << 6) | (c & 0x3F);
            // The code point is checked on its last continuation byte: C0 80 decodes to 0, below
            // the minimum 0x80, and F4 90 80 80 decodes to 0x110000; both fail.
            if (--m_pending == 0 &&
                (m_code < m_min || m_code > 0x10FFFF || (m_code >= 0xD800 && m_code <= 0xDFFF))) {
                m_plain = false;
                return;
            }
        } else if (c < 0x80) {
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            m_pending = 1, m_min = 0x80, m_code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            m_pending = 2, m_min = 0x800, m_code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            m_pending = 3, m_min = 0x10000, m_code = c & 0x07;
        } else {
            m_plain = false;
            return;
        }
    }
}

void TextBytesCheck::FeedLineEnd(const char* data, size_t size)
{
    if (size == 0)
        return;
    if (m_crAtEnd) {
        m_crAtEnd = false;
        m_lineEnd = data[0] == '\n' ? wxSTC_EOL_CRLF : wxSTC_EOL_CR;
        return;
    }
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            m_lineEnd = wxSTC_EOL_LF;
            return;
        }
        if (data[i] == '\r') {
            // A CR as the chunk's last byte leaves CR against CR LF to the next chunk's first
            // byte, or to Finish.
            if (i + 1 == size)
                m_crAtEnd = true;
            else
                m_lineEnd = data[i + 1] == '\n' ? wxSTC_EOL_CRLF : wxSTC_EOL_CR;
            return;
        }
    }
}

void TextBytesCheck::FeedLineLengths(const char* data, size_t size)
{
    const char* const end = data + size;
    while (data < end) {
        const char* stop = data;
        while (stop < end && *stop != '\n' && *stop != '\r')
            ++stop;
        // The running length carries across chunks; CR LF ends a line and then an empty one, which
        // never raises the longest.
        m_lineLength += size_t(stop - data);
        if (m_lineLength > m_longestLine)
            m_longestLine = m_lineLength;
        if (stop == end)
            break;
        m_lineLength = 0;
        data = stop + 1;
    }
}

void TextBytesCheck::Finish()
{
    if (m_crAtEnd) {
        m_crAtEnd = false;
        m_lineEnd = wxSTC_EOL_CR;
    }
}
