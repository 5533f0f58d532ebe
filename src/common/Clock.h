#pragma once
// Time as the core sees it: an instant, its calendar reading in UTC or local time, and the
// "yyyy-mm-dd hhnn" text every log, history and pool line uses. `Clock` is a seam so that tests
// can fix the time; `SystemClock` reads the real one. Callable from any thread.

#include <chrono>
#include <string>

namespace tarvex {

using TimePoint = std::chrono::system_clock::time_point;

struct CivilTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

CivilTime utcCivil(TimePoint instant);
// The instant of a UTC calendar reading.
TimePoint fromUtcCivil(const CivilTime& utc);

// "yyyy-mm-dd hhnn", for example "2024-05-01 1830".
std::string formatDateHourMinute(const CivilTime& time);

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;
    // The local calendar reading of an instant (time zone of the machine, or a test's fixed offset).
    virtual CivilTime toLocal(TimePoint instant) const = 0;

    CivilTime utcNow() const { return utcCivil(now()); }
    CivilTime localNow() const { return toLocal(now()); }
};

class SystemClock final : public Clock {
public:
    TimePoint now() const override;
    CivilTime toLocal(TimePoint instant) const override;
};

}  // namespace tarvex
