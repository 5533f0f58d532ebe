// UTC readings: the current time and the "yyyy-mm-dd hhnn" text read back.

#include <gtest/gtest.h>

#include <ostream>

#include "pools/UtcTime.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

// Checks the UTC helpers. utcNow must return the fake clock's reading unchanged even with a local
// offset of -300 minutes, and dateTextToUtc must read "yyyy-mm-dd hhnn" text as UTC with seconds
// and milliseconds set to zero. The parameter table accepts a trailing " UTC" and a colon between
// hour and minute. It rejects 29 February in a non-leap year, hour 24, minute 60, a missing or
// blank time, a two-digit year, slashes, the placeholder pattern and empty text, all of which give
// nothing. A final test writes a time with formatDateHourMinute and reads it back unchanged.
TEST(UtcNow, IsTheClocksUtcReadingWhateverTheLocalZone)
{
    const testing::FakeClock clock(CivilTime{2024, 5, 1, 18, 30, 15, 250}, /*localOffsetMinutes=*/-300);
    EXPECT_EQ(utcNow(clock), (CivilTime{2024, 5, 1, 18, 30, 15, 250}));
}

struct DateCase {
    std::string text;
    std::optional<CivilTime> expected;
};

// Lets gtest name each case by its text and its expected reading, formatted back as date text or
// shown as "nothing".
void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << "\"" << c.text << "\" -> ";
    if (c.expected)
        *os << formatDateHourMinute(*c.expected);
    else
        *os << "nothing";
}

class DateText : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateText, ReadsAsUtcWithZeroSeconds)
{
    EXPECT_EQ(dateTextToUtc(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DateText,
    ::testing::Values(DateCase{"2024-05-01 1830", CivilTime{2024, 5, 1, 18, 30, 0, 0}},
                      DateCase{"2024-03-09 1402 UTC", CivilTime{2024, 3, 9, 14, 2, 0, 0}},
                      DateCase{"2024-02-29 0000", CivilTime{2024, 2, 29, 0, 0, 0, 0}},
                      DateCase{"2024-12-31 2359", CivilTime{2024, 12, 31, 23, 59, 0, 0}},
                      DateCase{"2024-05-01 18:30", CivilTime{2024, 5, 1, 18, 30, 0, 0}},
                      DateCase{"2023-02-29 1200", std::nullopt},
                      DateCase{"2024-05-01 2400", std::nullopt},
                      DateCase{"2024-05-01 1860", std::nullopt},
                      DateCase{"2024-05-01", std::nullopt},
                      DateCase{"2024-05-01 ", std::nullopt},
                      DateCase{"24-05-01 1830", std::nullopt},
                      DateCase{"2024/05/01 1830", std::nullopt},
                      DateCase{"yyyy-mm-dd hhnn", std::nullopt},
                      DateCase{"", std::nullopt}));

TEST(DateText, RoundTripsTheWrittenForm)
{
    const CivilTime time{2031, 7, 4, 9, 5, 0, 0};
    EXPECT_EQ(dateTextToUtc(formatDateHourMinute(time)), time);
}

}  // namespace
}  // namespace tarvex
