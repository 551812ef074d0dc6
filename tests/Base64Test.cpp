// Base64: encoding lengths and capacities, the three decoding modes, error
// positions, and the buffer the List View decodes binary values into.
#include "Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::string Encode(const std::string& bytes)
{
    // A first call with no output and zero room returns the length needed; the second call, into a
    // string of exactly that length, must write that many characters, so an exact fit is enough.
    std::string out(Base64Encode(nullptr, 0, bytes.data(), bytes.size()), '\0');
    EXPECT_EQ(Base64Encode(out.data(), out.size(), bytes.data(), bytes.size()), out.size());
    return out;
}

// One decoding's outcome: `result` is BASE64_FAILED or the byte count, `bytes` is empty on
// failure, and `errPos` keeps 999 unless the decoder reported a position.
struct Decoded
{
    size_t result;
    std::string bytes;
    size_t errPos;
};

Decoded Decode(const std::string& text, Base64DecodeMode mode)
{
    char out[64];
    // 999 is longer than any case's text, so it can only mean the decoder left the position alone.
    size_t errPos = 999;
    const size_t n = Base64Decode(out, sizeof out, text.data(), text.size(), mode, &errPos);
    return {n, n == BASE64_FAILED ? std::string() : std::string(out, n), errPos};
}
}

TEST(Base64Test, EncodesWithPaddingAndChecksCapacity)
{
    EXPECT_EQ(Encode(""), "");
    EXPECT_EQ(Encode("f"), "Zg==");
    EXPECT_EQ(Encode("fo"), "Zm8=");
    EXPECT_EQ(Encode("foo"), "Zm9v");
    EXPECT_EQ(Encode("foobar"), "Zm9vYmFy");
    EXPECT_EQ(Encode(std::string("\xFF\xFE\x00", 3)), "//4A");

    const std::string seven = "1234567";
    // Seven bytes make two full groups of three and one leftover byte, padded into a third
    // quartet: 3 × 4 = 12 characters.
    EXPECT_EQ(Base64Encode(nullptr, 0, seven.data(), 7), 12u);
    char out[12];
    EXPECT_EQ(Base64Encode(out, 12, seven.data(), 7), 12u);
    // A buffer one character short fails the whole call rather than getting a truncated text.
    EXPECT_EQ(Base64Encode(out, 11, seven.data(), 7), BASE64_FAILED);
    EXPECT_EQ(Base64Encode(out, 12, nullptr, 7), BASE64_FAILED);
}

TEST(Base64Test, DecodingModesAndErrorPositions)
{
    const struct
    {
        const char* text;
        Base64DecodeMode mode;
        size_t result; // BASE64_FAILED or the byte count
        const char* bytes;
        size_t errPos; // 999 when none is reported
    } cases[] = {
        {"Zm9vYmFy", BASE64_DECODE_STRICT, 6, "foobar", 999},
        {"Zm9v\nYmFy", BASE64_DECODE_STRICT, BASE64_FAILED, "", 4},
        {"Zm9v\nYmFy", BASE64_DECODE_SKIP_WS, 6, "foobar", 999},
        {"Zm9v\nYmFy", BASE64_DECODE_RELAXED, 6, "foobar", 999},
        {"Zm9v!YmFy", BASE64_DECODE_SKIP_WS, BASE64_FAILED, "", 4},
        {"Zm9v!YmFy", BASE64_DECODE_RELAXED, 6, "foobar", 999},
        {"Zm9v\x0BYmFy", BASE64_DECODE_SKIP_WS, BASE64_FAILED, "", 4},
        {"Zg==", BASE64_DECODE_STRICT, 1, "f", 999},
        {"Zm8=", BASE64_DECODE_STRICT, 2, "fo", 999},
        // A lone "=" after two characters: at the "=" when it ends the text,
        // else at the character after it.
        {"Zg=", BASE64_DECODE_STRICT, BASE64_FAILED, "", 2},
        {"Zg=x", BASE64_DECODE_STRICT, BASE64_FAILED, "", 3},
        {"Z===", BASE64_DECODE_STRICT, BASE64_FAILED, "", 1},
        // Data after a padded quartet.
        {"Zg==Zg==", BASE64_DECODE_STRICT, BASE64_FAILED, "", 4},
        // An incomplete quartet: at the last character.
        {"Zm9vYm", BASE64_DECODE_STRICT, BASE64_FAILED, "", 5},
        {"Zm9v Ym ", BASE64_DECODE_SKIP_WS, BASE64_FAILED, "", 7},
        {"", BASE64_DECODE_STRICT, 0, "", 999},
    };
    // The mode is streamed as its enum's number, so a failing case names both the text and the
    // mode.
    for (const auto& c : cases) {
        const Decoded d = Decode(c.text, c.mode);
        EXPECT_EQ(d.result, c.result) << c.text << " mode " << c.mode;
        EXPECT_EQ(d.bytes, c.bytes) << c.text;
        EXPECT_EQ(d.errPos, c.errPos) << c.text;
    }
}

TEST(Base64Test, DecodeCountsChecksRoomAndStopsAtZero)
{
    // With no output, the count is returned: two quartets give 2 × 3 = 6 bytes.
    EXPECT_EQ(Base64Decode(nullptr, 0, "Zm9vYmFy", 8), 6u);
    char out[6];
    size_t errPos = 999;
    EXPECT_EQ(Base64Decode(out, 5, "Zm9vYmFy", 8, BASE64_DECODE_STRICT, &errPos), BASE64_FAILED);
    // Running out of room fails the call but sets no error position, unlike bad text.
    EXPECT_EQ(errPos, 999u) << "a short buffer is no decoding error";
    // A length of BASE64_FAILED means the text ends at its first zero byte, so only "Zm9v" is
    // read, giving 3 bytes.
    EXPECT_EQ(Base64Decode(out, 6, "Zm9v\0YmFy", BASE64_FAILED), 3u);
    EXPECT_EQ(Base64Decode(out, 6, nullptr, 4), BASE64_FAILED);
}

TEST(Base64Test, DecodeToBufferSizesItsRoom)
{
    // 3000 bytes are 1000 groups of three, so the text is 1000 × 4 = 4000 characters.
    const std::string long4000 = Encode(std::string(3000, 'x'));
    ASSERT_EQ(long4000.size(), 4000u);
    wxMemoryBuffer big = Base64DecodeToBuffer(long4000.data(), long4000.size());
    EXPECT_EQ(big.GetDataLen(), 3000u);
    // The buffer's capacity is pinned as well as its length.
    EXPECT_EQ(big.GetBufSize(), 4024u);

    const std::string text1364 = Encode(std::string(1023, 'y'));
    ASSERT_EQ(text1364.size(), 1364u);
    // BASE64_FAILED as the length makes the decoder read up to the string's terminating zero.
    wxMemoryBuffer small = Base64DecodeToBuffer(text1364.data(), BASE64_FAILED);
    EXPECT_EQ(small.GetDataLen(), 1023u);
    EXPECT_EQ(small.GetBufSize(), 1024u);
    EXPECT_EQ(std::memcmp(small.GetData(), std::string(1023, 'y').data(), 1023), 0);

    size_t errPos = 0;
    // Under BASE64_DECODE_SKIP_WS the '*' at index 4 is an error: the buffer comes back empty and
    // the position is reported.
    wxMemoryBuffer bad = Base64DecodeToBuffer("Zm9v*", 5, BASE64_DECODE_SKIP_WS, &errPos);
    EXPECT_EQ(bad.GetDataLen(), 0u);
    EXPECT_EQ(errPos, 4u);
    EXPECT_EQ(Base64DecodeToBuffer(nullptr, 4).GetDataLen(), 0u);
}
