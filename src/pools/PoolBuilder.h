#pragma once
// Builds a contest's pool of callers: reads the candidates of a call-history source, gives each
// one its signal (pitch offset, speed, caller level) and its drawn exchange values, draws the
// pool from them and writes the pool file whole. The draws come from the `Random` seam, seeded
// from the `Clock` seam. Main thread (the pool dialog and the configuration wizard).

#include <filesystem>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/Random.h"
#include "pools/CallHistorySource.h"
#include "session/ContestCatalogue.h"

namespace tarvex {

// The six numbers a pool is built with, as the pool dialog and the wizard offer them.
struct PoolSettings {
    // A range whose maximum is not above its minimum gives exactly the minimum.
    int size = 100;         // caller lines to draw
    int bandwidth = 200;    // pitch offsets from -bandwidth to bandwidth - 1 Hz
    int minVolume = 50;     // percent; volumes from minVolume to maxVolume - 1
    int maxVolume = 75;
    int minWpm = 20;        // speeds from minWpm to maxWpm - 1
    int maxWpm = 25;

    friend bool operator==(const PoolSettings&, const PoolSettings&) = default;
};

// The eight header lines: DATE (local time of building), SOURCE (as typed), SIZE (as requested),
// BANDWIDTH, MINVOL, MAXVOL, MINWPM, MAXWPM.
std::vector<std::string> poolHeaderLines(const std::string& source, const PoolSettings& settings,
                                         const CivilTime& localTime);

// One candidate as a pool line "<D,call,x1,x2,x3,x4,pitch,speed,level,>" with the contest's
// exchange positions (an unused one a single blank). Draws the signal first (pitch, speed,
// volume), then the contest's own values (power, serial, precedence). `powers` is the ARRL DX
// power list (unused by the other contests).
std::string composeCallerLine(ContestId contest, const SourceCandidate& candidate, const PoolSettings& settings,
                              const std::vector<std::string>& powers, Random& random);

// Builds the pool and replaces the pool file with its header and min(size, candidates) drawn
// lines. A source that is missing or yields no candidate gives the header alone. Fails, writing
// nothing, for a contest outside the eight, a missing or empty ARRL DX power list, or a pool
// file that cannot be written; `error` then holds the message to show.
bool buildPool(ContestId contest, const std::string& source, const std::filesystem::path& poolFile,
               const std::vector<std::string>& sections, const std::filesystem::path& powersFile,
               const PoolSettings& settings, Random& random, const Clock& clock, std::string* error = nullptr);

}  // namespace tarvex
