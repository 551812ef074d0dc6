// The checks of typed reals and integers, and dates between the document's
// UTC and the local time shown, across daylight-saving changes.
#include "ValueText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using ValueText::Verdict;

namespace
{
const char* Name(Verdict v)
{
    switch (v) {
    case Verdict::Store:
        return "Store";
    case Verdict::Unchanged:
        return "Unchanged";
    case Verdict::NotNumber:
        return "NotNumber";
    case Verdict::OutOfRange:
        return "OutOfRange";
    }
    return "?";
}

struct NumberCase
{
    const char* typed;
    const char* old;
    Verdict verdict;
    const char* stored;
};

void Check(const NumberCase& c, const ValueText::Checked& got)
{
    EXPECT_STREQ(Name(got.verdict), Name(c.verdict))
        << "typed \"" << c.typed << "\" over \"" << c.old << "\"";
    EXPECT_EQ(got.stored, c.stored) << "typed \"" << c.typed << "\" over \"" << c.old << "\"";
}

// Central European time with its daylight-saving rule, whatever the machine
// is set to: summer time from the last Sunday of March, 02:00, to the last
// Sunday of October, 03:00.
class BerlinTime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        m_saved = tz ? tz : "";
        m_hadTz = tz != nullptr;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override
    {
        if (m_hadTz)
            setenv("TZ", m_saved.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_saved;
    bool m_hadTz = false;
};
}

TEST(ValueTextTest, Reals)
{
    const NumberCase cases[] = {
        {"0", "1", Verdict::Store, "0"},
        {"-1.5", "1", Verdict::Store, "-1.5"},
        {"+2", "1", Verdict::Store, "+2"},
        {"-.5", "1", Verdict::Store, "-.5"},
        {".5", "1", Verdict::NotNumber, ""},
        {"5.", "1", Verdict::NotNumber, ""},
        {"1.2.3", "1", Verdict::NotNumber, ""},
        {"1e5", "1", Verdict::NotNumber, ""},
        {"1,5", "1", Verdict::NotNumber, ""},
        {"-", "1", Verdict::NotNumber, ""},
        {"", "1", Verdict::NotNumber, ""},
        {"1.0", "1", Verdict::Unchanged, ""},
        // The sign of zero is a change.
        {"0", "-0.0", Verdict::Store, "0"},
        {"-0.0", "0", Verdict::Store, "-0.0"},
        {"-0", "-0.0", Verdict::Unchanged, ""},
        {"0.10", "0.10000000000000001", Verdict::Unchanged, ""},
        {"340282347000000000000000000000000000000", "1", Verdict::Store,
         "340282347000000000000000000000000000000"},
        {"-340282350000000000000000000000000000000", "1", Verdict::OutOfRange, ""},
    };
    for (const NumberCase& c : cases)
        Check(c, ValueText::CheckReal(c.typed, c.old));
}

TEST(ValueTextTest, Integers)
{
    const NumberCase cases[] = {
        {"-2147483648", "0", Verdict::Store, "-2147483648"},
        {"2147483647", "0", Verdict::Store, "2147483647"},
        {"2147483648", "0", Verdict::OutOfRange, ""},
        {"99999999999999999999", "0", Verdict::OutOfRange, ""},
        {"12a", "0", Verdict::NotNumber, ""},
        {"-", "0", Verdict::NotNumber, ""},
        {"+", "0", Verdict::NotNumber, ""},
        {"", "0", Verdict::NotNumber, ""},
        {" 5", "0", Verdict::NotNumber, ""},
        // The reader would take a leading zero as octal: stored in decimal.
        {"010", "3", Verdict::Store, "10"},
        {"+5", "3", Verdict::Store, "5"},
        {"-0", "3", Verdict::Store, "0"},
        {"003", "3", Verdict::Unchanged, ""},
        // An old text the library reads otherwise (010 is 8, 0x10 is 16)
        // is kept by OK alone and replaced by any number typed over it, so
        // that a form Save refuses can be put right.
        {"010", "010", Verdict::Unchanged, ""},
        {"0x10", "0x10", Verdict::Unchanged, ""},
        {"10", "010", Verdict::Store, "10"},
        {"8", "010", Verdict::Store, "8"},
        {"0", "0x10", Verdict::Store, "0"},
        {"16", "0x10", Verdict::Store, "16"},
        {"-8", "-010", Verdict::Store, "-8"},
        {"12", " 12 ", Verdict::Unchanged, ""},
        {"-1", "18446744073709551615", Verdict::Store, "-1"},
        {"0", "-0", Verdict::Store, "0"},
    };
    for (const NumberCase& c : cases)
        Check(c, ValueText::CheckInteger(c.typed, c.old));
}

TEST_F(BerlinTime, UtcToLocalUsesTheRulesOfThatDate)
{
    const struct
    {
        const char* utc;
        const char* local; // "" when the text is no date
    } cases[] = {
        {"2024-01-15T23:30:00Z", "2024-01-16 00:30:00"},
        {"2024-07-01T12:00:00Z", "2024-07-01 14:00:00"},
        {"2024-03-31T00:30:00Z", "2024-03-31 01:30:00"},
        {"2024-03-31T01:30:00Z", "2024-03-31 03:30:00"},
        {"2024-10-27T00:30:00Z", "2024-10-27 02:30:00"},
        {"2024-10-27T01:30:00Z", "2024-10-27 02:30:00"},
        {"2024-10-27T02:30:00Z", "2024-10-27 03:30:00"},
        {"1901-02-03T04:05:06Z", "1901-02-03 05:05:06"},
        {"2024-02-29T10:00:00Z", "2024-02-29 11:00:00"},
        {"2023-02-29T10:00:00Z", ""},
        {"2024-13-01T10:00:00Z", ""},
        {"2024-01-01T24:00:00Z", ""},
        {"2024-01-01 10:00:00", ""},
        {"2024-01-01T10:00:00.5Z", ""},
        {"2024-1-01T10:00:00Z", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        wxString local = "untouched";
        const bool ok = ValueText::UtcToLocal(c.utc, &local);
        EXPECT_EQ(ok, *c.local != 0) << c.utc;
        EXPECT_EQ(local, ok ? wxString(c.local) : wxString("untouched")) << c.utc;
    }
}

TEST_F(BerlinTime, LocalToUtcUsesTheRulesOfThatDate)
{
    const struct
    {
        const char* local;
        const char* utc; // "" when the text is no date
    } cases[] = {
        {"2024-01-16 00:30:00", "2024-01-15T23:30:00Z"},
        {"2024-07-01 14:00:00", "2024-07-01T12:00:00Z"},
        // The days of the change: one hour apart on either side of it.
        {"2024-03-31 01:30:00", "2024-03-31T00:30:00Z"},
        {"2024-03-31 03:30:00", "2024-03-31T01:30:00Z"},
        {"2024-10-27 12:00:00", "2024-10-27T11:00:00Z"},
        {"2024-10-26 12:00:00", "2024-10-26T10:00:00Z"},
        {"2024-03-31T03:30:00Z", ""},
        {"2024-04-31 10:00:00", ""},
        {"2024-04-30 10:60:00", ""},
        {"2024-04-30 10:00", ""},
    };
    for (const auto& c : cases) {
        wxString utc = "untouched";
        const bool ok = ValueText::LocalToUtc(c.local, "", &utc);
        EXPECT_EQ(ok, *c.utc != 0) << c.local;
        EXPECT_EQ(utc, ok ? wxString(c.utc) : wxString("untouched")) << c.local;
    }
}

TEST(ValueTextTest, AnEditInTheRepeatedHourKeepsTheReadingItHad)
{
    // When the clocks go back, an hour of local times exists twice. A date
    // in the second one, raised by a minute, moved 59 minutes back: the
    // conversion took the daylight-saving reading.
    const struct
    {
        const char* zone;
        const char* previous;
        const char* local;
        const char* utc;
    } cases[] = {
        {"Europe/Berlin", "2021-10-31T01:30:00Z", "2021-10-31 02:31:00", "2021-10-31T01:31:00Z"},
        {"Europe/Berlin", "2021-10-31T00:30:00Z", "2021-10-31 02:31:00", "2021-10-31T00:31:00Z"},
        {"America/New_York", "2021-11-07T06:30:00Z", "2021-11-07 01:31:00", "2021-11-07T06:31:00Z"},
        {"America/New_York", "2021-11-07T05:30:00Z", "2021-11-07 01:31:00", "2021-11-07T05:31:00Z"},
        // Half an hour of daylight saving.
        {"Australia/Lord_Howe", "2021-04-03T15:10:00Z", "2021-04-04 01:41:00", "2021-04-03T15:11:00Z"},
        {"Australia/Lord_Howe", "2021-04-03T14:40:00Z", "2021-04-04 01:41:00", "2021-04-03T14:41:00Z"},
        // A time skipped when the clocks go forward stands for the time it
        // would be in the previous value's reading.
        {"Europe/Berlin", "2021-03-28T00:30:00Z", "2021-03-28 02:30:00", "2021-03-28T01:30:00Z"},
    };
    const char* tz = std::getenv("TZ");
    const std::string saved = tz ? tz : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.previous);
        setenv("TZ", c.zone, 1);
        tzset();
        wxString shown;
        ASSERT_TRUE(ValueText::UtcToLocal(c.previous, &shown));
        wxString utc;
        ASSERT_TRUE(ValueText::LocalToUtc(c.local, c.previous, &utc));
        EXPECT_EQ(utc, c.utc) << "shown as " << shown;
    }
    if (tz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
