#include "ImageHeader.h"

#include "PosixFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// What the toolkit's decoders hold, as measured with its PNG and JPEG
// handlers over libpng and libjpeg. Both make an RGB image of three bytes a
// pixel for every file, and fill it while they decode.
constexpr std::uint64_t kImageBytesPerPixel = 3;
// A PNG with transparency (an alpha channel, or a tRNS chunk) is first read
// whole into rows of four bytes a pixel, from which the image and its alpha
// (one byte a pixel) are filled. Other PNGs go into the image row by row.
// Samples of 16 bits are cut to 8 while each row is read, and interlaced
// passes land in the same rows: neither costs more.
constexpr std::uint64_t kPngTransparencyBytesPerPixel = 4 + 1;
// A JPEG whose scans each bring only part of the image (progressive, or its
// components in separate scans) is gathered whole as coefficients before
// any pixel comes out: 64 of two bytes for each block of 8 x 8 samples of
// each component, in whole MCUs. A JPEG of one scan is decoded a few rows
// at a time.
constexpr std::uint64_t kCoefficientBlockBytes = 64 * 2;
// The decoder's limit; a frame whose components cannot be read counts as
// this many at full size.
constexpr int kMaxJpegComponents = 10;

std::uint64_t Product(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b
               ? std::numeric_limits<std::uint64_t>::max()
               : a * b;
}

std::uint64_t Sum(std::uint64_t a, std::uint64_t b)
{
    return a > std::numeric_limits<std::uint64_t>::max() - b
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

std::uint64_t Pixels(const wxSize& size)
{
    return std::uint64_t(size.x) * std::uint64_t(size.y);
}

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

// The next marker, found as the decoder's marker reader finds it: it passes
// over stray bytes between segments (with a warning), over fill bytes and
// stuffed zeros, and over the markers that have no segment.
bool NextMarker(ByteReader& in, unsigned char& marker)
{
    for (;;) {
        unsigned char c = 0;
        if (!in.Next(c))
            return false;
        while (c != 0xFF)
            if (!in.Next(c))
                return false;
        do {
            if (!in.Next(c))
                return false;
        } while (c == 0xFF);
        if (c == 0x00) // stuffed zero: not a marker
            continue;
        if (c == 0x01 || (c >= 0xD0 && c <= 0xD7))
            continue; // markers without a segment
        marker = c;
        return true;
    }
}

struct JpegFrame
{
    wxSize size;
    // A frame decoded scan by scan into one pass (baseline, extended).
    bool sequential = false;
    // Horizontal and vertical sampling of each component; empty when the
    // frame header is cut short.
    std::vector<std::pair<int, int>> sampling;
    // The identifier of each component, as scans name it.
    std::vector<int> ids;
    // The scans found, and the components of the first; 0 when no scan was
    // found.
    int scans = 0;
    int firstScanComponents = 0;
    // The samples the decoder passes over, each scan counted over the
    // components it names.
    std::uint64_t scanSamples = 0;

    bool OneScan() const
    {
        return sequential && !sampling.empty() && firstScanComponents == int(sampling.size());
    }
};

// The blocks of 8 x 8 samples the decoder keeps for each component, in
// whole MCUs. A frame whose components cannot be read counts as the most
// components at full size.
std::vector<std::uint64_t> ComponentBlocks(const JpegFrame& frame)
{
    const auto blocks = [](std::uint64_t samples, int factor, int maxFactor) {
        // Blocks of 8 samples of this component, filled up to whole MCUs.
        const std::uint64_t count = (samples * factor + 8 * maxFactor - 1) / (8 * maxFactor);
        return (count + factor - 1) / factor * factor;
    };
    std::vector<std::pair<int, int>> sampling = frame.sampling;
    if (sampling.empty())
        sampling.assign(kMaxJpegComponents, {1, 1});
    int maxH = 1, maxV = 1;
    for (auto& [h, v] : sampling) {
        // The decoder refuses other factors; as counted here they cost most.
        h = std::min(std::max(h, 1), 4);
        v = std::min(std::max(v, 1), 4);
        maxH = std::max(maxH, h);
        maxV = std::max(maxV, v);
    }
    std::vector<std::uint64_t> result;
    for (const auto& [h, v] : sampling)
        result.push_back(blocks(frame.size.x, h, maxH) * blocks(frame.size.y, v, maxV));
    return result;
}

// Reads the rest of a scan header of `length` bytes (after its length) and
// counts the samples its pass takes: the blocks of each component it names.
// A name that fits no component counts as the largest; the decoder would
// stop there. False when the header is cut short.
bool CountScan(ByteReader& in, std::uint32_t length, JpegFrame& frame,
               const std::vector<std::uint64_t>& blocks)
{
    unsigned char countByte = 0;
    if (!in.Next(countByte))
        return false;
    const int count = countByte;
    if (frame.scans++ == 0)
        frame.firstScanComponents = count;
    const std::uint64_t largest = *std::max_element(blocks.begin(), blocks.end());
    for (int i = 0; i < count; ++i) {
        unsigned char selector[2];
        if (!in.Read(selector, 2))
            return false;
        const auto id = std::find(frame.ids.begin(), frame.ids.end(), int(selector[0]));
        const std::uint64_t scanned =
            id == frame.ids.end() ? largest : blocks[std::size_t(id - frame.ids.begin())];
        frame.scanSamples = Sum(frame.scanSamples, Product(scanned, 64));
    }
    in.Skip(length > 3u + 2u * count ? length - 3 - 2 * count : 0);
    return true;
}

// A JPEG's size stands in its frame header (SOF), after any number of other
// segments, and how it is decoded in its scan headers (SOS) after it. The
// walk follows the decoder's marker reader step by step and takes the first
// frame header it meets. Where the decoder would stop with an error before
// reaching a frame header, the walk stops too, and no size is found. A frame
// of several scans is walked to its end: the decoder passes over the whole
// image once for every scan before any pixel comes out, however few bytes
// the scan has.
JpegFrame ReadJpeg(const PosixFile& file)
{
    JpegFrame frame;
    bool haveFrame = false;
    std::vector<std::uint64_t> blocks;
    // Right after a scan's header its coded data runs up to the next marker.
    // A marker the decoder does not know stops it between segments, but
    // inside a scan with restarts it is passed over: counted here as passed.
    bool inScanData = false;
    ByteReader in(file, 2); // after the start-of-image marker
    unsigned char marker = 0;
    while (NextMarker(in, marker)) {
        if (inScanData && marker < 0xC0)
            continue;
        inScanData = false;
        const bool isFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                             marker != 0xC8 && marker != 0xCC;
        const bool table = marker == 0xC4 || marker == 0xCC || marker == 0xDB || marker == 0xDD;
        const bool skipped = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE ||
                             marker == 0xDC;
        const bool scan = marker == 0xDA;
        // Before the frame: a scan, the end of the image, a second start or
        // a reserved marker, and the decoder stops. After it, a second frame
        // stops it too.
        if (!(isFrame && !haveFrame) && !table && !skipped && !(scan && haveFrame))
            return frame;

        unsigned char head[7];
        if (!in.Read(head, 2))
            return frame;
        const std::uint32_t length = BigEndian(head, 2);
        if (isFrame) {
            // Precision, height, width. Every kind of frame counts, also
            // those this decoder refuses: a later one may not.
            if (!in.Read(head + 2, 5))
                return frame;
            frame.size = SizeOf(BigEndian(head + 5, 2), BigEndian(head + 3, 2));
            if (frame.size == wxSize())
                return frame;
            haveFrame = true;
            frame.sequential = marker == 0xC0 || marker == 0xC1 || marker == 0xC9;
            unsigned char count = 0;
            if (!in.Next(count))
                return frame;
            for (int i = 0; i < count; ++i) {
                unsigned char component[3];
                if (!in.Read(component, 3)) {
                    frame.sampling.clear();
                    frame.ids.clear();
                    return frame;
                }
                frame.ids.push_back(component[0]);
                frame.sampling.emplace_back(component[1] >> 4, component[1] & 0x0F);
            }
            blocks = ComponentBlocks(frame);
            continue;
        }
        if (scan) {
            // A frame of one scan is decoded as it is read; a second scan
            // would stop the decoder.
            if (!CountScan(in, length, frame, blocks) || frame.OneScan())
                return frame;
            inScanData = true;
            continue;
        }
        if (length < 2) {
            // The decoder refuses a table this short, and steps over nothing
            // but the length of any other segment.
            if (table)
                return frame;
            continue;
        }
        in.Skip(length - 2);
    }
    return frame;
}

// The coefficients of a JPEG gathered whole, as the decoder lays them out.
std::uint64_t CoefficientBytes(const JpegFrame& frame)
{
    std::uint64_t bytes = 0;
    for (const std::uint64_t blocks : ComponentBlocks(frame))
        bytes += blocks * kCoefficientBlockBytes;
    return bytes;
}

std::uint64_t JpegDecodeBytes(const JpegFrame& frame)
{
    const std::uint64_t image = Pixels(frame.size) * kImageBytesPerPixel;
    return frame.OneScan() ? image : image + CoefficientBytes(frame);
}

// Whether the PNG is read with transparency: its colour type has an alpha
// channel, or a tRNS chunk comes before the image data. A header the walk
// cannot follow counts as transparent.
bool PngHasTransparency(const PosixFile& file, const unsigned char* head, std::size_t got)
{
    constexpr std::size_t kColourType = 25;
    constexpr std::uint64_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
    if (got <= kColourType || (head[kColourType] & 4) != 0)
        return true;
    ByteReader in(file, kAfterHeader);
    for (;;) {
        unsigned char chunk[8];
        if (!in.Read(chunk, 8))
            return true;
        if (std::memcmp(chunk + 4, "tRNS", 4) == 0)
            return true;
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0 || std::memcmp(chunk + 4, "IEND", 4) == 0)
            return false;
        in.Skip(std::uint64_t(BigEndian(chunk, 4)) + 4); // data and CRC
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
    unsigned char head[26];
    const std::size_t got = file.ReadAt(head, 0, sizeof head);
    if (got >= 8 && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0) {
        declared.format = Format::Png;
        // The decoder takes the header chunk only as the very first chunk.
        if (got >= 24 && std::memcmp(head + 12, "IHDR", 4) == 0)
            declared.size = SizeOf(BigEndian(head + 16, 4), BigEndian(head + 20, 4));
        if (declared.HasSize()) {
            const std::uint64_t perPixel =
                kImageBytesPerPixel +
                (PngHasTransparency(file, head, got) ? kPngTransparencyBytesPerPixel : 0);
            declared.decodeBytes = Product(Pixels(declared.size), perPixel);
        }
    } else if (got >= 2 && head[0] == 0xFF && head[1] == 0xD8) {
        declared.format = Format::Jpeg;
        const JpegFrame frame = ReadJpeg(file);
        declared.size = frame.size;
        if (declared.HasSize()) {
            declared.decodeBytes = JpegDecodeBytes(frame);
            declared.scanSamples = frame.scanSamples;
        }
    }
    return declared;
}
}
