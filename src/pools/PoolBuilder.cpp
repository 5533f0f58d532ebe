#include "pools/PoolBuilder.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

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

// Everything drawn for one candidate, in the order it is drawn. Kept for every candidate of a
// source until the pool is drawn, hence the small types.
struct DrawnValues {
    int pitch = 0;
    int speed = 0;
    int volume = 0;
    int serial = 0;                // CW Open, Sweepstakes, WPX
    std::uint32_t powerIndex = 0;  // ARRL DX; below the 2^31 of a drawn number
    char precedence = ' ';         // Sweepstakes
};

DrawnValues drawValues(ContestId contest, std::string_view highestSerial, const PoolSettings& settings,
                       std::size_t powerCount, Random& random)
{
    DrawnValues drawn;
    // Signal first: offset r mod 2B minus B, so -B to B - 1.
    drawn.pitch = settings.bandwidth > 0 ? drawBelow(random, 2 * settings.bandwidth) - settings.bandwidth : 0;
    drawn.speed = drawFromRange(random, settings.minWpm, settings.maxWpm);
    drawn.volume = drawFromRange(random, settings.minVolume, settings.maxVolume);
    switch (contest) {
    case ContestId::ArrlDx:
        // r mod (n - 1): the last power of the list is never drawn.
        if (powerCount > 1)
            drawn.powerIndex = static_cast<std::uint32_t>(random.next() % (powerCount - 1));
        break;
    case ContestId::CwOpen:
        drawn.serial = std::max(1, drawBelow(random, 1000));  // 0 becomes 1: 1 to 999
        break;
    case ContestId::ArrlSs:
        drawn.serial = std::max(1, drawBelow(random, 1000));
        drawn.precedence = kPrecedences[static_cast<std::size_t>(drawBelow(random, 6))];
        break;
    case ContestId::Wpx: {
        // r mod H for the highest serial H the station reached, at least 1.
        const long long highest = leadingInteger(highestSerial);
        drawn.serial =
            highest <= 1 ? 1 : std::max(1, static_cast<int>(random.next() % static_cast<std::uint64_t>(highest)));
        break;
    }
    default:
        break;
    }
    return drawn;
}

std::string formatCallerLine(ContestId contest, const SourceCandidateView& candidate, const DrawnValues& drawn,
                             const std::vector<std::string>& powers)
{
    const auto field2 = [&candidate] {
        return position(candidate.zeroPadField2 ? "0" + std::string(candidate.field2) : candidate.field2);
    };
    CallerExchange exchange;
    switch (contest) {
    case ContestId::Cwt:
    case ContestId::Naqp:
    case ContestId::ArrlFd:
        exchange.x1 = field2();
        exchange.x2 = position(candidate.field3);
        break;
    case ContestId::ArrlDx:
        exchange.x1 = kFixedReport;
        exchange.x2 = powers.empty() ? std::string(" ") : position(cutTo(powers[drawn.powerIndex], kPowerWidth));
        break;
    case ContestId::CwOpen:
        exchange.x1 = field2();
        exchange.x2 = std::to_string(drawn.serial);
        break;
    case ContestId::ArrlSs:
        exchange.x1 = std::to_string(drawn.serial);
        exchange.x2 = std::string(1, drawn.precedence);
        exchange.x3 = field2();
        exchange.x4 = position(candidate.field3);
        break;
    case ContestId::Bwqp:
        exchange.x1 = kFixedReport;
        exchange.x2 = field2();
        exchange.x3 = position(candidate.field3);
        break;
    case ContestId::Wpx:
        exchange.x1 = kFixedReport;
        exchange.x2 = std::to_string(drawn.serial);
        break;
    }
    // A pool line is stored whole; the session cuts the frame when it plays it.
    return callerFrame(position(candidate.call), exchange, drawn.pitch, drawn.speed, callerLevel(drawn.volume),
                       std::string::npos);
}

// One candidate until the pool is drawn: where its line starts in the source text, and its values.
struct Candidate {
    std::size_t lineStart;
    DrawnValues drawn;
};

// At most one candidate per line, and a line that gives one holds a call and ends in a line end
// (the last line may not): enough room that the list never grows while it is filled.
std::size_t mostCandidates(std::string_view sourceText)
{
    return sourceText.size() / 2 + 1;
}

// The line that starts at `start`, as `forEachTextLine` gave it.
std::string_view lineAt(std::string_view text, std::size_t start)
{
    const std::string_view rest = text.substr(start);
    return rest.substr(0, rest.find_first_of("\r\n"));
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
    const SourceCandidateView view{candidate.call, candidate.field2, candidate.field3};
    return formatCallerLine(contest, view, drawValues(contest, view.field2, settings, powers.size(), random), powers);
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

    // Every candidate gets its values now, in file order. Of its line only the start is kept: the
    // fields are read again for the few candidates that are drawn.
    random.seed(wholeSeconds(clock));
    const std::string sourceText = readDecodedText(source).value_or(std::string());
    const SourceLineFilter filter(contest, sections);
    std::vector<Candidate> candidates;
    candidates.reserve(mostCandidates(sourceText));
    forEachTextLine(sourceText, [&](std::string_view line) {
        if (const auto candidate = filter(line))
            candidates.push_back({static_cast<std::size_t>(line.data() - sourceText.data()),
                                  drawValues(contest, candidate->field2, settings, powers.size(), random)});
    });

    std::vector<std::string> lines = poolHeaderLines(source, settings, clock.localNow());

    random.seed(wholeSeconds(clock));
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(settings.size, 0)), candidates.size());
    lines.reserve(lines.size() + count);
    // A candidate drawn again repeats its line: its fields are read once, however long the line.
    std::unordered_map<std::size_t, std::size_t> lineOfCandidate;
    for (std::size_t drawn = 0; drawn < count; ++drawn) {
        // r mod (n - 1): the last candidate is never drawn once there are two or more.
        const std::size_t index = candidates.size() == 1 ? 0 : random.next() % (candidates.size() - 1);
        const auto [earlier, first] = lineOfCandidate.try_emplace(index, lines.size());
        if (!first) {
            lines.push_back(lines[earlier->second]);
            continue;
        }
        // The same line gives the same candidate.
        const SourceCandidateView fields = *filter(lineAt(sourceText, candidates[index].lineStart));
        lines.push_back(formatCallerLine(contest, fields, candidates[index].drawn, powers));
    }

    std::string writeError;
    if (!writeLinesAtomically(poolFile, lines, &writeError))
        return fail(writeError);
    return true;
}

}  // namespace tarvex
