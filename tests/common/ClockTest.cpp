/*
 * Checks three things: date formatting, the round trip between civil time and an instant, and the
 * local offset and advancing of the fake clock.
 */
#include <gtest/gtest.h>

#include "common/Clock.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

TEST(Clock, FormatsDatesAsYearMonthDayHourMinute)
{
    EXPECT_EQ(formatDateHourMinute(CivilTime{2024, 5, 1, 18, 30, 59, 999}), "2024-05-01 1830");
    EXPECT_EQ(formatDateHourMinute(CivilTime{2025, 12, 31, 0, 5, 0, 0}), "2025-12-31 0005");
}

TEST(Clock, CivilTimeRoundTripsThroughAnInstant)
{
    const CivilTime t{2024, 2, 29, 23, 59, 58, 250};
    EXPECT_EQ(utcCivil(fromUtcCivil(t)), t);
}

TEST(Clock, FakeClockKeepsItsLocalOffset)
{
    // An offset of 60 moves local time one hour ahead, so 23:30 on May 1 reads as 00:30 on May 2.
    // Advancing 90 s then moves UTC to 23:31:30.
    testing::FakeClock clock(CivilTime{2024, 5, 1, 23, 30, 0, 0}, 60);
    EXPECT_EQ(clock.localNow(), (CivilTime{2024, 5, 2, 0, 30, 0, 0}));
    clock.advance(std::chrono::seconds(90));
    EXPECT_EQ(clock.utcNow(), (CivilTime{2024, 5, 1, 23, 31, 30, 0}));
}

}  // namespace
}  // namespace tarvex
