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

bool SetSize(std::uint32_t width, std::uint32_t height, wxSize* size)
{
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    *size = wxSize(int(width), int(height));
    return true;
}

// A JPEG's size stands in its frame header (SOF), after any number of
// other segments.
bool JpegSize(const PosixFile& file, wxSize* size)
{
    // Real files reach the frame header within their first few segments;
    // a file of nothing but fill bytes must not keep us reading.
    constexpr int kMaxSteps = 100000;
    std::uint64_t at = 2;
    unsigned char head[9];
    for (int step = 0; step < kMaxSteps; ++step) {
        if (file.ReadAt(head, at, 4) != 4 || head[0] != 0xFF)
            return false;
        const unsigned char marker = head[1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan
            return false;
        const std::uint32_t length = BigEndian(head + 2, 2);
        if (length < 2)
            return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                           marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (file.ReadAt(head, at + 4, 5) != 5)
                return false;
            return SetSize(BigEndian(head + 3, 2), BigEndian(head + 1, 2), size);
        }
        at += 2 + length;
    }
    return false;
}
}

namespace ImageHeader
{
bool DeclaredSize(const wxString& path, wxSize* size)
{
    PosixFile file;
    if (!file.Open(path, O_RDONLY | O_NONBLOCK))
        return false;
    unsigned char head[24];
    const std::size_t got = file.ReadAt(head, 0, sizeof head);
    if (got == sizeof head && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0 &&
        std::memcmp(head + 12, "IHDR", 4) == 0)
        return SetSize(BigEndian(head + 16, 4), BigEndian(head + 20, 4), size);
    if (got >= 4 && head[0] == 0xFF && head[1] == 0xD8)
        return JpegSize(file, size);
    return false;
}
}
