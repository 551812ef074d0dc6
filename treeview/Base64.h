#pragma once
// Base64 (RFC 4648, standard alphabet, "=" padding, no line breaks) for the
// binary values of a property list. Failures come back only through the
// results and the error position; callers decide what the user sees.
#include <wx/buffer.h>

#include <cstddef>

// The failure result of the functions that return a size; as an input length
// it means "up to the first zero byte".
constexpr size_t BASE64_FAILED = static_cast<size_t>(-1);

enum Base64DecodeMode
{
    BASE64_DECODE_STRICT = 0,  // white space and invalid bytes are errors
    BASE64_DECODE_SKIP_WS = 1, // white space is skipped, invalid bytes are errors
    BASE64_DECODE_RELAXED = 2, // white space and invalid bytes are skipped
};

// Encodes srcLen bytes into dst (dstLen characters, no terminating zero).
// Returns the characters written, or BASE64_FAILED when dst is too short or
// src is null. With dst null, returns the length the encoding needs.
size_t Base64Encode(char* dst, size_t dstLen, const void* src, size_t srcLen);

// Decodes srcLen characters into dst (dstLen bytes). Returns the bytes
// decoded, or BASE64_FAILED; on a decoding error errPos (when given) receives
// the position of the offending character. With dst null it only counts.
size_t Base64Decode(void* dst, size_t dstLen, const char* src, size_t srcLen,
                    Base64DecodeMode mode = BASE64_DECODE_STRICT, size_t* errPos = nullptr);

// The decoded bytes in a new buffer; its data length is 0 when the text is
// empty or does not decode.
wxMemoryBuffer Base64DecodeToBuffer(const char* src, size_t srcLen,
                                    Base64DecodeMode mode = BASE64_DECODE_STRICT,
                                    size_t* errPos = nullptr);

// Whether `text` (textLen characters), white space aside, is exactly the
// encoding of `length` bytes: what the decoder made of it encodes back to
// the same characters, so that it can be written again from the bytes.
bool Base64Spells(const void* bytes, size_t length, const char* text, size_t textLen);
