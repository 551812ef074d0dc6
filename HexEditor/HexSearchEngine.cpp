/*
 * Searches a FileContentBase for a byte pattern by reading it, window by window, into one reusable
 * buffer. Find picks the start or the end bound and hands over to SearchDown or SearchUp.
 * Consecutive windows overlap by pattern length minus one bytes, so a match split across two reads
 * is whole in one window. Going down uses ForwardMatcher. Going up runs the standard
 * Boyer-Moore-Horspool searcher over reverse iterators, so its first hit is the last match in the
 * window. Progress is reported between windows and can cancel the search. ParseHex and TextBytes
 * turn user text into a pattern.
 */
#include "HexSearchEngine.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

namespace
{
using OffsetT = HexSearchEngine::OffsetT;
using Result = HexSearchEngine::Result;
constexpr int kProgressMax = 1000;

// With no callback the search is never cancelled. A fraction of 0.25 reports 250.
bool Report(const HexSearchEngine::ProgressFn& progress, double fraction)
{
    return !progress || progress(static_cast<int>(fraction * kProgressMax));
}

// Forward matcher: a first-byte scan for short patterns, Horspool's variant
// of Boyer-Moore (which skips up to a pattern's length at a time) for longer
// ones.
class ForwardMatcher
{
public:
    explicit ForwardMatcher(const HexSearchEngine::Pattern& pattern) : m_Pattern(pattern)
    {
        const std::size_t m = pattern.size();
        // In the shift table, a byte absent from the pattern's first m - 1 bytes shifts by m.
        // Every other byte shifts by its distance from the end, and later occurrences overwrite
        // earlier ones, so the smallest shift wins. For "ABCA" (m = 4): A 3, B 2, C 1, everything
        // else 4.
        std::fill(std::begin(m_Skip), std::end(m_Skip), m);
        for (std::size_t i = 0; i + 1 < m; ++i)
            m_Skip[pattern[i]] = m - 1 - i;
    }
    // Index of the first match in [data, data + length), or -1.
    std::ptrdiff_t Find(const unsigned char* data, std::size_t length) const
    {
        const std::size_t m = m_Pattern.size();
        if (length < m)
            return -1;
        const unsigned char* pattern = m_Pattern.data();
        // Patterns of up to 3 bytes use memchr on the first byte and then compare the whole
        // candidate.
        if (m <= kShort) {
            const unsigned char* p = data;
            const unsigned char* last = data + (length - m);
            while (p <= last) {
                // The length limit stops memchr at `last`, so every candidate has m bytes after it
                // in the buffer.
                p = static_cast<const unsigned char*>(std::memchr(p, pattern[0], static_cast<std::size_t>(last - p) + 1));
                if (!p)
                    return -1;
                if (std::memcmp(p, pattern, m) == 0)
                    return p - data;
                ++p;
            }
            return -1;
        }
        const unsigned char lastByte = pattern[m - 1];
        for (std::size_t pos = 0; pos + m <= length;) {
            const unsigned char tail = data[pos + m - 1];
            // The window's last byte is compared first and the other m - 1 bytes only when it
            // matches.
            if (tail == lastByte && std::memcmp(data + pos, pattern, m - 1) == 0)
                return static_cast<std::ptrdiff_t>(pos);
            // The pattern's own last byte is left out of the table, so every shift is at least 1
            // and the loop always advances.
            pos += m_Skip[tail];
        }
        return -1;
    }

private:
    static constexpr std::size_t kShort = 3;
    // This is a reference, so the pattern must outlive the matcher; in SearchDown the matcher is
    // local and the pattern is the caller's argument.
    const HexSearchEngine::Pattern& m_Pattern;
    std::size_t m_Skip[256];
};

Result SearchDown(FileContentBase& content, const HexSearchEngine::Pattern& pattern, OffsetT begin,
                  std::vector<unsigned char>& buffer, OffsetT& match, const HexSearchEngine::ProgressFn& progress)
{
    const ForwardMatcher matcher(pattern);
    const OffsetT size = content.GetSize();
    const std::size_t length = pattern.size();
    // The number of bytes carried from one window into the next.
    const std::size_t keep = length - 1;
    // A search that starts at or past the end has nothing to look at.
    if (begin >= size)
        return Result::NotFound;
    OffsetT remaining = size - begin;
    std::size_t got = content.Read(buffer.data(), begin, std::min<OffsetT>(remaining, buffer.size()));
    // A read that returns nothing is reported as Error, not as NotFound.
    if (!got)
        return Result::Error;
    remaining -= got;
    OffsetT windowPos = begin;
    std::size_t windowLen = got;
    for (;;) {
        if (windowLen < length)
            return Result::NotFound;
        const std::ptrdiff_t hit = matcher.Find(buffer.data(), windowLen);
        if (hit >= 0) {
            match = windowPos + static_cast<OffsetT>(hit);
            return Result::Found;
        }
        if (!remaining)
            return Result::NotFound;
        // The last `keep` bytes move to the front, since a match starting there needs bytes from
        // the next read. With a window of 8 and a 3-byte pattern, bytes 6 and 7 move to 0 and 1,
        // and the next read fills from 2.
        std::memmove(buffer.data(), buffer.data() + windowLen - keep, keep);
        // windowPos stays the file offset of buffer[0].
        windowPos += windowLen - keep;
        // The read starts past the carried bytes and takes at most what fits after them. Find
        // makes the buffer at least the pattern length, so this room is at least 1.
        got = content.Read(buffer.data() + keep, windowPos + keep,
                           std::min<OffsetT>(remaining, buffer.size() - keep));
        if (!got)
            return Result::Error;
        windowLen = keep + got;
        remaining -= got;
        // Reports the share of bytes from `begin` to the end that has been passed.
        if (!Report(progress, static_cast<double>(windowPos - begin) / static_cast<double>(size - begin)))
            return Result::Cancelled;
    }
}

Result SearchUp(FileContentBase& content, const HexSearchEngine::Pattern& pattern, OffsetT end,
                std::vector<unsigned char>& buffer, OffsetT& match, const HexSearchEngine::ProgressFn& progress)
{
    const std::size_t length = pattern.size();
    // `end` is an exclusive bound on where a match may end; fewer bytes than the pattern leave no
    // room for one.
    if (end < length)
        return Result::NotFound;
    // The last match in a window is the first one in the window read backwards.
    using Reverse = std::reverse_iterator<const unsigned char*>;
    // The reversed pattern is searched in the reversed window.
    const std::boyer_moore_horspool_searcher<Reverse> searcher(Reverse(pattern.data() + length),
                                                               Reverse(pattern.data()));
    std::size_t windowLen = static_cast<std::size_t>(std::min<OffsetT>(end, buffer.size()));
    // The first window is the last windowLen bytes before `end`.
    OffsetT windowPos = end - windowLen;
    if (content.Read(buffer.data(), windowPos, windowLen) != windowLen)
        return Result::Error;
    for (;;) {
        if (windowLen < length)
            return Result::NotFound;
        const Reverse first(buffer.data() + windowLen);
        const Reverse last(buffer.data());
        const Reverse hit = std::search(first, last, searcher);
        if (hit != last) {
            // hit points at the match's last byte, counted from the end.
            const std::size_t endIndex = windowLen - static_cast<std::size_t>(hit - first);
            match = windowPos + endIndex - length;
            return Result::Found;
        }
        if (windowPos == 0)
            return Result::NotFound;
        // The step is capped so that step + length - 1 fits in the buffer, and the window's first
        // length - 1 bytes move to its new end. With a buffer of 8, a 3-byte pattern and windowPos
        // 20: step 6, bytes 0 and 1 move to 6 and 7, and 6 bytes are read from 14, so the window
        // covers 14..21.
        const std::size_t step = static_cast<std::size_t>(std::min<OffsetT>(windowPos, buffer.size() - length + 1));
        std::memmove(buffer.data() + step, buffer.data(), length - 1);
        windowPos -= step;
        if (content.Read(buffer.data(), windowPos, step) != step)
            return Result::Error;
        windowLen = step + length - 1;
        // Reports the share of [0, end) already scanned, counted back from the end.
        if (!Report(progress, static_cast<double>(end - windowPos) / static_cast<double>(end)))
            return Result::Cancelled;
    }
}
}

HexSearchEngine::Result HexSearchEngine::Find(FileContentBase& content, const Pattern& pattern,
                                              const Options& options, OffsetT& match, const ProgressFn& progress)
{
    const OffsetT size = content.GetSize();
    const std::size_t length = pattern.size();
    // An empty pattern, or a content shorter than the pattern, gives NotFound without any read.
    if (!length || size < length)
        return Result::NotFound;
    // The window is never smaller than the pattern, so a match always fits; 0 selects
    // DefaultWindow.
    const std::size_t window = std::max(options.windowSize ? options.windowSize : DefaultWindow(length), length);
    std::vector<unsigned char> buffer(window, 0);
    if (options.down)
        return SearchDown(content, pattern, options.fromBeginning ? 0 : options.cursor + 1, buffer, match, progress);
    // Up from the cursor, `end` = cursor + length - 1 lets a match begin at cursor - 1 at the
    // latest. With cursor 10 and length 4, end is 13 and the match begins at 9 or earlier.
    const OffsetT end = options.fromBeginning ? size : std::min(size, options.cursor + length - 1);
    return SearchUp(content, pattern, end, buffer, match, progress);
}

HexSearchEngine::Parse HexSearchEngine::ParseHex(const wxString& text, Pattern& bytes)
{
    static const wxString kDigits = "0123456789ABCDEF";
    bytes.clear();
    // `pending` holds a first digit waiting for its pair; -1 means none.
    int pending = -1;
    for (wxUniChar ch : text) {
        if (wxIsspace(ch)) {
            // White space ends a lone digit, which becomes a byte on its own: "5 " gives 05.
            if (pending >= 0)
                bytes.push_back(static_cast<unsigned char>(pending));
            pending = -1;
            continue;
        }
        const int digit = kDigits.Find(wxToupper(ch));
        // On Invalid, `bytes` keeps whatever was parsed before the bad character.
        if (digit == wxNOT_FOUND)
            return Parse::Invalid;
        if (pending < 0) {
            pending = digit;
        } else {
            bytes.push_back(static_cast<unsigned char>(pending * 16 + digit));
            pending = -1;
        }
    }
    // A trailing lone digit also becomes a byte of its own.
    if (pending >= 0)
        bytes.push_back(static_cast<unsigned char>(pending));
    return bytes.empty() ? Parse::Empty : Parse::Ok;
}

HexSearchEngine::Pattern HexSearchEngine::TextBytes(const wxString& text)
{
    Pattern bytes;
    bytes.reserve(text.length());
    for (wxUniChar ch : text) {
        const auto code = ch.GetValue();
        if (code == 0)
            break; // the text ends at a NUL, as a C string does
        // Every character above 127 becomes "_", so each character always yields exactly one byte.
        bytes.push_back(code > 127 ? '_' : static_cast<unsigned char>(code));
    }
    return bytes;
}
