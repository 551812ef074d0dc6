/*
 * Encodes and decodes Base64 through one 256-entry class table, shared by the decoder and the
 * spelling check. The encoder and the decoder both count their result even without a destination,
 * so a null destination measures the output. With a destination they write as they go and return
 * BASE64_FAILED once the running count passes its size. Decoding collects six-bit values into
 * quartets and emits up to three bytes for each full quartet; padding ends the data. Base64Spells
 * encodes the bytes again group by group and matches the characters against the text, white space
 * aside.
 */
#include "Base64.h"

#include <cstring>
#include <initializer_list>

namespace
{
// Indexed by a six-bit value; the decoder's table maps each of these characters back to its index.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Classes of the decoder's table besides the 6-bit values 0..63.
constexpr unsigned char kWhiteSpace = 64;
constexpr unsigned char kPad = 65;
constexpr unsigned char kInvalid = 66;

// Every byte starts invalid; then the 64 alphabet characters get their values, the listed bytes
// become white space and '=' becomes padding, so a zero byte counts as white space.
struct DecodeTable
{
    unsigned char cls[256];
    DecodeTable()
    {
        std::memset(cls, kInvalid, sizeof cls);
        for (unsigned char v = 0; v < 64; ++v)
            cls[static_cast<unsigned char>(kAlphabet[v])] = v;
        for (unsigned char c : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20})
            cls[c] = kWhiteSpace;
        cls[static_cast<unsigned char>('=')] = kPad;
    }
};

// Built on first use and shared afterwards; a function-local static is initialized once, even when
// first calls run concurrently.
const DecodeTable& Table()
{
    static const DecodeTable table;
    return table;
}

// The decoder's running state: the quartet being collected and how far it
// got.
struct Decoder
{
    unsigned char quartet[4] = {0, 0, 0, 0};
    size_t filled = 0;
    // How many of the quartet's last values are padding: 0, 1 or 2, which yields 3, 2 or 1 bytes.
    size_t pad = 0;
    // Set by padding; a data character after it is an error.
    bool ended = false;
};
}

size_t Base64Encode(char* dst, size_t dstLen, const void* src, size_t srcLen)
{
    if (!src)
        return BASE64_FAILED;
    const auto* in = static_cast<const unsigned char*>(src);
    size_t written = 0;
    // Counts four characters before checking room, so with dst null the total is the length
    // needed; with dst, a group that would pass dstLen fails and the groups before it stay
    // written.
    auto group = [&](unsigned char c0, unsigned char c1, unsigned char c2, unsigned char c3) {
        written += 4;
        if (!dst)
            return true;
        if (written > dstLen)
            return false;
        char* out = dst + written - 4;
        out[0] = static_cast<char>(c0);
        out[1] = static_cast<char>(c1);
        out[2] = static_cast<char>(c2);
        out[3] = static_cast<char>(c3);
        return true;
    };
    size_t i = 0;
    // Each three bytes become four characters of six bits each; for example 6 bytes give 8
    // characters.
    for (; i + 3 <= srcLen; i += 3) {
        const unsigned b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        if (!group(kAlphabet[b0 >> 2], kAlphabet[((b0 & 3) << 4) | (b1 >> 4)],
                   kAlphabet[((b1 & 0x0F) << 2) | (b2 >> 6)], kAlphabet[b2 & 0x3F]))
            return BASE64_FAILED;
    }
    // One or two bytes left make a last group padded with two or one '='; for example 5 bytes give
    // 8 characters ending in one '='.
    const size_t rest = srcLen - i;
    if (rest == 2) {
        const unsigned b0 = in[i], b1 = in[i + 1];
        if (!group(kAlphabet[b0 >> 2], kAlphabet[((b0 & 3) << 4) | (b1 >> 4)],
                   kAlphabet[(b1 & 0x0F) << 2], '='))
            return BASE64_FAILED;
    } else if (rest == 1) {
        const unsigned b0 = in[i];
        if (!group(kAlphabet[b0 >> 2], kAlphabet[(b0 & 3) << 4], '=', '='))
            return BASE64_FAILED;
    }
    return written;
}

size_t Base64Decode(void* dst, size_t dstLen, const char* src, size_t srcLen,
                    Base64DecodeMode mode, size_t* errPos)
{
    if (!src)
        return BASE64_FAILED;
    if (srcLen == BASE64_FAILED)
        srcLen = std::strlen(src);
    auto* out = static_cast<unsigned char*>(dst);
    const DecodeTable& table = Table();
    Decoder d;
    size_t decoded = 0;
    auto fail = [errPos](size_t pos) {
        if (errPos)
            *errPos = pos;
        return BASE64_FAILED;
    };

    for (size_t i = 0; i < srcLen; ++i) {
        const unsigned char cls = table.cls[static_cast<unsigned char>(src[i])];
        if (cls == kWhiteSpace) {
            if (mode == BASE64_DECODE_STRICT)
                return fail(i);
            continue;
        }
        if (cls == kInvalid) {
            if (mode != BASE64_DECODE_RELAXED)
                return fail(i);
            continue;
        }
        if (cls == kPad) {
            // '=' after three values pads one and gives two bytes; after two values only '=='
            // counts, consumed here as one step, giving one byte. Elsewhere it fails at this '='
            // when it ends the text or does not follow two values, else at the character after it,
            // so "QQ=x" fails at 3.
            if (d.filled == 3) {
                d.quartet[3] = 0;
                d.filled = 4;
                d.pad = 1;
            } else if (d.filled == 2 && i + 1 < srcLen && src[i + 1] == '=') {
                ++i;
                d.quartet[2] = d.quartet[3] = 0;
                d.filled = 4;
                d.pad = 2;
            } else {
                const bool atPad = i + 1 == srcLen || d.filled != 2;
                return fail(atPad ? i : i + 1);
            }
            d.ended = true;
        } else if (d.ended) {
            return fail(i);
        } else {
            d.quartet[d.filled++] = cls;
        }
        if (d.filled < 4)
            continue;

        // Pad values are zero, and only 3 - pad bytes are copied, so the bytes they would fill are
        // dropped.
        const size_t bytes = 3 - d.pad;
        decoded += bytes;
        if (out) {
            if (decoded > dstLen)
                return BASE64_FAILED;
            const unsigned char* q = d.quartet;
            unsigned char* at = out + decoded - bytes;
            const unsigned char values[3] = {
                static_cast<unsigned char>((q[0] << 2) | (q[1] >> 4)),
                static_cast<unsigned char>((q[1] << 4) | (q[2] >> 2)),
                static_cast<unsigned char>((q[2] << 6) | q[3]),
            };
            std::memcpy(at, values, bytes);
        }
        d.filled = 0;
    }
    // An unfinished quartet, including unpadded text such as "QQ", fails at the last character.
    if (d.filled != 0)
        return fail(srcLen - 1);
    return decoded;
}

wxMemoryBuffer Base64DecodeToBuffer(const char* src, size_t srcLen, Base64DecodeMode mode,
                                    size_t* errPos)
{
    wxMemoryBuffer buffer(1024);
    if (!src)
        return buffer;
    if (srcLen == BASE64_FAILED)
        srcLen = std::strlen(src);
    // Upper bound of the decoded bytes: 4 characters give at most 3, so 8 characters give room 6;
    // white space only lowers the count.
    const size_t room = srcLen * 3 / 4;
    // The toolkit's buffer keeps 1024 bytes of slack beyond what is asked for.
    if (room > 1024)
        buffer.SetBufSize(room);
    const size_t n = Base64Decode(buffer.GetData(), room, src, srcLen, mode, errPos);
    // A failed decode leaves an empty buffer, so callers see failure as data length 0.
    buffer.SetDataLen(n == BASE64_FAILED ? 0 : n);
    return buffer;
}

bool Base64Spells(const void* bytes, size_t length, const char* text, size_t textLen)
{
    if (!bytes || !text)
        return false;
    const auto* in = static_cast<const unsigned char*>(bytes);
    const DecodeTable& table = Table();
    size_t at = 0;
    auto skipSpace = [&] {
        while (at < textLen && table.cls[static_cast<unsigned char>(text[at])] == kWhiteSpace)
            ++at;
    };
    // Encodes each group of up to three bytes and compares its four characters one by one,
    // skipping white space before each; zero bytes match only a text of white space alone.
    for (size_t i = 0; i < length; i += 3) {
        char group[4];
        Base64Encode(group, sizeof group, in + i, length - i < 3 ? length - i : 3);
        for (const char c : group) {
            skipSpace();
            if (at == textLen || text[at] != c)
                return false;
            ++at;
        }
    }
    skipSpace();
    // Any character left other than white space means the text is not that encoding.
    return at == textLen;
}
