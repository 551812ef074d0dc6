#include "ValueText.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <string>
#include <locale.h>

namespace ValueText
{
namespace
{
bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// An optional sign followed by at least one digit and nothing else. (The
// toolkit's IsNumber lets a lone sign pass, which the reader takes as 0.)
bool IsSignedDigits(const wxString& text)
{
    size_t i = 0;
    if (i < text.length() && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i == text.length())
        return false;
    for (; i < text.length(); ++i)
        if (!IsDigit(text[i]))
            return false;
    return true;
}

// atof in the C locale: the toolkit may have switched the number format to
// the user's, where "1.5" would read as 1.
double CDouble(const wxString& text)
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    const wxScopedCharBuffer ascii = text.ToAscii();
    return strtod_l(ascii.data(), nullptr, c);
}

// _atoi64: leading blanks, a sign and digits; the rest is ignored.
long long LeadingInteger(const wxString& text)
{
    const wxScopedCharBuffer ascii = text.ToAscii();
    return std::strtoll(ascii.data(), nullptr, 10);
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Reads `text` against `pattern`, where each 'd' is one digit and every
// other character must match itself. The numbers are the runs of digits.
bool ReadPattern(const wxString& text, const char* pattern, Fields* out)
{
    int values[6] = {0, 0, 0, 0, 0, 0};
    int index = -1;
    bool inNumber = false;
    size_t i = 0;
    for (; pattern[i]; ++i) {
        if (i >= text.length())
            return false;
        const wxUniChar c = text[i];
        if (pattern[i] == 'd') {
            if (!IsDigit(c))
                return false;
            if (!inNumber)
                ++index;
            inNumber = true;
            values[index] = values[index] * 10 + static_cast<int>(c.GetValue() - '0');
        } else {
            if (c != pattern[i])
                return false;
            inNumber = false;
        }
    }
    if (i != text.length() || index != 5)
        return false;
    const Fields f{values[0], values[1], values[2], values[3], values[4], values[5]};
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > DaysInMonth(f.year, f.month) ||
        f.hour > 23 || f.minute > 59 || f.second > 59)
        return false;
    *out = f;
    return true;
}

std::tm ToTm(const Fields& f)
{
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = -1;
    return tm;
}

wxString Format(const std::tm& tm, const char* separator, const char* suffix)
{
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d%s%02d:%02d:%02d%s", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, separator, tm.tm_hour, tm.tm_min, tm.tm_sec, suffix);
    return wxString::FromAscii(text);
}
}

Checked CheckReal(const wxString& typed, const wxString& old)
{
    const double previous = CDouble(old);
    wxString digits = typed;
    const int dot = typed.Find('.');
    if (dot != wxNOT_FOUND)
        digits[static_cast<size_t>(dot)] = '0';
    if (!IsSignedDigits(digits) || dot == 0 || dot + 1 == static_cast<int>(typed.length()))
        return {Verdict::NotNumber, wxString()};
    const double value = CDouble(typed);
    // 0 over -0.0 is a change: the sign is the user's to set.
    if (value == previous && std::signbit(value) == std::signbit(previous))
        return {Verdict::Unchanged, wxString()};
    if (value < -3.40282347e+38 || value > 3.40282347e+38)
        return {Verdict::OutOfRange, wxString()};
    return {Verdict::Store, typed};
}

Checked CheckInteger(const wxString& typed, const wxString& old)
{
    // The old text may be a form the library reads otherwise (010 is 8,
    // 0x10 is 16): only the same text, or the same decimal text, is no
    // change, so that any number typed over such a form replaces it.
    if (typed == old)
        return {Verdict::Unchanged, wxString()};
    if (!IsSignedDigits(typed))
        return {Verdict::NotNumber, wxString()};
    errno = 0;
    const long long value = LeadingInteger(typed);
    const bool overflow = errno == ERANGE;
    if (!overflow && wxString::Format("%lld", value) == wxString(old).Trim(true).Trim(false))
        return {Verdict::Unchanged, wxString()};
    if (overflow || value < INT32_MIN || value > INT32_MAX)
        return {Verdict::OutOfRange, wxString()};
    return {Verdict::Store, wxString::Format("%lld", value)};
}

bool ParseLocal(const wxString& local, Fields* out)
{
    return ReadPattern(local, "dddd-dd-dd dd:dd:dd", out);
}

bool ParseUtc(const wxString& utc, Fields* out)
{
    return ReadPattern(utc, "dddd-dd-ddTdd:dd:ddZ", out);
}

bool UtcToLocal(const wxString& utc, wxString* out)
{
    Fields f;
    if (!ParseUtc(utc, &f))
        return false;
    std::tm tm = ToTm(f);
    const std::time_t t = timegm(&tm);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return false;
    *out = Format(local, " ", "");
    return true;
}

bool LocalToUtc(const wxString& local, const wxString& previousUtc, wxString* out, wxString* why)
{
    Fields f;
    if (!ParseLocal(local, &f))
        return false;
    // Whether the previous value was read in daylight-saving time: of the
    // two readings of a local time repeated when the clocks go back, the
    // edit keeps that one.
    int previousDst = -1;
    Fields p;
    if (ParseUtc(previousUtc, &p)) {
        std::tm tm = ToTm(p);
        const std::time_t t = timegm(&tm);
        std::tm reading{};
        if (localtime_r(&t, &reading))
            previousDst = reading.tm_isdst;
    }
    // mktime applies the rules in force on that date, so a date across a
    // daylight-saving change converts with its own offset. A time that
    // exists twice has a reading with and one without daylight-saving time;
    // a time skipped when the clocks go forward has none, and is taken as
    // the time it stands for in the previous value's reading.
    std::time_t chosen = static_cast<std::time_t>(-1);
    int readings = 0;
    for (int dst = 0; dst <= 1; ++dst) {
        std::tm tm = ToTm(f);
        tm.tm_isdst = dst;
        const std::time_t t = std::mktime(&tm);
        std::tm back{};
        if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &back) || back.tm_isdst != dst ||
            back.tm_year != f.year - 1900 || back.tm_mon != f.month - 1 || back.tm_mday != f.day ||
            back.tm_hour != f.hour || back.tm_min != f.minute || back.tm_sec != f.second)
            continue;
        if (readings == 0 || dst == previousDst)
            chosen = t;
        ++readings;
    }
    if (readings == 0) {
        std::tm tm = ToTm(f);
        tm.tm_isdst = previousDst;
        chosen = std::mktime(&tm);
    }
    std::tm utc{};
    if (!gmtime_r(&chosen, &utc))
        return false;
    const int year = utc.tm_year + 1900;
    if (year < 1 || year > 9999) {
        if (why)
            *why = "The date " + local + " is " + Format(utc, "T", "Z") + " in UTC, " +
                   (year < 1 ? "before the year 1" : "past the year 9999") +
                   ", which a property list cannot hold.";
        return false;
    }
    *out = Format(utc, "T", "Z");
    return true;
}
}
