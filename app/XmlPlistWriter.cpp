/*
 * Turns a plist tree into XML plist text, either for a file or, with another Purpose, for the
 * editor to show. Write makes a Writer, which reserves an estimated length, writes the header and
 * then walks the tree without recursion. Value writes each scalar and opens each non-empty
 * container by pushing a Frame; Run takes each frame's next entry, writes a dictionary's key
 * before it, and writes the closing tag once the entries run out. For a file, strings and keys
 * must be UTF-8 without the characters XML 1.0 excludes, dates must lie in years 1 to 9999, and
 * the finished text is read back and compared with the document. Any refusal leaves the text
 * empty.
 */
#include "XmlPlistWriter.h"

#include "PlistTextCompare.h"
#include "PlistTreeCompare.h"
#include "PlistXmlCheck.h"
#include "XmlEncoding.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace XmlPlistWriter
{
namespace
{
// Run assigns this to the output, so whatever the caller's string held before is replaced.
const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n";

// Seconds from 1970-01-01 to 2001-01-01, where dates are counted from.
constexpr std::int64_t kDateEpoch = 978307200;
// The seconds of 0001-01-01T00:00:00Z and of 10000-01-01T00:00:00Z, from 2001.
constexpr double kFirstDate = -63113904000.0;
// An exclusive bound: a date from this second on is outside the range.
constexpr double kPastLastDate = 252423993600.0;

// Upper-case hex digits, used to name a control character as "U+00XX" in a message.
const char kHex[] = "0123456789ABCDEF";

// The civil day of a day counted from 1970-01-01 (proleptic Gregorian).
void CivilFromDays(std::int64_t z, std::int64_t* year, unsigned* month, unsigned* day)
{
    // The shift makes each year start in March, so the leap day comes last in it. Worked through
    // for day 0: z becomes 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, which gives day 1,
    // month 1 and year 369 + 1600 + 1 = 1970.
    z += 719468;
    // Rounds down for negative counts, where integer division would round towards zero; an era is
    // 400 years of 146097 days.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<std::int64_t>(yoe) + era * 400 + (*month <= 2);
}

void AppendNumber(std::string& out, std::int64_t value, int width)
{
    // The sign comes before the padding, so year -5 at width 4 becomes "-0005".
    if (value < 0) {
        out += '-';
        value = -value;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(value)).ptr;
    const int count = static_cast<int>(end - digits);
    // Width is a minimum: a five-digit year is written in full.
    if (count < width)
        out.append(static_cast<std::size_t>(width - count), '0');
    out.append(digits, end);
}

// "2021-03-04T05:06:07Z" for seconds from 2001, the fraction dropped towards
// the past.
void AppendDate(std::string& out, double seconds)
{
    // Floor first, so -0.5 seconds is the last second before 2001, not the first one of it.
    const std::int64_t whole = static_cast<std::int64_t>(std::floor(seconds)) + kDateEpoch;
    std::int64_t days = whole / 86400;
    // C++ division truncates towards zero. For whole = -1 this gives days 0 and inDay -1, which
    // becomes days -1 and inDay 86399, that is 1969-12-31T23:59:59Z.
    std::int64_t inDay = whole % 86400;
    if (inDay < 0) {
        inDay += 86400;
        --days;
    }
    std::int64_t year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, &year, &month, &day);
    AppendNumber(out, year, 4);
    out += '-';
    AppendNumber(out, month, 2);
    out += '-';
    AppendNumber(out, day, 2);
    out += 'T';
    AppendNumber(out, inDay / 3600, 2);
    out += ':';
    AppendNumber(out, inDay / 60 % 60, 2);
    out += ':';
    AppendNumber(out, inDay % 60, 2);
    out += 'Z';
}

void AppendReal(std::string& out, double value)
{
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += value > 0 ? "+infinity" : "-infinity";
    } else if (value == 0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
    } else {
        // As printf's "%.17g" writes it, in the C locale whatever the user's.
        char text[40];
        const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 17).ptr;
        out.append(text, end);
    }
}

void AppendBase64Lines(std::string& out, const unsigned char* bytes, std::size_t length, unsigned depth)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Tabs stop at 8, so deep nesting still leaves 12 characters for each line. At depth 2 a line
    // holds 60 characters, which encode 45 bytes.
    const unsigned tabs = depth < 8 ? depth : 8;
    // Because the width is a multiple of 4 and each group adds 4, column reaches width exactly and
    // the equality test below always ends the line.
    const std::size_t width = 76 - 8 * tabs; // a multiple of 4
    const std::size_t encoded = (length + 2) / 3 * 4;
    out.reserve(out.size() + encoded + (encoded / width + 1) * (tabs + 1));
    std::size_t column = 0;
    // With no bytes the loop never runs and nothing is written, not even a newline.
    for (std::size_t i = 0; i < length; i += 3) {
        if (column == 0)
            out.append(tabs, '\t');
        // Missing bytes at the end are read as zero. The places they would fill become '=' below,
        // so 1 byte gives two digits and "==".
        const std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                    (i + 1 < length ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                    (i + 2 < length ? bytes[i + 2] : 0);
        out += kDigits[group >> 18];
        out += kDigits[(group >> 12) & 0x3F];
        out += i + 1 < length ? kDigits[(group >> 6) & 0x3F] : '=';
        out += i + 2 < length ? kDigits[group & 0x3F] : '=';
        column += 4;
        if (column == width) {
            out += '\n';
            column = 0;
        }
    }
    // Ends a last line that stopped short of the width.
    if (column != 0)
        out += '\n';
}

// About how long the text of `root` will be: a line for every value and
// key, with its tabs, and the bytes of its strings and data. Reserved at
// once, it spares the text its copies into ever larger buffers as it grows,
// which cost more than the writing itself.
std::size_t EstimatedLength(plist_t root)
{
    // Uses its own stack of entry cursors rather than recursion, so deep nesting does not deepen
    // the call stack. The extra 16 covers the closing tag.
    std::size_t length = sizeof kHeader + 16;
    std::vector<std::pair<PlistEntries, unsigned>> stack;
    auto add = [&length, &stack](plist_t node, unsigned depth) {
        length += depth + 32;
        std::uint64_t bytes = 0;
        switch (plist_get_node_type(node)) {
        case PLIST_STRING:
            plist_get_string_ptr(node, &bytes);
            length += static_cast<std::size_t>(bytes);
            break;
        case PLIST_DATA:
            plist_get_data_ptr(node, &bytes);
            // Four characters for every 3 bytes, plus tabs and a newline for roughly every 36
            // bytes, since a line at small depth holds 57 bytes.
            length += static_cast<std::size_t>(bytes / 3 * 4 + (bytes / 36 + 1) * (depth + 2));
            break;
        case PLIST_DICT:
        case PLIST_ARRAY:
            stack.emplace_back(PlistEntries(node), depth);
            break;
        default:
            break;
        }
    };
    add(root, 0);
    while (!stack.empty()) {
        // Each cursor yields its entries in turn; a null result means the container is done and
        // its cursor is dropped.
        const plist_t child = stack.back().first.Next();
        if (!child) {
            stack.pop_back();
            continue;
        }
        const unsigned depth = stack.back().second + 1;
        if (stack.back().first.IsDict())
            length += depth + 24; // the key
        // May push: the back of the stack is not used past here.
        add(child, depth);
    }
    return length;
}

// Writes a single document into a caller's string. The explicit Frame stack holds the open
// containers, and m_why holds the reason for the first refusal.
class Writer
{
public:
    // m_out is the caller's string, so text is written straight into it and is left partly written
    // when Run fails.
    Writer(const PlistLibrary::Document& document, Purpose purpose, std::string& out)
        : m_zeroInKeys(document.zeroInKeys), m_file(purpose == Purpose::File), m_out(out)
    {
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Run(plist_t root)
    {
        m_out.reserve(EstimatedLength(root));
        m_out = kHeader;
        if (!Value(root, 0))
            return false;
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            char* key = nullptr;
            // A key is asked for here only when zeroInKeys is not set. Next then hands back an
            // allocated copy, which is freed on every path below.
            const plist_t child = frame.entries.Next(frame.entries.IsDict() && !m_zeroInKeys ? &key : nullptr);
            if (!child) {
                std::free(key);
                m_out.append(frame.depth, '\t');
                m_out += frame.entries.IsDict() ? "</dict>\n" : "</array>\n";
                m_stack.pop_back();
                continue;
            }
            // The frame's count and key describe the current entry before Text or Value can
            // refuse, so Where, which reads the stack, sees this entry.
            ++frame.count;
            if (frame.entries.IsDict()) {
                bool ok = true;
                // With zeroInKeys the key text is read from the item's key node through KeyText
                // instead of the copy from Next.
                if (m_zeroInKeys)
                    ok = PlistTreeCompare::KeyText(plist_dict_item_get_key(child), frame.key);
                else if (key)
                    frame.key.assign(key);
                else
                    ok = false;
                std::free(key);
                if (!ok)
                    return Refuse("A key cannot be read.");
                m_out.append(frame.depth + 1, '\t');
                m_out += "<key>";
                if (!Text(frame.key.data(), frame.key.size(), "key"))
                    return false;
                m_out += "</key>\n";
            }
            // May push a frame: `frame` is not used past here.
            if (!Value(child, frame.depth + 1))
                return false;
        }
        m_out += "</plist>\n";
        return true;
    }

    const std::string& Why() const { return m_why; }

private:
    // A container being written.
    struct Frame
    {
        Frame(plist_t node, unsigned level) : entries(node), depth(level) {}
        PlistEntries entries;
        unsigned depth;
        std::uint64_t count = 0; // entries met so far
        std::string key;         // a dictionary's: the key of the entry being written
    };

    // Always returns false, so a caller can stop with "return Refuse(...)".
    bool Refuse(std::string why)
    {
        m_why = std::move(why);
        return false;
    }

    // Where the value being written lies, for a message: its keys and
    // places from the top.
    std::string Where() const { return PlistXmlCheck::WhereOf(m_stack); }

    // Text of a string or key, escaped as XML needs it.
    bool Text(const char* text, std::size_t length, const char* what)
    {
        // Only file output checks this; text for the editor goes through unchanged apart from the
        // escapes below.
        if (m_file) {
            const std::size_t bad = XmlEncoding::FirstNonUtf8(text, length);
            if (bad != length)
                return Refuse(Where() + ": the " + what + " holds bytes that are no UTF-8, which the XML form cannot hold.");
        }
        std::size_t done = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const char* with = nullptr;
            switch (c) {
            case '&':
                with = "&amp;";
                break;
            case '<':
                with = "&lt;";
                break;
            case '>':
                with = "&gt;";
                break;
            // A raw CR would be turned into a line feed when the XML is read again, so it is
            // written as a character reference.
            case '\r':
                with = "&#13;";
                break;
            default:
                break;
            }
            // Escaped bytes skip the check, which keeps a CR out of the control-character test in
            // Holdable.
            if (!with && m_file && !Holdable(text, length, i, what))
                return false;
            if (!with)
                continue;
            // Unescaped runs are copied in one piece up to each escape rather than a byte at a
            // time.
            m_out.append(text + done, i - done);
            m_out += with;
            done = i + 1;
        }
        m_out.append(text + done, length - done);
        return true;
    }

    // Whether the XML form can hold the character at `i`; says why not.
    bool Holdable(const char* text, std::size_t length, std::size_t i, const char* what)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0)
            return Refuse(Where() + ": the " + what + " holds a zero byte, which the XML form cannot hold.");
        // Tab and line feed are allowed; CR never gets here. For byte 0x1B the message names
        // "U+001B".
        if (c < 0x20 && c != '\t' && c != '\n') {
            std::string code = "U+00";
            code += kHex[c >> 4];
            code += kHex[c & 0xF];
            return Refuse(Where() + ": the " + what + " holds " + code +
                          ", a control character, which the XML form cannot hold.");
        }
        // The UTF-8 forms of U+FFFE and U+FFFF are EF BF BE and EF BF BF. Masking the last byte
        // with 0xFE matches both.
        if (c == 0xEF && i + 2 < length && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
            return Refuse(Where() + ": the " + what + " holds " +
                          (text[i + 2] == '\xBE' ? "U+FFFE" : "U+FFFF") +
                          ", which is no character, and the XML form cannot hold it.");
        return true;
    }

    bool Value(plist_t node, unsigned depth)
    {
        // The indentation is written first for every type, so each case writes only its element.
        m_out.append(depth, '\t');
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t value = 0;
            plist_get_bool_val(node, &value);
            m_out += value ? "<true/>\n" : "<false/>\n";
            return true;
        }
        case PLIST_UINT: {
            std::uint64_t value = 0;
            plist_get_uint_val(node, &value);
            char digits[24];
            // Without the wide mark the 64 bits are read as signed, so a stored 2^64-1 is written
            // as -1.
            const auto end = PlistTreeCompare::IsWideInteger(node)
                                 ? std::to_chars(digits, digits + sizeof digits, value).ptr
                                 : std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value)).ptr;
            m_out += "<integer>";
            m_out.append(digits, end);
            m_out += "</integer>\n";
            return true;
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            m_out += "<real>";
            AppendReal(m_out, value);
            m_out += "</real>\n";
            return true;
        }
        case PLIST_DATE:
            return Date(node);
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            m_out += "<data>\n";
            // A null data pointer gives an empty element, with no lines between its tags.
            if (bytes)
                AppendBase64Lines(m_out, reinterpret_cast<const unsigned char*>(bytes),
                                  static_cast<std::size_t>(length), depth);
            m_out.append(depth, '\t');
            m_out += "</data>\n";
            return true;
        }
        case PLIST_STRING: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            m_out += "<string>";
            if (text && !Text(text, static_cast<std::size_t>(length), "string"))
                return false;
            m_out += "</string>\n";
            return true;
        }
        // A UID is written as a dictionary whose only key is CF$UID.
        case PLIST_UID: {
            std::uint64_t value = 0;
            plist_get_uid_val(node, &value);
            m_out += "<dict>\n";
            m_out.append(depth + 1, '\t');
            m_out += "<key>CF$UID</key>\n";
            m_out.append(depth + 1, '\t');
            m_out += "<integer>" + std::to_string(value) + "</integer>\n";
            m_out.append(depth, '\t');
            m_out += "</dict>\n";
            return true;
        }
        case PLIST_ARRAY:
        case PLIST_DICT: {
            const bool dict = plist_get_node_type(node) == PLIST_DICT;
            // An empty container is written as a self-closing element and gets no frame.
            if ((dict ? plist_dict_get_size(node) : plist_array_get_size(node)) == 0) {
                m_out += dict ? "<dict/>\n" : "<array/>\n";
                return true;
            }
            m_out += dict ? "<dict>\n" : "<array>\n";
            // The closing tag comes from Run once this frame's entries run out.
            m_stack.emplace_back(node, depth);
            return true;
        }
        default:
            return Refuse(Where() + ": a value of a type the XML form has no element for.");
        }
    }

    bool Date(plist_t node)
    {
        std::uint64_t bits = 0;
        // The date's bits are read as a double of seconds from 2001.
        if (!PlistTreeCompare::DateBits(node, &bits))
            return Refuse(Where() + ": a date that cannot be read.");
        double seconds = 0;
        std::memcpy(&seconds, &bits, sizeof seconds);
        // Written as a negation so that a NaN also counts as out of range.
        if (!(seconds >= kFirstDate && seconds < kPastLastDate)) {
            if (m_file)
                return Refuse(Where() + ": a date outside the years 1 to 9999, which the XML form cannot hold.");
            // The editor shows what it can: years of more digits, or none.
            if (!(std::fabs(seconds) < 1e15)) {
                m_out += "<date/>\n";
                return true;
            }
        }
        m_out += "<date>";
        AppendDate(m_out, seconds);
        m_out += "</date>\n";
        return true;
    }

    const bool m_zeroInKeys;
    const bool m_file;
    std::string& m_out;
    std::vector<Frame> m_stack;
    std::string m_why;
};
}

Output Write(const PlistLibrary::Document& document, Purpose purpose)
{
    Output out;
    // A null document gives an empty Output.
    if (!document)
        return out;
    try {
        Writer writer(document, purpose, out.text);
        // On refusal the partly written text is dropped and the reason is kept.
        if (!writer.Run(document.Root())) {
            out.text.clear();
            out.why = writer.Why();
            return out;
        }
        if (purpose == Purpose::File) {
            // What is written is what the next reader gets: read it as it
            // will be, and look for the same document.
            if (!PlistTextCompare::SameDocument(document.Root(), out.text.data(), out.text.size(),
                                                document.zeroInKeys, &out.why))
                out.text.clear();
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory or exceeding string length gives an empty Output, with no reason
        // set.
        out = Output();
    } catch (const std::length_error&) {
        out = Output();
    }
    return out;
}
}
