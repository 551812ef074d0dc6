// Base64 in all three decoding modes. The first byte picks the mode, the rest
// is the text. Counting and decoding agree, a buffer one byte short is
// refused without a byte written past it, the lenient modes equal the strict
// one on the text with the skipped bytes taken out, and what decodes encodes
// back to text that decodes to the same bytes.
#include "Base64.h"
#include "FuzzEntries.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
struct Decoded
{
    size_t result;
    size_t errPos;
    std::string bytes;
};

Decoded Decode(const std::string& text, Base64DecodeMode mode)
{
    Decoded d{0, BASE64_FAILED, {}};
    const size_t count = Base64Decode(nullptr, 0, text.data(), text.size(), mode, &d.errPos);
    size_t errPos = BASE64_FAILED;
    // Exactly the room counted, on the heap, so a byte beyond it is seen;
    // room enough for any text when counting failed, so that only the text
    // can fail.
    const size_t room = count == BASE64_FAILED ? text.size() : count;
    std::unique_ptr<char[]> out(new char[room + (room == 0)]);
    d.result = Base64Decode(out.get(), room, text.data(), text.size(), mode, &errPos);
    FuzzEntries::Check(d.result == count, "decoding and counting give the same result");
    FuzzEntries::Check(count != BASE64_FAILED || errPos == d.errPos, "decoding and counting fail at the same place");
    FuzzEntries::Check(count == BASE64_FAILED || d.errPos == BASE64_FAILED, "a success leaves the error position alone");
    if (count == BASE64_FAILED) {
        FuzzEntries::Check(d.errPos < text.size(), "a failure points into the text");
        return d;
    }
    d.bytes.assign(out.get(), count);
    if (count > 0) {
        std::unique_ptr<char[]> shortOut(new char[count - 1 + (count == 1)]);
        FuzzEntries::Check(Base64Decode(shortOut.get(), count - 1, text.data(), text.size(), mode) ==
                               BASE64_FAILED,
                           "a buffer one byte short is refused");
    }
    const wxMemoryBuffer buffer = Base64DecodeToBuffer(text.data(), text.size(), mode);
    FuzzEntries::Check(std::string(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen()) == d.bytes,
                       "the buffer holds the decoded bytes");
    return d;
}

bool Same(const Decoded& a, const Decoded& b)
{
    return a.result == b.result && a.bytes == b.bytes;
}
}

namespace FuzzEntries
{
void Base64(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    const auto mode = static_cast<Base64DecodeMode>(data[0] % 3);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const Decoded decoded = Decode(text, mode);

    // What the lenient modes skip, taken out by hand.
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    std::string kept;
    bool invalid = false;
    // The two "=" of a padded group must be next to each other in the text
    // itself; a skipped byte between them is an error in every mode.
    bool splitPad = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool space = c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
        if (c != '\0' && std::strchr(alphabet, c)) {
            kept += c;
        } else {
            invalid = invalid || !space;
            splitPad = splitPad || (i > 0 && text[i - 1] == '=');
        }
    }
    if (!splitPad && (mode == BASE64_DECODE_RELAXED || (mode == BASE64_DECODE_SKIP_WS && !invalid)))
        Check(Same(decoded, Decode(kept, BASE64_DECODE_STRICT)), "a lenient mode decodes as strict without the skipped bytes");
    if (mode == BASE64_DECODE_SKIP_WS && invalid)
        Check(decoded.result == BASE64_FAILED, "skipping white space refuses an invalid byte");
    if (mode == BASE64_DECODE_STRICT && kept.size() != text.size())
        Check(decoded.result == BASE64_FAILED, "strict decoding refuses white space and invalid bytes");

    // Up to the first zero byte when no length is given.
    const std::string terminated = text.c_str();
    const size_t untilZero = Base64Decode(nullptr, 0, terminated.c_str(), BASE64_FAILED, mode);
    Check(untilZero == Base64Decode(nullptr, 0, terminated.data(), terminated.size(), mode),
          "no length means up to the first zero byte");

    if (decoded.result == BASE64_FAILED)
        return;
    const std::string& bytes = decoded.bytes;
    const size_t length = Base64Encode(nullptr, 0, bytes.data(), bytes.size());
    Check(length == (bytes.size() + 2) / 3 * 4, "four characters for every three bytes begun");
    std::unique_ptr<char[]> encoded(new char[length + 1]);
    Check(Base64Encode(encoded.get(), length, bytes.data(), bytes.size()) == length, "encoding fills what it counted");
    if (length > 0) {
        std::unique_ptr<char[]> shortEncoded(new char[length - 1]);
        Check(Base64Encode(shortEncoded.get(), length - 1, bytes.data(), bytes.size()) == BASE64_FAILED,
              "encoding refuses a buffer one character short");
    }
    const Decoded again = Decode(std::string(encoded.get(), length), BASE64_DECODE_STRICT);
    Check(again.bytes == bytes && again.result == bytes.size(), "encoded bytes decode to themselves");
}
}
