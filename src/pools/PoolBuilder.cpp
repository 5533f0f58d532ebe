#include "pools/PoolBuilder.h"

#include <algorithm>
#include <chrono>
#include <memory>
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
int below(std::uint32_t r, int span)
{
    return static_cast<int>(r % static_cast<std::uint32_t>(span));
}

// low + (r mod (high - low)): low to high - 1, and exactly low when the range is empty (no draw).
template <typename NextNumber>
int drawFromRange(NextNumber& next, int low, int high)
{
    return high > low ? low + below(next(), high - low) : low;
}

// Everything drawn for one candidate, in the order it is drawn.
struct DrawnValues {
    int pitch = 0;
    int speed = 0;
    int volume = 0;
    int serial = 0;              // CW Open, Sweepstakes, WPX
    std::size_t powerIndex = 0;  // ARRL DX
    char precedence = ' ';       // Sweepstakes
};

// The values of one candidate, each from a fresh number that `next` gives: the generator itself,
// or numbers it gave earlier, replayed. How many it takes depends on the contest, the settings
// and, in WPX only, the candidate's highest serial (`numbersTaken`).
template <typename NextNumber>
DrawnValues drawValues(ContestId contest, std::string_view highestSerial, const PoolSettings& settings,
                       std::size_t powerCount, NextNumber&& next)
{
    DrawnValues drawn;
    // Signal first: offset r mod 2B minus B, so -B to B - 1.
    drawn.pitch = settings.bandwidth > 0 ? below(next(), 2 * settings.bandwidth) - settings.bandwidth : 0;
    drawn.speed = drawFromRange(next, settings.minWpm, settings.maxWpm);
    drawn.volume = drawFromRange(next, settings.minVolume, settings.maxVolume);
    switch (contest) {
    case ContestId::ArrlDx:
        // r mod (n - 1): the last power of the list is never drawn.
        if (powerCount > 1)
            drawn.powerIndex = next() % (powerCount - 1);
        break;
    case ContestId::CwOpen:
        drawn.serial = std::max(1, below(next(), 1000));  // 0 becomes 1: 1 to 999
        break;
    case ContestId::ArrlSs:
        drawn.serial = std::max(1, below(next(), 1000));
        drawn.precedence = kPrecedences[static_cast<std::size_t>(below(next(), 6))];
        break;
    case ContestId::Wpx: {
        // r mod H for the highest serial H the station reached, at least 1.
        const long long highest = leadingInteger(highestSerial);
        drawn.serial =
            highest <= 1 ? 1 : std::max(1, static_cast<int>(next() % static_cast<std::uint64_t>(highest)));
        break;
    }
    default:
        break;
    }
    return drawn;
}

// How many numbers `drawValues` takes for a candidate: it is asked, with a stand-in for the
// numbers, so that the two never disagree.
std::size_t numbersTaken(ContestId contest, std::string_view highestSerial, const PoolSettings& settings,
                         std::size_t powerCount)
{
    std::size_t count = 0;
    drawValues(contest, highestSerial, settings, powerCount, [&count] {
        ++count;
        return std::uint32_t{0};
    });
    return count;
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

// One candidate until the pool is drawn: where its line starts in the source text, and where its
// numbers start in the list of all numbers drawn.
struct Candidate {
    std::size_t lineStart;
    std::size_t firstNumber;
};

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
    const DrawnValues drawn =
        drawValues(contest, view.field2, settings, powers.size(), [&random] { return random.next(); });
    return formatCallerLine(contest, view, drawn, powers);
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

    // Every candidate draws its numbers now, in file order. Of a candidate only the start of its
    // line and its numbers are kept: its fields and the values its numbers give are worked out
    // again for the few candidates that are drawn. The filter takes nothing from the generator,
    // so the candidates are found first and their numbers drawn after, in one run.
    random.seed(wholeSeconds(clock));
    const std::string sourceText = readDecodedText(source).value_or(std::string());
    const SourceLineFilter filter(contest, sections);
    std::vector<Candidate> candidates;
    // Outside WPX every candidate takes the same count of numbers, asked once.
    const std::size_t numbersEach = numbersTaken(contest, {}, settings, powers.size());
    // Room for a source whose lines hold eight characters or more (a short call and its line end
    // are about that); a source of shorter lines only makes the list grow.
    candidates.reserve(sourceText.size() / 8 + 1);
    std::size_t numberCount = 0;
    forEachTextLine(sourceText, [&](std::string_view line) {
        const auto candidate = filter(line);
        if (!candidate)
            return;
        candidates.push_back({static_cast<std::size_t>(line.data() - sourceText.data()), numberCount});
        numberCount += contest == ContestId::Wpx ? numbersTaken(contest, candidate->field2, settings, powers.size())
                                                 : numbersEach;
    });
    // Not cleared first: every number is written at once.
    const auto numbers = std::make_unique_for_overwrite<std::uint32_t[]>(numberCount);
    for (std::size_t k = 0; k < numberCount; ++k)
        numbers[k] = random.next();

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
        // The same line gives the same candidate, and its numbers the same values.
        const SourceCandidateView fields = *filter(lineAt(sourceText, candidates[index].lineStart));
        std::size_t number = candidates[index].firstNumber;
        const DrawnValues values =
            drawValues(contest, fields.field2, settings, powers.size(), [&] { return numbers[number++]; });
        lines.push_back(formatCallerLine(contest, fields, values, powers));
    }

    std::string writeError;
    if (!writeLinesAtomically(poolFile, lines, &writeError))
        return fail(writeError);
    return true;
}

}  // namespace tarvex
