#pragma once
// The UTC readings the session, the logs and the history use: the current UTC time and the
// "yyyy-mm-dd hhnn" text of logs and history lines read back as a UTC instant. Stateless;
// callable from any thread.

#include <optional>
#include <string_view>

#include "common/Clock.h"

namespace tarvex {

// The current time as a UTC calendar reading.
CivilTime utcNow(const Clock& clock);

// "yyyy-mm-dd hhnn" as a UTC reading with zero seconds: the date before the first blank, the
// hours the first two and the minutes the last two characters of the word after it (a trailing
// " UTC" is ignored). Nothing when the text is not a valid date and time.
std::optional<CivilTime> dateTextToUtc(std::string_view text);

}  // namespace tarvex
