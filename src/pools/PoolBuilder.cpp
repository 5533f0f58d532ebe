#include "pools/PoolBuilder.h"

#include <algorithm>
#include <chrono>

#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ReferenceLists.h"
#include "device/Frames.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

inline constexpr std::size_t kPowerWidth = 5;
inline constexpr std::string_view kPrecedences = "ABMQSU";
inline constexpr std::string_view kFixedReport = "5NN";

// An exchange position of a pool line. A position without text would vanish under the comma
// tokenizer that reads pool lines back, shifting pitch, speed and level; it holds a blank instead.
std::string position(std::string_view text)
{
    std::string value = trim(text);
    return value.empty() ? std::string(" ") : value;
}

// r mod span, for a span of at least 1.
int drawBelow(Random& random, int span)
{
    return static_cast<int>(random.next() % static_cast<std::uint32_t>(span));
}

// low + (r mod (high - low)): low to high - 1, and exactly low when the range is empty (no draw).
int drawFromRange(Random& random, int low, int high)
{
    return high > low ? low + drawBelow(random, high - low) : low;
}

// r mod 1000 with 0 replaced by 1: 1 to 999.
int drawSerial(Random& random)
{
    return std::max(1, drawBelow(random, 1000));
}

// r mod H for the highest serial H a station reached, at least 1.
int drawSerialBelow(Random& random, std::string_view highestSerial)
{
    const long long highest = leadingInteger(highestSerial);
    if (highest <= 1)
        return 1;
    return std::max(1, static_cast<int>(random.next() % static_cast<std::uint64_t>(highest)));
}

// The power list is drawn as r mod (n - 1): its last line is never drawn.
std::string drawPower(Random& random, const std::vector<std::string>& powers)
{
    if (powers.empty())
        return " ";
    const std::size_t index = powers.size() == 1 ? 0 : random.next() % (powers.size() - 1);
    return position(cutTo(powers[index], kPowerWidth));
}

std::uint64_t wholeSeconds(const Clock& clock)
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count());
}

}  // namespace

std::vector<std::string> poolHeaderLines(const std::string& source, const PoolSettings& settings,
                                         const CivilTime& localTime)
{
    return {"DATE=" + formatDateHourMinute(localTime),
            "SOURCE=" + source,
            "SIZE=" + std::to_string(settings.size),
            "BANDWIDTH=" + std::to_string(settings.bandwidth),
            "MINVOL=" + std::to_string(settings.minVolume),
            "MAXVOL=" + std::to_string(settings.maxVolume),
            "MINWPM=" + std::to_string(settings.minWpm),
            "MAXWPM=" + std::to_string(settings.maxWpm)};
}

std::string composeCallerLine(ContestId contest, const SourceCandidate& candidate, const PoolSettings& settings,
                              const std::vector<std::string>& powers, Random& random)
{
    // Signal first: offset r mod 2B minus B, so -B to B - 1.
    const int pitch = settings.bandwidth > 0 ? drawBelow(random, 2 * settings.bandwidth) - settings.bandwidth : 0;
    const int speed = drawFromRange(random, settings.minWpm, settings.maxWpm);
    const int volume = drawFromRange(random, settings.minVolume, settings.maxVolume);

    CallerExchange exchange;
    switch (contest) {
    case ContestId::Cwt:
        exchange.x1 = position(candidate.field2);
        exchange.x2 = position(candidate.field3);
        break;
    case ContestId::ArrlDx:
        exchange.x1 = kFixedReport;
        exchange.x2 = drawPower(random, powers);
        break;
    case ContestId::CwOpen:
        exchange.x1 = position(candidate.field2);
        exchange.x2 = std::to_string(drawSerial(random));
        break;
    case ContestId::Naqp:
    case ContestId::ArrlFd:
        exchange.x1 = position(candidate.field2);
        exchange.x2 = position(candidate.field3);
        break;
    case ContestId::ArrlSs:
        exchange.x1 = std::to_string(drawSerial(random));
        exchange.x2 = std::string(1, kPrecedences[static_cast<std::size_t>(drawBelow(random, 6))]);
        exchange.x3 = position(candidate.field2);
        exchange.x4 = position(candidate.field3);
        break;
    case ContestId::Bwqp:
        exchange.x1 = kFixedReport;
        exchange.x2 = position(candidate.field2);
        exchange.x3 = position(candidate.field3);
        break;
    case ContestId::Wpx:
        exchange.x1 = kFixedReport;
        exchange.x2 = std::to_string(drawSerialBelow(random, candidate.field2));
        break;
    }
    // A pool line is stored whole; the session cuts the frame when it plays it.
    return callerFrame(position(candidate.call), exchange, pitch, speed, callerLevel(volume), std::string::npos);
}

bool buildPool(ContestId contest, const std::string& source, const fs::path& poolFile,
               const std::vector<std::string>& sections, const fs::path& powersFile, const PoolSettings& settings,
               Random& random, const Clock& clock, std::string* error)
{
    const auto fail = [error](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    if (!isContestNumber(toNumber(contest)))
        return fail("Invalid TheContestID=" + std::to_string(toNumber(contest)));

    std::vector<std::string> powers;
    if (contest == ContestId::ArrlDx) {
        auto loaded = readTextLines(powersFile);
        if (!loaded)
            return fail(fileOpenErrorText(powersFile));
        if (loaded->empty())
            return fail("The power list \"" + powersFile.string() + "\" is empty");
        powers = std::move(*loaded);
    }

    random.seed(wholeSeconds(clock));
    const std::vector<SourceCandidate> candidates = readSourceCandidates(contest, source, sections);
    std::vector<std::string> candidateLines;
    candidateLines.reserve(candidates.size());
    for (const SourceCandidate& candidate : candidates)
        candidateLines.push_back(composeCallerLine(contest, candidate, settings, powers, random));

    std::vector<std::string> lines = poolHeaderLines(source, settings, clock.localNow());

    random.seed(wholeSeconds(clock));
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(settings.size, 0)), candidateLines.size());
    lines.reserve(lines.size() + count);
    for (std::size_t drawn = 0; drawn < count; ++drawn) {
        // r mod (n - 1): the last candidate is never drawn once there are two or more.
        const std::size_t index = candidateLines.size() == 1 ? 0 : random.next() % (candidateLines.size() - 1);
        lines.push_back(candidateLines[index]);
    }

    std::string writeError;
    if (!writeLinesAtomically(poolFile, lines, &writeError))
        return fail(writeError);
    return true;
}

}  // namespace tarvex
