#pragma once
// The eight score-history record classes, one per contest, each holding the fields of one history
// line in line order; building a record's text from a session result; reading a record back from
// a stored line; loading a whole history file; and the lines of a record's detail view.
// Plain data and stateless functions; callable from any thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/Clock.h"
#include "common/TTypedList.h"
#include "common/TextFile.h"
#include "common/Text.h"
#include "session/ContestCatalogue.h"
#include "session/SessionResult.h"

namespace tarvex {

// Every record class is built the same way: members in the order of the line's fields, Start and
// End as UTC calendar readings (seconds zero), the per-QSO figures and the caller speed as 32-bit
// reals. `fromLine` gives nothing for a line that is not a record of the contest.

struct TCWTHistory {
    std::uint32_t index = 0;
    std::string player;
    std::string contest;
    CivilTime start;
    CivilTime end;
    std::int32_t duration = 0;
    std::int32_t totalQs = 0;
    std::int32_t correctQs = 0;
    std::int32_t errorFreeRate = 0;
    std::int32_t nameMults = 0;
    std::int32_t score = 0;
    std::int32_t fillFreeQs = 0;
    std::int32_t fillFreeRate = 0;
    std::int32_t callErrors = 0;
    std::int32_t nameErrors = 0;
    std::int32_t numberErrors = 0;
    std::int32_t totalErrors = 0;
    float errorsPerQ = 0;
    std::int32_t callFills = 0;
    std::int32_t nameFills = 0;
    std::int32_t numberFills = 0;
    std::int32_t agains = 0;
    std::int32_t totalFills = 0;
    float fillsPerQ = 0;
    float avgCallerSpeed = 0;
    std::string reportFile;

    static constexpr ContestId kContest = ContestId::Cwt;
    static std::optional<TCWTHistory> fromLine(std::string_view line);
};

struct TCWOHistory {
    std::uint32_t index = 0;
    std::string player;
    std::string contest;
    CivilTime start;
    CivilTime end;
    std::int32_t duration = 0;
    std::int32_t totalQs = 0;
    std::int32_t correctQs = 0;
    std::int32_t errorFreeRate = 0;
    std::int32_t nameMults = 0;
    std::int32_t score = 0;
    std::int32_t fillFreeQs = 0;
    std::int32_t fillFreeRate = 0;
    std::int32_t callErrors = 0;
    std::int32_t nameErrors = 0;
    std::int32_t numberErrors = 0;
    std::int32_t totalErrors = 0;
    float errorsPerQ = 0;
    std::int32_t callFills = 0;
    std::int32_t nameFills = 0;
    std::int32_t numberFills = 0;
    std::int32_t agains = 0;
    std::int32_t totalFills = 0;
    float fillsPerQ = 0;
    float avgCallerSpeed = 0;
    std::string reportFile;

    static constexpr ContestId kContest = ContestId::CwOpen;
    static std::optional<TCWOHistory> fromLine(std::string_view line);
};

struct TDXHistory {
    std::uint32_t index = 0;
    std::string player;
    std::string contest;
    CivilTime start;
    CivilTime end;
    std::int32_t duration = 0;
    std::int32_t totalQs = 0;
    std::int32_t correctQs = 0;
    std::int32_t errorFreeRate = 0;
    std::int32_t score = 0;
    std::int32_t fillFreeQs = 0;
    std::int32_t fillFreeRate = 0;
    std::int32_t callErrors = 0;
    std::int32_t powerErrors = 0;
    std::int32_t totalErrors = 0;
    float errorsPerQ = 0;
    std::int32_t callFills = 0;
    std::int32_t powerFills = 0;
    std::int32_t agains = 0;
    std::int32_t totalFills = 0;
    float fillsPerQ = 0;
    float avgCallerSpeed = 0;
    std::string reportFile;

    static constexpr ContestId kContest = ContestId::ArrlDx;
    static std::optional<TDXHistory> fromLine(std::string_view line);
};

struct TFDHistory {
    std::uint32_t index = 0;
    std::string player;
    std::string contest;
    CivilTime start;
    CivilTime end;
    std::int32_t duration = 0;
    std::int32_t totalQs = 0;
    std::int32_t correctQs = 0;
    std::int32_t errorFreeRate = 0;
    std::int32_t score = 0;
    std::int32_t fillFreeQs = 0;
    std::int32_t fillFreeRate = 0;
    std::int32_t callErrors = 0;
    std::int32_t classErrors = 0;
    std::int32_t sectionErrors = 0;
    std::int32_t totalErrors = 0;
    float errorsPerQ = 0;
    std::int32_t callFills = 0;
    std::int32_t classFills = 0;
    std::int32_t sectionFills = 0;
    std::int32_t agains = 0;
    std::int32_t totalFills = 0;
    float fillsPerQ = 0;
    float avgCallerSpeed = 0;
    std::string reportFile;

    static constexpr ContestId kContest = ContestId::ArrlFd;
    static std::optional<TFDHistory> fromLine(std::string_view line);
};

struct TSSHistory {
    std::uint32_t index = 0;
    std::string player;
    std::string contest;
    CivilTime start;
    CivilTime end;
    std::int32_t duration = 0;
    std::int32_t totalQs = 0;
    std::int32_t correctQs = 0;
    std::int32_t errorFreeRate = 0;
    std::int32_t sectionsWorked = 0;
    std::int32_t score = 0;
    std::int32_t fillFreeQs = 0;
    std::int32_t fillFreeRate = 0;
    std::int32_t callErrors = 0;
    std::int32_t numberErrors = 0;
    std::int32_t precErrors = 0;
    std::int32_t checkErrors = 0;
    std::int32_t sectionErrors = 0;
    std::int32_t totalErrors = 0;
    float errorsPerQ = 0;
    std::int32_t callFills = 0;
    std::int32_t numberFills = 0;
    std::int32_t precFills = 0;
    std::int32_t checkFills = 0;
    std::int32_t sectionFills = 0;
    std::int32_t agains = 0;
    std::int32_t totalFills = 0;
    float fillsPerQ = 0;
    float avgCallerSpeed = 0;
    std::string reportFile;

    static constexpr ContestId kContest = ContestId::ArrlSs;
    static std::optional<TSSHistory> fromLine(std::string_view line);
};

struct TNAHistory {
    std::uint32_t index = 0;
    std::string player;
    std::string contest;
    CivilTime start;
    CivilTime end;
    std::int32_t duration = 0;
    std::int32_t totalQs = 0;
    std::int32_t correctQs = 0;
    std::int32_t errorFreeRate = 0;
    std::int32_t qthMults = 0;
    std::int32_t score = 0;
    std::int32_t fillFreeQs = 0;
    std::int32_t fillFreeRate = 0;
    std::int32_t callErrors = 0;
    std::int32_t nameErrors = 0;
    std::int32_t qthErrors = 0;
    std::int32_t totalErrors = 0;
    float errorsPerQ = 0;
    std::int32_t callFills = 0;
    std::int32_t nameFills = 0;
    std::int32_t qthFills = 0;
    std::int32_t agains = 0;
    std::int32_t totalFills = 0;
    float fillsPerQ = 0;
    float avgCallerSpeed = 0;
    std::string reportFile;

    static constexpr ContestId kContest = ContestId::Naqp;
    static std::optional<TNAHistory> fromLine(std::string_view line);
};

struct TBWHistory {
    std::uint32_t index = 0;
    std::string player;
    std::string contest;
    CivilTime start;
    CivilTime end;
    std::int32_t duration = 0;
    std::int32_t totalQs = 0;
    std::int32_t correctQs = 0;
    std::int32_t errorFreeRate = 0;
    std::int32_t bonusNames = 0;
    std::int32_t score = 0;
    std::int32_t fillFreeQs = 0;
    std::int32_t fillFreeRate = 0;
    std::int32_t callErrors = 0;
    std::int32_t nameErrors = 0;
    std::int32_t numberErrors = 0;
    std::int32_t totalErrors = 0;
    float errorsPerQ = 0;
    std::int32_t callFills = 0;
    std::int32_t nameFills = 0;
    std::int32_t numberFills = 0;
    std::int32_t agains = 0;
    std::int32_t totalFills = 0;
    float fillsPerQ = 0;
    float avgCallerSpeed = 0;
    std::string reportFile;

    static constexpr ContestId kContest = ContestId::Bwqp;
    static std::optional<TBWHistory> fromLine(std::string_view line);
};

struct TWPXHistory {
    std::uint32_t index = 0;
    std::string player;
    std::string contest;
    CivilTime start;
    CivilTime end;
    std::int32_t duration = 0;
    std::int32_t totalQs = 0;
    std::int32_t correctQs = 0;
    std::int32_t errorFreeRate = 0;
    std::int32_t score = 0;
    std::int32_t fillFreeQs = 0;
    std::int32_t fillFreeRate = 0;
    std::int32_t callErrors = 0;
    std::int32_t numberErrors = 0;
    std::int32_t totalErrors = 0;
    float errorsPerQ = 0;
    std::int32_t callFills = 0;
    std::int32_t numberFills = 0;
    std::int32_t agains = 0;
    std::int32_t totalFills = 0;
    float fillsPerQ = 0;
    float avgCallerSpeed = 0;
    std::string reportFile;

    static constexpr ContestId kContest = ContestId::Wpx;
    static std::optional<TWPXHistory> fromLine(std::string_view line);
};

// Calls `visit(std::type_identity<Record>{})` with the record class of a contest, so that code
// written once for any record class can be chosen by the current contest.
template <class Visitor>
decltype(auto) withHistoryRecordType(ContestId contest, Visitor&& visit)
{
    switch (contest) {
    case ContestId::ArrlDx: return visit(std::type_identity<TDXHistory>{});
    case ContestId::CwOpen: return visit(std::type_identity<TCWOHistory>{});
    case ContestId::Naqp: return visit(std::type_identity<TNAHistory>{});
    case ContestId::ArrlFd: return visit(std::type_identity<TFDHistory>{});
    case ContestId::ArrlSs: return visit(std::type_identity<TSSHistory>{});
    case ContestId::Bwqp: return visit(std::type_identity<TBWHistory>{});
    case ContestId::Wpx: return visit(std::type_identity<TWPXHistory>{});
    case ContestId::Cwt: break;
    }
    return visit(std::type_identity<TCWTHistory>{});
}

// The names of every field of a contest's record, in line order (WPX included, though no
// column-name line is ever written for it).
std::vector<std::string> historyFieldNames(ContestId contest);

// Number of fields in a record line of the contest: 23, 25, 26 or 30.
std::size_t historyFieldCount(ContestId contest);

// The contest's column-name line, names spelt as they always were ("Nmber Fills" included); WPX
// has none.
std::optional<std::string> historyColumnNames(ContestId contest);

// The record text from Player to Avg Caller Speed for the session's contest: no Index, no Report
// File. Score, Total Fills, Errors/Q and Fills/Q are worked out here from the figures.
std::string BuildHistoryRecord(const SessionResult& result);

// A text made safe for one field of a record line: control characters (a line break would split
// the record) are written as "?", and so are commas unless the field is the last one of the line.
std::string lineSafeText(std::string_view text, bool keepCommas);

// Reals as every history line and detail view writes them: two decimals, "." whatever the locale.
std::string formatHistoryReal(double value);

// A record's detail view, one line per item; separator lines hold a single blank.
std::vector<std::string> DetailText(const TCWTHistory& record);
std::vector<std::string> DetailText(const TCWOHistory& record);
std::vector<std::string> DetailText(const TDXHistory& record);
std::vector<std::string> DetailText(const TFDHistory& record);
std::vector<std::string> DetailText(const TSSHistory& record);
std::vector<std::string> DetailText(const TNAHistory& record);
std::vector<std::string> DetailText(const TBWHistory& record);
std::vector<std::string> DetailText(const TWPXHistory& record);

// What loading a history file found: the records kept and the non-blank lines skipped as damaged.
struct HistoryLoad {
    bool fileRead = false;        // false when the file is missing or unreadable
    std::size_t loaded = 0;
    std::size_t skipped = 0;
};

// Replaces the list's contents by the records of a history file, in file order. Blank lines are
// not records; a damaged line is skipped and counted, never fatal.
template <class Record>
HistoryLoad loadHistoryRecords(const std::filesystem::path& file, TTypedList<Record>& records)
{
    records.clear();
    HistoryLoad load;
    const auto lines = readTextLines(file);
    if (!lines)
        return load;
    load.fileRead = true;
    for (const auto& line : *lines) {
        if (trim(line).empty())
            continue;
        if (auto record = Record::fromLine(line)) {
            records.emplace(std::move(*record));
            ++load.loaded;
        } else {
            ++load.skipped;
        }
    }
    return load;
}

}  // namespace tarvex
