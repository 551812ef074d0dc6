/*
 * Reads the text of one property-list scalar element into a Value, or returns a Refusal holding
 * the text shown to the user and why it is refused; an empty Refusal means the text was taken.
 * Integer, Real, Date and Data each set `value.kind` first, then check the written form, and only
 * then the range, so a malformed text is always reported as a form problem. Dates become seconds
 * since 2001-01-01 through a day count from 1970, and Data decodes Base64 only when asked, so the
 * same pass can just validate.
 */
#include "PlistXmlValues.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace PlistXmlCheck::Values
{
// Encodes the code point as 1 to 4 UTF-8 bytes by its size; 0x1F600 becomes F0 9F 98 80.
void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace
{
using Kind = Value::Kind;

// Folds only `text` to lower case, so `lower` must already be lower case; "NaN" and "INF" match.
bool SameLetters(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Counting years from March puts the leap day last in the year, so the day of year needs no
    // leap test; January and February count in the year before. For 1970-01-01: y 1969, era 4, yoe
    // 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

unsigned DaysInMonth(std::int64_t y, unsigned m)
{
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 1900 has 28 days in February, 2000 has 29. `m` must be 1 to 12; DateOnly
    // tests the month before it calls this.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Reads 1 to `most` decimal digits at `at`; false when there are none or more.
bool Digits(std::string_view text, std::size_t& at, std::size_t most, unsigned& value)
{
    const std::size_t from = at;
    value = 0;
    // Reads at most one digit past `most`, so a longer run is seen as too long without overflowing
    // `value`: with `most` 4, "12345" stops after 5 digits and returns false.
    while (at < text.size() && IsDigit(text[at]) && at - from < most + 1)
        value = value * 10 + static_cast<unsigned>(text[at++] - '0');
    return at > from && at - from <= most;
}

int Base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (IsDigit(c))
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // Both '=' and white space fall here too; Data deals with them before it calls this.
    return -1;
}

}

Refusal Integer(std::string_view text, Value& value)
{
    value.kind = Kind::Integer;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        value.negative = text[i++] == '-';
    // A "0x" prefix needs two bytes after the sign; "0x" alone leaves no digits and is refused as
    // not an integer.
    const bool hex = text.size() - i > 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
    if (hex)
        i += 2;
    const std::string_view digits = text.substr(i);
    const char* form = "not an integer: decimal digits, or 0x and hexadecimal digits, with a sign or none";
    // An empty text gets its own message; "-" or "0x" get the form message.
    if (digits.empty())
        return {text.empty() ? "<integer>" : std::string(text), text.empty() ? "an empty <integer>" : form};
    std::uint64_t magnitude = 0;
    bool tooLarge = false;
    for (char d : digits) {
        const int digit = hex ? HexDigit(d) : (IsDigit(d) ? d - '0' : -1);
        if (digit < 0)
            return {std::string(text), form};
        const unsigned base = hex ? 16 : 10;
        // The test comes before the multiplication, which may wrap; the loop goes on so a later
        // non-digit still reports the form. 18446744073709551616 is too large, because
        // 1844674407370955161 > (UINT64_MAX - 6) / 10 = 1844674407370955160.
        if (magnitude > (UINT64_MAX - static_cast<unsigned>(digit)) / base)
            tooLarge = true;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
    }
    // "0" and "00" pass because an all-zero run means the same in octal; "010" is refused, and
    // hexadecimal is exempt.
    if (!hex && digits.size() > 1 && digits[0] == '0' && digits.find_first_not_of('0') != std::string_view::npos)
        return {std::string(text), "a leading zero, which makes the library read the digits as an octal number"};
    // A negative magnitude may reach 2^63, so -9223372036854775808 fits.
    if (tooLarge || (value.negative && magnitude > (std::uint64_t{1} << 63)))
        return {std::string(text), "out of the range of an integer (-9223372036854775808 to 18446744073709551615)"};
    // -1 is stored as 0xFFFFFFFFFFFFFFFF.
    value.integer = value.negative ? ~magnitude + 1 : magnitude;
    return {};
}

Refusal Real(std::string_view text, Value& value)
{
    value.kind = Kind::Real;
    if (text.empty())
        return {"<real>", "an empty <real>"};
    std::string_view rest = text;
    const bool negative = rest[0] == '-';
    if (rest[0] == '+' || rest[0] == '-')
        rest.remove_prefix(1);
    const char* form = "not a real number: digits with a point and an exponent or none, like 3.14 or -1e-5";
    // These words are accepted in any case and with a sign, without from_chars; "-inf" becomes
    // minus infinity below.
    if (SameLetters(rest, "nan") || SameLetters(rest, "inf") || SameLetters(rest, "infinity")) {
        value.number = rest[0] == 'n' || rest[0] == 'N' ? std::nan("") : HUGE_VAL;
    } else {
        // The grammar: digits, then an optional point and digits, with at least one digit in all,
        // so "5." and ".5" pass and "." does not; an exponent needs a digit.
        std::size_t i = 0;
        std::size_t mantissa = 0;
        while (i < rest.size() && IsDigit(rest[i]))
            ++i, ++mantissa;
        if (i < rest.size() && rest[i] == '.')
            for (++i; i < rest.size() && IsDigit(rest[i]); ++i)
                ++mantissa;
        if (mantissa == 0)
            return {std::string(text), form};
        if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
            ++i;
            if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
                ++i;
            const std::size_t exponent = i;
            while (i < rest.size() && IsDigit(rest[i]))
                ++i;
            if (i == exponent)
                return {std::string(text), form};
        }
        if (i != rest.size())
            return {std::string(text), form};
        const auto read = std::from_chars(rest.data(), rest.data() + rest.size(), value.number,
                                          std::chars_format::general);
        // "1e400" is refused as out of range, not as a bad form.
        if (read.ec == std::errc::result_out_of_range || std::isinf(value.number))
            return {std::string(text), "out of the range of a real number"};
        if (read.ec != std::errc() || read.ptr != rest.data() + rest.size())
            return {std::string(text), form};
    }
    if (negative)
        value.number = -value.number;
    return {};
}

namespace
{
Refusal DateOnly(std::string_view text, Value& value)
{
    value.kind = Kind::Date;
    const char* form = "not a date like 2020-12-31T23:59:59Z";
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::size_t i = 0;
    // Consumes `c` only when it is next and then yields true.
    auto next = [&text, &i](char c) { return i < text.size() && text[i] == c && ++i; };
    // The year has 1 to 4 digits and the month and day 1 or 2; the time may be the hour alone,
    // hour:minute or all three, missing parts being 0, and a Z or z must end the text.
    if (!Digits(text, i, 4, year) || !next('-') || !Digits(text, i, 2, month) || !next('-') ||
        !Digits(text, i, 2, day))
        return {text.empty() ? "<date>" : std::string(text), form};
    if (next('T')) {
        if (!Digits(text, i, 2, hour))
            return {std::string(text), form};
        if (next(':')) {
            if (!Digits(text, i, 2, minute))
                return {std::string(text), form};
            if (next(':') && !Digits(text, i, 2, second))
                return {std::string(text), form};
        }
    }
    if (!(next('Z') || next('z')) || i != text.size())
        return {std::string(text), form};
    // The month is tested before DaysInMonth indexes its table with it.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59)
        return {std::string(text), "no such day or time of day"};
    // 2001-01-02T00:00:00Z gives 1 day, so 86400 seconds; earlier days give negative seconds.
    const std::int64_t days = DaysFromCivil(year, month, day) - DaysFromCivil(2001, 1, 1);
    value.number = static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second);
    return {};
}

// The library reads a date from at most 31 bytes after its leading white
// space, and reads 1970-01-01 when white space after the date takes the
// text past them.
Refusal DateFitsTheReader(std::string_view text)
{
    constexpr std::size_t kDateReadBytes = 31;
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    // DateOnly already caps the date itself at 20 bytes, so only trailing white space can pass 31:
    // a date and 12 spaces make 32 and are refused.
    if (text.size() <= kDateReadBytes)
        return {};
    return {std::string(Trimmed(text)), "white space after the date, past which the library reads no date"};
}
}

Refusal Data(std::string_view text, Value& value, bool decode)
{
    value.kind = Kind::Data;
    const char* form = "not Base64: A-Z, a-z, 0-9, + and / in groups of four, \"=\" only at the end";
    std::size_t count = 0;
    std::size_t padding = 0;
    std::uint32_t group = 0;
    // White space is skipped anywhere; `count` counts digits and '=' alike, and a digit after an
    // '=' is refused.
    for (char c : text) {
        if (IsSpace(c))
            continue;
        if (c == '=') {
            ++padding;
        } else {
            const int digit = Base64Digit(c);
            if (digit < 0 || padding > 0)
                return {std::string(Trimmed(text)), form};
            group = (group << 6) | static_cast<std::uint32_t>(digit);
            // Each fourth symbol completes 24 bits; older bits still in `group` lie above bit 23
            // and are cut off by the char casts.
            if (count % 4 == 3 && decode) {
                value.bytes += static_cast<char>(group >> 16);
                value.bytes += static_cast<char>(group >> 8);
                value.bytes += static_cast<char>(group);
            }
        }
        ++count;
    }
    // "QQ=" leaves 3 symbols and "A===" has 3 '=', so both are refused.
    if (count % 4 != 0 || padding > 2)
        return {std::string(Trimmed(text)), form};
    if (decode && padding > 0) {
        // The shift stands in for the missing digits: "QQ==" gives a group of 1040, shifted by 12
        // to 0x410000, which yields one byte, 0x41.
        group <<= 6 * padding;
        value.bytes += static_cast<char>(group >> 16);
        if (padding == 1)
            value.bytes += static_cast<char>(group >> 8);
    }
    return {};
}

Refusal Date(std::string_view text, Value& value)
{
    // The form is read on the trimmed text, but the reader's limit is checked on the text with its
    // white space, since that is what the library reads.
    Refusal refused = DateOnly(Trimmed(text), value);
    return refused.Found() ? refused : DateFitsTheReader(text);
}
}
