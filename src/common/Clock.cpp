/*
 * Converts instants to and from calendar readings with std::chrono's calendar types, formats the
 * log-line stamp, and gives the real clock its local reading through the C library.
 */
#include "common/Clock.h"

#include <cstdio>
#include <ctime>

namespace tarvex {

using namespace std::chrono;

CivilTime utcCivil(TimePoint instant)
{
    // Flooring, not truncating, keeps instants before 1970 on the right day: -500 ms falls on
    // 1969-12-31 and reads 23:59:59.500.
    const auto day = floor<days>(instant);
    const year_month_day date{day};
    // Flooring to milliseconds makes subseconds() count whole milliseconds, 0 to 999.
    const hh_mm_ss clock{floor<milliseconds>(instant - day)};
    return CivilTime{static_cast<int>(date.year()),
                     static_cast<int>(static_cast<unsigned>(date.month())),
                     static_cast<int>(static_cast<unsigned>(date.day())),
                     static_cast<int>(clock.hours().count()),
                     static_cast<int>(clock.minutes().count()),
                     static_cast<int>(clock.seconds().count()),
                     static_cast<int>(clock.subseconds().count())};
}

TimePoint fromUtcCivil(const CivilTime& utc)
{
    // Builds the day from the year, month and day fields, then adds the time fields to it as
    // durations.
    const sys_days day{year{utc.year} / month{static_cast<unsigned>(utc.month)} / std::chrono::day{static_cast<unsigned>(utc.day)}};
    return day + hours{utc.hour} + minutes{utc.minute} + seconds{utc.second} + milliseconds{utc.millisecond};
}

std::string formatDateHourMinute(const CivilTime& time)
{
    char text[32];
    // Every field is zero-padded, so month 5 prints as "05"; the hour and minute are joined
    // without a separator.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d%02d", time.year, time.month, time.day, time.hour,
                  time.minute);
    return text;
}

TimePoint SystemClock::now() const
{
    return system_clock::now();
}

CivilTime SystemClock::toLocal(TimePoint instant) const
{
    const std::time_t seconds = system_clock::to_time_t(instant);
    std::tm local{};
    // The reentrant localtime_r keeps the conversion usable from any thread.
    localtime_r(&seconds, &local);
    const auto millis = duration_cast<milliseconds>(instant.time_since_epoch()).count() % 1000;
    // The remainder is negative before 1970, so -1 ms gives -1 and the correction turns it into
    // 999.
    return CivilTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                     local.tm_min,         local.tm_sec,     static_cast<int>(millis < 0 ? millis + 1000 : millis)};
}

}  // namespace tarvex
