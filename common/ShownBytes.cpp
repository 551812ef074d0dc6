/*
 * Escaped walks the text one character at a time, appending either the character or an escape, and
 * stops starting new pieces once the output reaches style.most bytes. Message is Escaped with line
 * ends and tabs kept.
 */
#include "ShownBytes.h"

#include "XmlEncoding.h"

#include <algorithm>

namespace ShownBytes
{
std::string Escaped(std::string_view text, const Style& style, std::size_t* used)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string shown;
    std::size_t i = 0;
    while (i < text.size() && shown.size() < style.most) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The one UTF-8 sequence starting here, whole or not at all.
        std::size_t run = 1;
        if (c >= 0x80) {
            // The lead byte gives the sequence's length; when FirstNonUtf8 finds a bad byte inside
            // it, run becomes 0, which marks one lone byte to escape.
            run = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            const std::size_t rest = std::min<std::size_t>(text.size() - i, 4);
            if (XmlEncoding::FirstNonUtf8(text.data() + i, rest) < run)
                run = 0;
        }
        const bool c0 = c < 0x20 || c == 0x7F;
        const bool c1 = run == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        if (c0 && style.asSpace.find(static_cast<char>(c)) != std::string_view::npos) {
            shown += ' ';
        } else if (c0 && style.kept.find(static_cast<char>(c)) != std::string_view::npos) {
            shown += static_cast<char>(c);
        } else if (c0 || (run == 0 && !style.octal)) {
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 0xF];
        } else if (run == 0) {
            // Three octal digits of the byte: 0xE9 (233) gives 3, 5, 1, shown as \351.
            shown += '\\';
            shown += static_cast<char>('0' + (c >> 6));
            shown += static_cast<char>('0' + ((c >> 3) & 7));
            shown += static_cast<char>('0' + (c & 7));
        } else if (c1) {
            const unsigned char code = static_cast<unsigned char>(text[i + 1]);
            shown += "\\u00";
            shown += kHex[code >> 4];
            shown += kHex[code & 0xF];
        } else {
            shown.append(text.data() + i, run);
        }
        // A bad byte (run 0) still moves on by one.
        i += std::max<std::size_t>(run, 1);
    }
    if (used)
        *used = i;
    return shown;
}

std::string Message(std::string_view utf8)
{
    Style style;
    style.kept = "\n\t";
    return Escaped(utf8, style);
}
}
