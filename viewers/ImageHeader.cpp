#include "ImageHeader.h"

#include "PosixFile.h"

#include <cstdint>
#include <cstring>
#include <fcntl.h>

namespace
{
std::uint32_t BigEndian(const unsigned char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

wxSize SizeOf(std::uint32_t width, std::uint32_t height)
{
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return wxSize();
    return wxSize(int(width), int(height));
}

// Reads a file byte after byte through a buffer; skips without reading.
class ByteReader
{
public:
    ByteReader(const PosixFile& file, std::uint64_t at) : m_file(file), m_at(at) {}

    bool Next(unsigned char& byte)
    {
        if (m_at < m_bufferStart || m_at >= m_bufferStart + m_bufferLength) {
            m_bufferStart = m_at;
            m_bufferLength = m_file.ReadAt(m_buffer, m_at, sizeof m_buffer);
            if (m_bufferLength == 0)
                return false;
        }
        byte = m_buffer[m_at++ - m_bufferStart];
        return true;
    }

    bool Read(unsigned char* bytes, int count)
    {
        for (int i = 0; i < count; ++i)
            if (!Next(bytes[i]))
                return false;
        return true;
    }

    void Skip(std::uint64_t count) { m_at += count; }

private:
    const PosixFile& m_file;
    std::uint64_t m_at;
    unsigned char m_buffer[16384];
    std::uint64_t m_bufferStart = 0;
    std::size_t m_bufferLength = 0;
};

// A JPEG's size stands in its frame header (SOF), after any number of other
// segments. The walk follows the decoder's marker reader step by step: it
// passes over stray bytes between segments (with a warning), over fill bytes
// and stuffed zeros, and takes the first frame header it meets. Where the
// decoder would stop with an error before reaching a frame header, the walk
// stops too, and no size is found.
wxSize JpegSize(const PosixFile& file)
{
    ByteReader in(file, 2); // after the start-of-image marker
    for (;;) {
        unsigned char c = 0;
        if (!in.Next(c))
            return wxSize();
        while (c != 0xFF)
            if (!in.Next(c))
                return wxSize();
        do {
            if (!in.Next(c))
                return wxSize();
        } while (c == 0xFF);
        if (c == 0x00) // stuffed zero: not a marker
            continue;

        const unsigned char marker = c;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a segment
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                           marker != 0xC8 && marker != 0xCC;
        const bool table = marker == 0xC4 || marker == 0xCC || marker == 0xDB || marker == 0xDD;
        const bool skipped = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE ||
                             marker == 0xDC;
        if (!frame && !table && !skipped)
            return wxSize(); // start of scan, end of image, a second start, reserved

        unsigned char head[7];
        if (!in.Read(head, 2))
            return wxSize();
        const std::uint32_t length = BigEndian(head, 2);
        if (frame) {
            // Precision, height, width. Every kind of frame counts, also
            // those this decoder refuses: a later one may not.
            if (!in.Read(head + 2, 5))
                return wxSize();
            return SizeOf(BigEndian(head + 5, 2), BigEndian(head + 3, 2));
        }
        if (length < 2) {
            // The decoder refuses a table this short, and steps over nothing
            // but the length of any other segment.
            if (table)
                return wxSize();
            continue;
        }
        in.Skip(length - 2);
    }
}
}

namespace ImageHeader
{
wxBitmapType Declared::BitmapType() const
{
    switch (format) {
    case Format::Png:
        return wxBITMAP_TYPE_PNG;
    case Format::Jpeg:
        return wxBITMAP_TYPE_JPEG;
    case Format::None:
        break;
    }
    return wxBITMAP_TYPE_INVALID;
}

Declared Read(const wxString& path)
{
    Declared declared;
    PosixFile file;
    if (!file.Open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC))
        return declared;
    unsigned char head[24];
    const std::size_t got = file.ReadAt(head, 0, sizeof head);
    if (got >= 8 && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0) {
        declared.format = Format::Png;
        // The decoder takes the header chunk only as the very first chunk.
        if (got == sizeof head && std::memcmp(head + 12, "IHDR", 4) == 0)
            declared.size = SizeOf(BigEndian(head + 16, 4), BigEndian(head + 20, 4));
    } else if (got >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
        declared.format = Format::Jpeg;
        declared.size = JpegSize(file);
    }
    return declared;
}
}
