#pragma once
// Image files of any declared size whose samples are all zero, made in a
// few hundred milliseconds without ever holding the image: a PNG's rows of
// zeros compress about a thousand to one, and a JPEG's scan data can stop
// after a few bytes (its decoder takes the rest as zeros). Decoders treat
// them as the real images they declare, so they show what decoding such a
// file costs. Used by the tests and the benchmarks.
#include <wx/mstream.h>
#include <wx/zstream.h>

#include <cstdint>
#include <string>
#include <vector>

namespace CraftedImages
{
namespace Detail
{
inline std::uint32_t Crc32(const std::string& bytes, std::size_t from)
{
    static const std::vector<std::uint32_t> table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i)
        crc = table[(crc ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

inline void Put32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

inline void Put16(std::string& out, unsigned value)
{
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

inline void PngChunk(std::string& out, const char* type, const std::string& data)
{
    Put32(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out += type;
    out += data;
    Put32(out, Crc32(out, start));
}

// The bytes of the filtered rows of a PNG: a filter byte and the samples of
// each row, of each of the seven passes when interlaced.
inline std::uint64_t PngRawBytes(std::uint64_t width, std::uint64_t height, int bitsPerPixel,
                                 bool interlaced)
{
    const auto rows = [&](std::uint64_t w, std::uint64_t h) -> std::uint64_t {
        return w == 0 || h == 0 ? 0 : h * (1 + (w * bitsPerPixel + 7) / 8);
    };
    if (!interlaced)
        return rows(width, height);
    const int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    const int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    std::uint64_t total = 0;
    for (int p = 0; p < 7; ++p) {
        const std::uint64_t w = width > std::uint64_t(start[p][0])
                                    ? (width - start[p][0] + step[p][0] - 1) / step[p][0]
                                    : 0;
        const std::uint64_t h = height > std::uint64_t(start[p][1])
                                    ? (height - start[p][1] + step[p][1] - 1) / step[p][1]
                                    : 0;
        total += rows(w, h);
    }
    return total;
}
}

// PNG colour types.
enum PngColour
{
    kGrey = 0,
    kRgb = 2,
    kPalette = 3,
    kGreyAlpha = 4,
    kRgba = 6,
};

// A complete, valid PNG of `width` x `height` whose samples are all zero.
inline std::string ZeroPng(int width, int height, int bitDepth, PngColour colour,
                           bool interlaced = false, bool transparency = false)
{
    using namespace Detail;
    const int channels = colour == kRgb ? 3 : colour == kRgba ? 4 : colour == kGreyAlpha ? 2 : 1;
    std::string png("\x89PNG\r\n\x1A\n", 8);
    std::string header;
    Put32(header, std::uint32_t(width));
    Put32(header, std::uint32_t(height));
    header += char(bitDepth);
    header += char(colour);
    header += '\0'; // deflate
    header += '\0'; // adaptive filters
    header += char(interlaced ? 1 : 0);
    PngChunk(png, "IHDR", header);
    if (colour == kPalette)
        PngChunk(png, "PLTE", std::string(3, '\0'));
    if (transparency)
        PngChunk(png, "tRNS", colour == kPalette ? std::string(1, '\0') : std::string(6, '\0'));

    wxMemoryOutputStream compressed;
    {
        wxZlibOutputStream zlib(compressed, 9, wxZLIB_ZLIB);
        const std::vector<char> zeros(1 << 20, 0);
        std::uint64_t left = PngRawBytes(width, height, channels * bitDepth, interlaced);
        while (left > 0) {
            const std::size_t piece = left < zeros.size() ? std::size_t(left) : zeros.size();
            zlib.Write(zeros.data(), piece);
            left -= piece;
        }
    }
    std::string data(compressed.GetSize(), '\0');
    compressed.CopyTo(&data[0], data.size());
    // Chunks of at most 1 MB, as encoders write them.
    for (std::size_t at = 0; at < data.size(); at += 1 << 20)
        PngChunk(png, "IDAT", data.substr(at, 1 << 20));
    PngChunk(png, "IEND", std::string());
    return png;
}

struct JpegComponent
{
    int horizontal = 1; // sampling factors, 1 to 4
    int vertical = 1;
};

// A JPEG of `width` x `height` with the given components, progressive (a
// first DC scan of every component and no more) or baseline. Its scan data
// ends after a few bytes: the decoder warns and takes every coefficient left
// as zero, as it would for a file cut short. `firstScanComponents` below the
// number of components makes a baseline file whose components come in
// separate scans (only the first of them is written).
inline std::string ZeroJpeg(int width, int height, bool progressive,
                            const std::vector<JpegComponent>& components,
                            int firstScanComponents = 0)
{
    using namespace Detail;
    const int count = int(components.size());
    const int inScan = firstScanComponents > 0 ? firstScanComponents : count;
    std::string jpeg("\xFF\xD8", 2);

    jpeg += "\xFF\xDB";
    Put16(jpeg, 67);
    jpeg += '\0';
    jpeg += std::string(64, '\x01');

    jpeg += progressive ? "\xFF\xC2" : "\xFF\xC0";
    Put16(jpeg, unsigned(8 + 3 * count));
    jpeg += char(8);
    Put16(jpeg, unsigned(height));
    Put16(jpeg, unsigned(width));
    jpeg += char(count);
    for (int i = 0; i < count; ++i) {
        jpeg += char(i + 1);
        jpeg += char(components[i].horizontal << 4 | components[i].vertical);
        jpeg += '\0';
    }

    // One code of one bit for a DC difference of 0 and for the end of a
    // block: a zero bit each.
    jpeg += "\xFF\xC4";
    Put16(jpeg, 2 + 2 * 18);
    for (const char table : {'\x00', '\x10'}) {
        jpeg += table;
        jpeg += '\x01';
        jpeg += std::string(15, '\0');
        jpeg += '\0';
    }

    jpeg += "\xFF\xDA";
    Put16(jpeg, unsigned(6 + 2 * inScan));
    jpeg += char(inScan);
    for (int i = 0; i < inScan; ++i) {
        jpeg += char(i + 1);
        jpeg += '\0';
    }
    jpeg += '\0';                          // spectral start
    jpeg += progressive ? '\0' : '\x3F';   // spectral end
    jpeg += '\0';                          // successive approximation
    jpeg += std::string(16, '\0');
    jpeg += "\xFF\xD9";
    return jpeg;
}
}
