/*
 * Turns a finished session's caller list into the three text logs and the figures of a
 * SessionResult. tally walks the logged callers once, counting errors, fills, bonus names and
 * distinct multipliers while it appends each scored line. summaryText walks the whole list again
 * for rates, percentages and averages. analyseSession joins these, the not-logged section and the
 * pool block into the scored, errors and bonus logs in a fixed order. Integer division rounds
 * every figure down.
 */
#include "session/SessionAnalysis.h"

#include <set>

#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "pools/PoolFile.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// Each separator line is a single blank rather than an empty string.
const std::string kBlank = " ";

// a x 60 / minutes, rounded down; 0 for a session without length.
int hourlyRate(int count, int minutes)
{
    // For example, 40 QSOs in 30 minutes give 40 * 60 / 30 = 80 per hour, and 7 QSOs in 10 minutes
    // give 420 / 10 = 42.
    return minutes > 0 ? count * 60 / minutes : 0;
}

// Gives a whole percent, rounded down: 7 of 40 gives 700 / 40 = 17. An empty session gives 0
// instead of dividing by zero.
int percentOf(int count, int total)
{
    return total > 0 ? count * 100 / total : 0;
}

// Maps an element to the counter it bumps. A value outside the listed elements falls back to the
// name counter, so the returned pointer is never null.
int* errorSlot(SessionResult& r, Element element)
{
    switch (element) {
    case Element::Name: return &r.nameErrors;
    case Element::Number: return &r.numberErrors;
    case Element::Qth: return &r.qthErrors;
    case Element::Power: return &r.powerErrors;
    case Element::Class: return &r.classErrors;
    case Element::Section: return &r.sectionErrors;
    case Element::Precedence: return &r.precErrors;
    case Element::Check: return &r.checkErrors;
    }
    return &r.nameErrors;
}

int* fillSlot(SessionResult& r, Element element)
{
    switch (element) {
    case Element::Name: return &r.nameFills;
    case Element::Number: return &r.numberFills;
    case Element::Qth: return &r.qthFills;
    case Element::Power: return &r.powerFills;
    case Element::Class: return &r.classFills;
    case Element::Section: return &r.sectionFills;
    case Element::Precedence: return &r.precFills;
    case Element::Check: return &r.checkFills;
    }
    return &r.nameFills;
}

// Only these three contests have a name bonus; in the others bonusNames and nameMults stay 0.
bool countsBonusNames(ContestId contest)
{
    return contest == ContestId::Cwt || contest == ContestId::CwOpen || contest == ContestId::Bwqp;
}

// The true multiplier value of a fully correct caller: its QTH in NAQP, its section in ARRL SS.
std::string multiplierOf(const TCaller& caller)
{
    // The concrete caller type decides which value counts as the multiplier; any other type gives
    // an empty string, though tally asks only in NAQP and ARRL SS.
    if (const auto* naqp = dynamic_cast<const TNAQPCaller*>(&caller))
        return toUpper(naqp->qth());
    if (const auto* ss = dynamic_cast<const TArrlSSCaller*>(&caller))
        return toUpper(ss->section());
    return {};
}

// A caller logged before it was ever started (the current call of the previous session matched
// it) has no scored line; it adds nothing rather than an empty line.
void appendScoredLine(std::vector<std::string>& log, const TCaller& caller)
{
    if (std::string line = caller.scoredLine(); !line.empty())
        log.push_back(std::move(line));
}

// Every counter is zeroed first, so the tally does not add onto whatever the result already held.
// Callers that were not logged are skipped entirely and add no error, fill or scored line here.
void tally(ContestId contest, const TTypedList<TCaller>& callers, SessionLogs& logs, SessionResult& r)
{
    r.correctCalls = r.callErrors = 0;
    r.nameErrors = r.numberErrors = r.qthErrors = r.powerErrors = r.classErrors = r.sectionErrors = r.precErrors =
        r.checkErrors = 0;
    r.callFills = r.nameFills = r.numberFills = r.qthFills = r.powerFills = r.classFills = r.sectionFills =
        r.precFills = r.checkFills = r.agains = 0;
    r.bonusNames = 0;

    std::set<std::string> multipliers;
    for (const auto& caller : callers) {
        if (!caller->logged())
            continue;
        if (caller->callCorrect())
            ++r.correctCalls;
        else
            ++r.callErrors;
        // Each element counts as at most one error however wrong it is, while its fills add up: a
        // wrong element with 2 fills adds 1 error and 2 fills.
        for (const ElementState& state : caller->elements()) {
            if (!state.correct)
                ++*errorSlot(r, state.element);
            *fillSlot(r, state.element) += state.fills;
        }
        r.callFills += caller->callFills();
        r.agains += caller->agains();
        if (countsBonusNames(contest) && caller->hasBonusName())
            ++r.bonusNames;
        // The set keeps each multiplier once, so two fully correct callers from the same section
        // count as one section worked. Only fully correct callers add a multiplier.
        if ((contest == ContestId::Naqp || contest == ContestId::ArrlSs) && caller->fullyCorrect())
            multipliers.insert(multiplierOf(*caller));
        appendScoredLine(logs.scored, *caller);
    }
    r.totalErrors = r.callErrors + r.nameErrors + r.numberErrors + r.qthErrors + r.powerErrors + r.classErrors +
                    r.sectionErrors + r.precErrors + r.checkErrors;
    // The name multiplier starts at 1 and grows by one per bonus name: 4 bonus names give 5.
    r.nameMults = countsBonusNames(contest) ? r.bonusNames + 1 : 0;
    r.qthMults = contest == ContestId::Naqp ? static_cast<int>(multipliers.size()) : 0;
    r.sectionsWorked = contest == ContestId::ArrlSs ? static_cast<int>(multipliers.size()) : 0;
}

// The heading always comes first, even when every started caller was logged. A caller whose
// not-logged line is empty adds nothing.
std::vector<std::string> notLoggedSection(const TTypedList<TCaller>& callers)
{
    std::vector<std::string> lines{kNotLoggedHeading};
    for (const auto& caller : callers)
        if (const std::string line = caller->notLoggedLine(); !line.empty())
            lines.push_back(line);
    return lines;
}

void append(std::vector<std::string>& log, const std::vector<std::string>& lines)
{
    log.insert(log.end(), lines.begin(), lines.end());
}

}  // namespace

std::vector<std::string> summaryText(const AnalysisInputs& in, const TTypedList<TCaller>& callers,
                                     SessionResult& result)
{
    // fullyCorrect and fillFree count every caller in the list, logged or not. The speed, pitch,
    // volume and fill totals below count only the logged ones.
    int fullyCorrect = 0;
    int fillFree = 0;
    std::vector<std::string> fillLines;
    int logged = 0;
    long long speedSum = 0, pitchSum = 0, volumeSum = 0;
    int keyRequests = 0, agains = 0;
    for (const auto& caller : callers) {
        fullyCorrect += caller->fullyCorrect();
        fillFree += caller->fillFree();
        if (!caller->fillFree())
            if (std::string line = caller->fillLine(); !line.empty())
                fillLines.push_back(std::move(line));
        if (!caller->logged())
            continue;
        ++logged;
        speedSum += caller->speed();
        pitchSum += caller->pitch();
        volumeSum += caller->volume();
        // A caller's fills split into F6 agains and key requests: 5 fills of which 2 are agains
        // give 3 key requests.
        keyRequests += caller->totalFills() - caller->agains();
        agains += caller->agains();
    }

    const int minutes = in.durationMinutes;
    // The attempted rate comes from the logged count: 40 logged in 30 minutes gives 80.
    const int attemptedRate = hourlyRate(logged, minutes);
    result.totalQs = logged;
    result.correctQs = fullyCorrect;
    result.errorFreeRate = hourlyRate(fullyCorrect, minutes);
    result.fillFreeQs = fillFree;
    result.fillFreeRate = hourlyRate(fillFree, minutes);
    const long long averageSpeed = logged > 0 ? speedSum / logged : 0;
    const long long averagePitch = logged > 0 ? pitchSum / logged : 0;
    // Volume becomes a percent of 256 before it is divided by the count. For volumes 128 and 192
    // the sum is 320, 320 * 100 / 256 = 125, and 125 / 2 gives 62%.
    const long long averageVolume = logged > 0 ? volumeSum * 100 / 256 / logged : 0;
    // avgCallerSpeed holds the rounded-down integer average, only converted to double.
    result.avgCallerSpeed = static_cast<double>(averageSpeed);

    const auto n = [](long long value) { return std::to_string(value); };
    std::vector<std::string> lines{
        "  Number of attempted QSOs:" + n(logged) + " " + "for an hourly rate of:  " + n(attemptedRate),
        "  Number of error-free QSOs:" + n(fullyCorrect) + " (" + n(percentOf(fullyCorrect, logged)) + "%) " +
            "for an hourly error-free rate of " + n(result.errorFreeRate),
        "  Number of fill-free QSOs:" + n(fillFree) + "(" + n(percentOf(fillFree, logged)) + "%)",
        "  Fill requests: " + n(keyRequests + agains) + " [" + n(keyRequests) + " FKey requests " + n(agains) +
            " F6 agains]",
    };
    // The fill table appears only when some logged caller needed a fill. Its lines come from every
    // caller that is not fill-free and produced a fill line.
    if (keyRequests + agains > 0) {
        lines.push_back("  Fill requests were required on the following QSOs:");
        lines.push_back("    Call,Speed,Pitch,Volume,Fills");
        for (const auto& line : fillLines)
            lines.push_back("    " + line);
    }
    append(lines, {kBlank,
                   "  Average speed on attempted QSOs:" + n(averageSpeed),
                   "  Farnsworth Percent[1]: " + n(in.farnsworthPercent),
                   "  Average pitch on attempted QSOs:" + n(averagePitch),
                   "  Average volume on attempted QSOs:" + n(averageVolume) + "%",
                   kBlank,
                   "Your sending parameters",
                   "  Speed setting:   " + n(in.wpm) + " wpm",
                   "  Sidetone pitch:  " + n(in.sidetonePitch) + " Hz",
                   "  Sidetone level:  " + n(in.sidetoneLevel) + "%",
                   kBlank,
                   "  TU/QRZ Message:  " + in.tuMessage,
                   "  TU/QRZ+ID Msg:   " + in.atuMessage,
                   "  QSOs Betw IDs[2]:  " + n(in.atuTrigger),
                   kBlank,
                   "  1. Applies to sending and receiving.",
                   "     FarnsworthSpeed = FarnsworthPercent*NormalSpeed/100",
                   "  2. Assuming there is no id in the TU/QRZ Message"});
    return lines;
}

// The two heading lines are always returned. When the configuration file is missing or the pool
// file's modification time can't be read, nothing follows them.
std::vector<std::string> poolInformationBlock(const fs::path& configFile, const fs::path& poolFile,
                                              const Clock& clock)
{
    std::vector<std::string> lines{kBlank, "Pool information: "};
    const auto written = fileModificationTime(poolFile);
    if (!fileExists(configFile) || !written)
        return lines;
    // The pool file's modification time, converted to local time, is reported as the time the pool
    // was created.
    const CivilTime created = clock.toLocal(*written);
    const std::vector<std::string> config = readLinesOrEmpty(configFile);
    // Each value is looked up by its key in the configuration's lines.
    const auto value = [&](const char* key) { return lookupConfigValue(config, key); };
    append(lines, {"  Source file: " + value("POOL_SOURCE"),
                   "  Pool created: " + formatDateHourMinute(created),
                   "  Pool size: " + value("POOL_SIZE"),
                   "  Pool bandwidth: " + value("POOL_BANDWIDTH"),
                   "  Speed range: " + value("POOL_MINSPEED") + " - " + value("POOL_MAXSPEED") + " WPM",
                   "  Volume range: " + value("POOL_MINVOL") + " - " + value("POOL_MAXVOL") + " %"});
    return lines;
}

void analyseSession(const AnalysisInputs& in, const TTypedList<TCaller>& callers, const Clock& clock,
                    SessionLogs& logs, SessionResult& result)
{
    // The contest and duration are copied first, so the result carries them whatever the later
    // steps write.
    result.contest = in.contest;
    result.durationMinutes = in.durationMinutes;

    // 1. Tally and the scored lines.
    tally(in.contest, callers, logs, result);
    // 2. The stations that were started but not logged.
    const std::vector<std::string> notLogged = notLoggedSection(callers);
    logs.scored.push_back(kBlank);
    append(logs.scored, notLogged);
    logs.scored.push_back(kBlank);
    // 3. Summary.
    logs.scored.push_back("Summary analysis of QSOs:");
    // Computing the summary stores the totals, rates and average speed in the result as a side
    // effect.
    append(logs.scored, summaryText(in, callers, result));
    logs.scored.push_back(kBlank);
    // 4. Pool information.
    const std::vector<std::string> poolBlock = poolInformationBlock(in.configFile, in.poolFile, clock);
    append(logs.scored, poolBlock);
    // 5. Errors log.
    for (const auto& caller : callers)
        if (caller->logged() && !caller->fullyCorrect())
            appendScoredLine(logs.errors, *caller);
    // In the errors log, only logged callers that are not fully correct get a line above. Unlogged
    // callers appear there only in the not-logged section that follows.
    logs.errors.push_back(kBlank);
    append(logs.errors, notLogged);
    logs.errors.push_back(kBlank);
    logs.errors.push_back("Summary analysis of QSOs:");
    // Computing the summary again for the errors log writes the same figures into the result,
    // since the callers have not changed in between.
    append(logs.errors, summaryText(in, callers, result));
    logs.errors.push_back(kBlank);
    // 6. Bonus log.
    if (isNameContest(in.contest))
        for (const auto& caller : callers)
            if (caller->hasBonusName())
                appendScoredLine(logs.bonus, *caller);
    // 7. Pool information in the other two logs.
    append(logs.errors, poolBlock);
    // The bonus log is filled above only in the name contests, with every caller holding a bonus
    // name, logged or not. Like the errors log, it ends with the pool block.
    append(logs.bonus, poolBlock);
}

}  // namespace tarvex
