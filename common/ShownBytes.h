#pragma once
// How a message shows what it did not write itself: a piece of a file (a
// value, a key, an element's or an encoding's name) or a file name. Messages
// go to a terminal as well as into boxes, and a piece shown as it is could
// carry a terminal's escape sequence (ESC ] 0 ; ... BEL retitles the
// terminal, ESC [ 2 J clears it, and so does the one-character CSI, U+009B)
// or bytes no reader can show. So every control character - C0, DEL and C1
// (U+0080 to U+009F) - is written as an escape, \x1B or \u009B, and so is
// every byte that is no UTF-8. What comes out is UTF-8 without a control
// character, but for those a caller keeps. Plain C++: no toolkit.
#include <cstddef>
#include <string>
#include <string_view>

namespace ShownBytes
{
struct Style
{
    // A byte that is no UTF-8 as \351, as file names show it (`ls -b`, the
    // toolkit's own file-name escapes), rather than \xE9.
    bool octal = false;
    // Control characters shown as a space (the line ends of a value quoted
    // in one line).
    std::string_view asSpace;
    // Control characters kept as they are (a message's own line ends).
    std::string_view kept;
    // Once this many bytes are written, the rest is left out; a character
    // or an escape is written whole or not at all.
    std::size_t most = std::string::npos;
};

// `text` as a message shows it. `used`, when given, receives how many bytes
// of `text` were shown (fewer than its size when `most` cut it).
std::string Escaped(std::string_view text, const Style& style = Style(), std::size_t* used = nullptr);

// A whole message for the user, put together from pieces: its line ends and
// tabs stay, every other control character becomes an escape. The last
// guard before a terminal or a box, behind the pieces' own quoting.
std::string Message(std::string_view utf8);
}
