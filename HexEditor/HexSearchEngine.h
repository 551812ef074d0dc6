#pragma once
// Finds a byte sequence in a file content, forwards or backwards, reading it
// in overlapping windows so that files of any size are searched in little
// memory and a match across two windows is still found.
#include "FileContentBase.h"

#include <wx/string.h>

#include <functional>
#include <vector>

class HexSearchEngine
{
public:
    using OffsetT = FileContentBase::OffsetT;
    using Pattern = std::vector<unsigned char>;

    enum class Result
    {
        Found,
        NotFound,
        Error,     // the content returned too few bytes
        Cancelled, // the progress callback asked to stop
    };

    struct Options
    {
        bool down = true;
        bool fromBeginning = false; // else from the cursor
        OffsetT cursor = 0;
        std::size_t windowSize = 0; // 0: max(2 x pattern length, 64 KiB)
    };

    // Progress goes from 0 to 1000; returning false stops the search.
    using ProgressFn = std::function<bool(int)>;

    // Down from the cursor finds matches that begin after it; up from the
    // cursor, matches that begin before it. From the beginning: the first
    // match (down) or the last one (up) of the whole content.
    static Result Find(FileContentBase& content, const Pattern& pattern, const Options& options,
                       OffsetT& match, const ProgressFn& progress = nullptr);

    enum class Parse
    {
        Ok,
        Empty,
        Invalid,
    };
    // Hex digits in pairs, white space ending a lone digit:
    // "12 34 5 678" gives 12 34 05 67 08.
    static Parse ParseHex(const wxString& text, Pattern& bytes);
    // One byte per character, "_" for every character above 127.
    static Pattern TextBytes(const wxString& text);

    static std::size_t DefaultWindow(std::size_t length) { return std::max<std::size_t>(2 * length, 65536); }
};
