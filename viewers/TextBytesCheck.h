#pragma once
// Looks at a file's bytes as they stream past in chunks of any size: whether
// they are plain UTF-8 text (no NUL byte, strict UTF-8), which line end
// comes first and how long the longest line is. A file is then read in
// pieces and never held twice.
#include <cstddef>

class TextBytesCheck
{
public:
    // Takes the next `size` bytes.
    void Feed(const char* data, size_t size);
    // After the last chunk: a sequence or a CR cut off by the end is settled.
    void Finish();

    // No NUL byte, no overlong form, no surrogate, nothing above U+10FFFF,
    // no sequence cut off at the end. Final after Finish.
    bool IsPlainText() const { return m_plain && m_pending == 0; }
    // The styled-text end-of-line mode of the first line end (CR LF, CR or
    // LF), or -1 while none was seen.
    int FirstLineEnd() const { return m_lineEnd; }
    // The bytes of the longest line seen so far, its line end not counted (a
    // CR, an LF or both end a line).
    size_t LongestLine() const { return m_longestLine; }

private:
    void FeedLineEnd(const char* data, size_t size);
    void FeedLineLengths(const char* data, size_t size);

    bool m_plain = true;
    // The continuation bytes the current sequence still needs, its code point
    // so far and the lowest code point its length may encode.
    int m_pending = 0;
    unsigned m_code = 0;
    unsigned m_min = 0;
    int m_lineEnd = -1;
    bool m_crAtEnd = false; // the last chunk ended on the first CR
    size_t m_lineLength = 0; // of the line the last chunk ended in
    size_t m_longestLine = 0;
};
