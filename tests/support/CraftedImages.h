#pragma once
// Image files of any declared size whose samples are all zero, made in a
// few hundred milliseconds without ever holding the image: a PNG's rows of
// zeros compress about a thousand to one, and a JPEG's scan data can stop
// after a few bytes (its decoder takes the rest as zeros). Decoders treat
// them as the real images they declare, so they show what decoding such a
// file costs. Used by the tests and the benchmarks.
#include <wx/mstream.h>
#include <wx/zstream.h>

#include <algorithm>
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

namespace Detail
{
// The start of a JPEG up to its first scan: one quantisation table, the
// frame (of the kind `frameMarker` says), and Huffman tables of one code of
// one bit each: a DC difference of 0, and `acSymbol` for the coefficients.
inline std::string JpegHead(int width, int height, char frameMarker,
                            const std::vector<JpegComponent>& components, char acSymbol)
{
    const int count = int(components.size());
    std::string jpeg("\xFF\xD8", 2);

    jpeg += "\xFF\xDB";
    Put16(jpeg, 67);
    jpeg += '\0';
    jpeg += std::string(64, '\x01');

    jpeg += '\xFF';
    jpeg += frameMarker;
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

    jpeg += "\xFF\xC4";
    Put16(jpeg, 2 + 2 * 18);
    for (const char table : {'\x00', '\x10'}) {
        jpeg += table;
        jpeg += '\x01';
        jpeg += std::string(15, '\0');
        jpeg += table == '\x00' ? '\0' : acSymbol;
    }
    return jpeg;
}

// A scan header for the components numbered `ids` (from 1), coefficients
// `start` to `end`, successive approximation bits `high` and `low`.
inline void PutScanHeader(std::string& jpeg, const std::vector<int>& ids, int start, int end,
                          int high, int low)
{
    jpeg += "\xFF\xDA";
    Put16(jpeg, unsigned(6 + 2 * ids.size()));
    jpeg += char(ids.size());
    for (const int id : ids) {
        jpeg += char(id);
        jpeg += '\0';
    }
    jpeg += char(start);
    jpeg += char(end);
    jpeg += char(high << 4 | low);
}
}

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
    const int inScan = firstScanComponents > 0 ? firstScanComponents : int(components.size());
    // The code bit 0 ends a block.
    std::string jpeg = JpegHead(width, height, progressive ? '\xC2' : '\xC0', components, '\0');
    std::vector<int> ids;
    for (int i = 0; i < inScan; ++i)
        ids.push_back(i + 1);
    PutScanHeader(jpeg, ids, 0, progressive ? 0 : 63, 0, 0);
    jpeg += std::string(16, '\0');
    jpeg += "\xFF\xD9";
    return jpeg;
}

// How the AC scans of ManyScanJpeg are coded.
enum class AcScans
{
    First,  // each a first pass over the band, repeated
    Refine, // a first pass of the band's high bits, then refinements of its last bit
};

enum class JpegCoding
{
    // Each scan's data is end-of-band runs of 32,767 blocks, a few bytes.
    // The run's extra bits are all ones, so the data holds stuffed zeros
    // (0xFF 0x00) as real scans do.
    Huffman,
    // Each scan has no data at all: the decoder takes zeros after a marker
    // and decodes every block from them.
    Arithmetic,
};

// A progressive JPEG of `width` x `height` with the given components: a DC
// scan of all of them (its data cut short, so every DC is 0), then
// `acScans` scans of coefficients 1 to 63, each of one component in turn,
// each a few bytes whatever the image's size, and yet its decoder passes
// over every block of the component in every scan.
inline std::string ManyScanJpeg(int width, int height, const std::vector<JpegComponent>& components,
                                int acScans, AcScans kind = AcScans::First,
                                JpegCoding coding = JpegCoding::Huffman)
{
    using namespace Detail;
    const int count = int(components.size());
    // The code bit 0 starts an end-of-band run of 2^14 blocks plus 14 extra
    // bits.
    std::string jpeg = JpegHead(width, height, coding == JpegCoding::Huffman ? '\xC2' : '\xCA',
                                components, '\xE0');
    int maxH = 1, maxV = 1;
    std::vector<int> all;
    for (int i = 0; i < count; ++i) {
        maxH = std::max(maxH, components[i].horizontal);
        maxV = std::max(maxV, components[i].vertical);
        all.push_back(i + 1);
    }
    PutScanHeader(jpeg, all, 0, 0, 0, 0);
    jpeg += std::string(4, '\0');

    for (int scan = 0; scan < acScans; ++scan) {
        const int index = scan % count;
        const JpegComponent& c = components[index];
        const std::uint64_t samplesX = (std::uint64_t(width) * c.horizontal + maxH - 1) / maxH;
        const std::uint64_t samplesY = (std::uint64_t(height) * c.vertical + maxV - 1) / maxV;
        const std::uint64_t blocks = (samplesX + 7) / 8 * ((samplesY + 7) / 8);
        const bool refinement = kind == AcScans::Refine && scan >= count;
        if (kind == AcScans::Refine)
            PutScanHeader(jpeg, {index + 1}, 1, 63, refinement ? 1 : 0, refinement ? 0 : 1);
        else
            PutScanHeader(jpeg, {index + 1}, 1, 63, 0, 0);
        if (coding == JpegCoding::Arithmetic)
            continue;
        // Each run: the code bit 0, then 14 ones.
        std::uint32_t bits = 0;
        int held = 0;
        const auto put = [&](int value, int length) {
            bits = bits << length | std::uint32_t(value);
            held += length;
            while (held >= 8) {
                const char byte = char((bits >> (held - 8)) & 0xFF);
                jpeg += byte;
                if (byte == '\xFF')
                    jpeg += '\0';
                held -= 8;
            }
        };
        for (std::uint64_t done = 0; done < blocks; done += 32767)
            put(0x3FFF, 15);
        if (held > 0)
            put((1 << (8 - held)) - 1, 8 - held); // filled with ones
    }
    jpeg += "\xFF\xD9";
    return jpeg;
}
}
