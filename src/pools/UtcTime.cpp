/*
 * Gives the current UTC time from the Clock and parses "yyyy-mm-dd" followed by a time word into a
 * CivilTime, rejecting bad shapes, non-digits, out-of-range hours and minutes, and impossible
 * calendar dates.
 */
#include "pools/UtcTime.h"

#include <chrono>
#include <string>

#include "common/Text.h"

namespace tarvex {

namespace {

// Only plain digits are accepted, so signs, blanks and empty text give nothing.
std::optional<int> digitsValue(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

CivilTime utcNow(const Clock& clock)
{
    return clock.utcNow();
}

std::optional<CivilTime> dateTextToUtc(std::string_view text)
{
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const std::string_view date = text.substr(0, blank);
    // Only the word after the date: history lines carry a " UTC" after the time.
    const std::vector<std::string> rest = splitSkippingEmpty(text.substr(blank + 1), ' ');
    // The date must be ten characters with dashes in positions 4 and 7.
    if (rest.empty() || rest.front().size() < 2 || date.size() != 10 || date[4] != '-' || date[7] != '-')
        return std::nullopt;
    const std::string& time = rest.front();

    const auto year = digitsValue(date.substr(0, 4));
    const auto month = digitsValue(date.substr(5, 2));
    const auto day = digitsValue(date.substr(8, 2));
    const auto hour = digitsValue(std::string_view(time).substr(0, 2));
    // The hour is the first two characters and the minute the last two, so "1230" and "12:30" both
    // read as 12:30, and a two-character word supplies both from the same digits.
    const auto minute = digitsValue(std::string_view(time).substr(time.size() - 2));
    if (!year || !month || !day || !hour || !minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    const std::chrono::year_month_day calendar{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                               std::chrono::day{static_cast<unsigned>(*day)}};
    // Rejects impossible dates such as month 13 or day 31 in a 30-day month.
    if (!calendar.ok())
        return std::nullopt;
    // Seconds and the last field are zero; no time-zone shift is applied.
    return CivilTime{*year, *month, *day, *hour, *minute, 0, 0};
}

}  // namespace tarvex
