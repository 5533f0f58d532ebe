/*
 * Checks the contest history records. It covers each contest's column layout, how
 * BuildHistoryRecord writes a session result as one comma-separated line, how each record type's
 * fromLine reads such a line back, how loadHistoryRecords copes with a damaged file, and the lines
 * DetailText shows. Most tests run once per ContestId and reach that contest's record class
 * through withHistoryRecordType, whose callback gets a tag whose ::type is the class. Test lines
 * are built as the history file holds them: an index, the built record, then the report path.
 */
#include <gtest/gtest.h>

#include <locale>
#include <ostream>

#include "competition/HistoryRecords.h"
#include "support/TestDoubles.h"
#include "HistoryFixtures.h"

namespace tarvex {
namespace {

using testing::TempDir;
using testing::writeRaw;
using Lines = std::vector<std::string>;
using testing::cwtExample;

// A session whose every figure differs from the others, so that a figure in the wrong column
// shows.
SessionResult distinctFigures(ContestId contest)
{
    SessionResult r;
    r.contest = contest;
    r.player = "K1ABC";
    // Start and end carry seconds and milliseconds. Read back, they are 14:02:00 and 14:32:00, so
    // the records keep whole minutes only.
    r.start = CivilTime{2024, 3, 9, 14, 2, 41, 500};
    r.end = CivilTime{2024, 3, 9, 14, 32, 7, 0};
    r.durationMinutes = 30;
    r.totalQs = 40;
    r.correctQs = 20;
    r.errorFreeRate = 40;
    r.fillFreeQs = 25;
    r.fillFreeRate = 50;
    r.avgCallerSpeed = 27;
    r.correctCalls = 30;
    r.callErrors = 3;
    r.nameErrors = 4;
    r.numberErrors = 5;
    r.qthErrors = 6;
    r.powerErrors = 7;
    r.classErrors = 8;
    r.sectionErrors = 9;
    r.precErrors = 10;
    r.checkErrors = 11;
    r.totalErrors = 13;
    r.callFills = 2;
    r.nameFills = 12;
    r.numberFills = 14;
    r.qthFills = 15;
    r.powerFills = 16;
    r.classFills = 17;
    r.sectionFills = 18;
    r.precFills = 19;
    r.checkFills = 21;
    r.agains = 1;
    r.bonusNames = 2;
    r.nameMults = 3;
    r.qthMults = 22;
    r.sectionsWorked = 23;
    return r;
}

std::string fullLine(std::uint32_t index, const SessionResult& result, const std::string& report)
{
    // The report path comes last, so a path holding commas does not shift the fields before it.
    return std::to_string(index) + "," + BuildHistoryRecord(result) + "," + report;
}

// This is how distinctFigures' start and end are written: date, hour and minute, then UTC, with
// the seconds dropped.
const char* const kTimes = "2024-03-09 1402 UTC,2024-03-09 1432 UTC";

// --- Layouts -------------------------------------------------------------------------------

struct LayoutCase {
    ContestId contest;
    // The number of comma-separated fields, counting Index and Report File.
    std::size_t fields;
    // Empty when the contest has no column-name line.
    std::optional<std::string> columnNames;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << contestInfo(c.contest).fileTag; }
};

class HistoryLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(HistoryLayout, ColumnNamesAndFieldCountAreThoseOfTheContest)
{
    const auto& c = GetParam();
    // The captions are compared exactly, so each contest's line, spelling included, must stay as
    // listed.
    EXPECT_EQ(historyColumnNames(c.contest), c.columnNames);
    EXPECT_EQ(historyFieldCount(c.contest), c.fields);
    const Lines names = historyFieldNames(c.contest);
    ASSERT_EQ(names.size(), c.fields);
    // Every contest shares these first eight names and ends with the report path.
    EXPECT_EQ((Lines{names.begin(), names.begin() + 8}),
              (Lines{"Index", "Player", "Contest", "Start", "End", "Duration", "TotalQs", "CorrectQs"}));
    EXPECT_EQ(names.back(), "Report File");
}

// Contest-specific columns sit between CorrectQs and Avg Caller Speed. ARRL DX has no multiplier
// column and only Power beside Call, giving 23 fields. Sweepstakes adds Sections Worked and four
// more error and fill kinds, giving 30.
INSTANTIATE_TEST_SUITE_P(
    Contests, HistoryLayout,
    ::testing::Values(
        LayoutCase{ContestId::Cwt, 26,
                   "Index,Player,Contest,Start,End,Duration,TotalQs,CorrectQs,"
                   "Error-Free Rate,NameMults,Score,Fill-Free Qs,Fill-Free Rate,"
                   "Call Errors,Name Errors,Number Errors,Total Errors,Errors/Q,"
                   "Call Fills,Name Fills,Number Fills,Agains,Total Fills,"
                   "Fills/Q,Avg Caller Speed,Report File"},
        LayoutCase{ContestId::CwOpen, 26,
                   "Index,Player,Contest,Start,End,Duration,TotalQs,CorrectQs,"
                   "Error-Free Rate,NameMults,Score,Fill-Free Qs,Fill-Free Rate,"
                   "Call Errors,Name Errors,Number Errors,Total Errors,Errors/Q,"
                   "Call Fills,Name Fills,Nmber Fills,Agains,Total Fills,"
                   "Fills/Q,Avg Caller Speed,Report File"},
        LayoutCase{ContestId::ArrlDx, 23,
                   "Index,Player,Contest,Start,End,Duration,TotalQs,CorrectQs,"
                   "Error-Free Rate,Score,Fill-Free Qs,Fill-Free Rate,"
                   "Call Errors,Power Errors,Total Errors,Errors/Q,"
                   "Call Fills,Power Fills,Agains,Total Fills,"
                   "Fills/Q,Avg Caller Speed,Report File"},
        LayoutCase{ContestId::ArrlFd, 25,
                   "Index,Player,Contest,Start,End,Duration,TotalQs,CorrectQs,"
                   "Error-Free Rate,Score,Fill-Free Qs,Fill-Free Rate,"
                   "Call Errors,Class Errors,Section Errors,Total Errors,Errors/Q,"
                   "Call Fills,Class Fills,Section Fills,Agains,Total Fills,"
                   "Fills/Q,Avg Caller Speed,Report File"},
        LayoutCase{ContestId::ArrlSs, 30,
                   "Index,Player,Contest,Start,End,Duration,TotalQs,CorrectQs,"
                   "Error-Free Rate,Sections Worked,Score,Fill-Free Qs,Fill-Free Rate,"
                   "Call Errors,Number Errors,Prec Errors,Check Errors,"
                   "Section Errors,Total Errors,Errors/Q,"
                   "Call Fills,Number Fills,Prec Fills,Check Fills,Section Fills,"
                   "Agains,Total Fills,Fills/Q,Avg Caller Speed,Report File"},
        LayoutCase{ContestId::Naqp, 26,
                   "Index,Player,Contest,Start,End,Duration,TotalQs,CorrectQs,"
                   "Error-Free Rate,QTH Mults,Score,Fill-Free Qs,Fill-Free Rate,"
                   "Call Errors,Name Errors,QTH Errors,Total Errors,Errors/Q,"
                   "Call Fills,Name Fills,QTH Fills,Agains,Total Fills,Fills/Q,"
                   "Avg Caller Speed,Report File"},
        LayoutCase{ContestId::Bwqp, 26,
                   "Index,Player,Contest,Start,End,Duration,TotalQs,CorrectQs,"
                   "Error-Free Rate,Bonus Names,Score,Fill-Free Qs,Fill-Free Rate,"
                   "Call Errors,Name Errors,Number Errors,Total Errors,Errors/Q,"
                   "Call Fills,Name Fills,Number Fills,Agains,Total Fills,Fills/Q,"
                   "Avg Caller Speed,Report File"},
        LayoutCase{ContestId::Wpx, 23, std::nullopt}));

TEST(HistoryLayoutWpx, NamesItsFieldsThoughItHasNoColumnLine)
{
    // WPX has no column-name line, yet it still has 23 names. They follow the ARRL DX layout with
    // Number in place of Power.
    EXPECT_EQ(historyFieldNames(ContestId::Wpx),
              (Lines{"Index", "Player", "Contest", "Start", "End", "Duration", "TotalQs", "CorrectQs",
                     "Error-Free Rate", "Score", "Fill-Free Qs", "Fill-Free Rate", "Call Errors", "Number Errors",
                     "Total Errors", "Errors/Q", "Call Fills", "Number Fills", "Agains", "Total Fills", "Fills/Q",
                     "Avg Caller Speed", "Report File"}));
}

// --- Building a record ---------------------------------------------------------------------

struct RecordCase {
    ContestId contest;
    std::string record;  // Player to Avg Caller Speed
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << contestInfo(c.contest).fileTag; }
};

class RecordBuilding : public ::testing::TestWithParam<RecordCase> {};

// Errors/Q is 13 / 40 = 0.325, written 0.33: halves round away from zero.
TEST_P(RecordBuilding, PutsEveryFigureInItsColumn)
{
    const auto& c = GetParam();
    const SessionResult result = distinctFigures(c.contest);
    // The expected text is the player, the contest's canonical name, both times, and then the
    // contest's own figures.
    EXPECT_EQ(BuildHistoryRecord(result), "K1ABC," + contestInfo(c.contest).canonicalName + "," + kTimes + "," + c.record);
}

TEST_P(RecordBuilding, ReadsBackAsARecordOfTheContest)
{
    const auto& c = GetParam();
    const std::string line = fullLine(9, distinctFigures(c.contest), "/home/op/Logs/K1ABC-2024-03-09-1402.log");
    // Commas plus one must equal the field count, so no written figure may contain a comma. The
    // report path here has none.
    EXPECT_EQ(static_cast<std::size_t>(std::count(line.begin(), line.end(), ',')) + 1, historyFieldCount(c.contest));
    withHistoryRecordType(c.contest, [&](auto type) {
        using R = typename decltype(type)::type;
        const auto record = R::fromLine(line);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->index, 9u);
        EXPECT_EQ(record->player, "K1ABC");
        EXPECT_EQ(record->contest, contestInfo(c.contest).canonicalName);
        // The start is read back without the 41.5 seconds it was built with.
        EXPECT_EQ(record->start, (CivilTime{2024, 3, 9, 14, 2, 0, 0}));
        EXPECT_EQ(record->end, (CivilTime{2024, 3, 9, 14, 32, 0, 0}));
        EXPECT_EQ(record->duration, 30);
        EXPECT_EQ(record->totalErrors, 13);
        // Errors/Q is read from its two-decimal text, so 0.325 comes back as 0.33.
        EXPECT_FLOAT_EQ(record->errorsPerQ, 0.33f);
        EXPECT_FLOAT_EQ(record->avgCallerSpeed, 27.0f);
        EXPECT_EQ(record->reportFile, "/home/op/Logs/K1ABC-2024-03-09-1402.log");
        // A shorter line never reads as the longest record.
        EXPECT_EQ(TSSHistory::fromLine(line).has_value(), c.contest == ContestId::ArrlSs);
    });
}

// CWT traced: duration 30, 40 logged, 20 correct, rate 40, nameMults 3, score 60 = 20 × 3. Then
// fill-free 25 and 50, errors 3, 4 and 5, and Total Errors 13 as the result holds it, then 0.33.
// Next come fills 2, 12 and 14, agains 1, and Total Fills 29 = 2 + 12 + 14 + 1, then 29 / 40 =
// 0.725, written 0.73. Only the contest's own fill kinds count, so Sweepstakes totals 2 + 14 + 19
// + 21 + 18 + 1 = 75 and writes 1.88.
INSTANTIATE_TEST_SUITE_P(
    Contests, RecordBuilding,
    ::testing::Values(
        RecordCase{ContestId::Cwt, "30,40,20,40,3,60,25,50,3,4,5,13,0.33,2,12,14,1,29,0.73,27.00"},
        RecordCase{ContestId::CwOpen, "30,40,20,40,3,1800,25,50,3,4,5,13,0.33,2,12,14,1,29,0.73,27.00"},
        RecordCase{ContestId::ArrlDx, "30,40,20,40,60,25,50,3,7,13,0.33,2,16,1,19,0.48,27.00"},
        RecordCase{ContestId::ArrlFd, "30,40,20,40,20,25,50,3,8,9,13,0.33,2,17,18,1,38,0.95,27.00"},
        RecordCase{ContestId::ArrlSs, "30,40,20,40,23,460,25,50,3,5,10,11,9,13,0.33,2,14,19,21,18,1,75,1.88,27.00"},
        RecordCase{ContestId::Naqp, "30,40,20,40,22,440,25,50,3,4,6,13,0.33,2,12,15,1,30,0.75,27.00"},
        RecordCase{ContestId::Bwqp, "30,40,20,40,2,60,25,50,3,4,5,13,0.33,2,12,14,1,29,0.73,27.00"},
        RecordCase{ContestId::Wpx, "30,40,20,40,60,25,50,3,5,13,0.33,2,14,1,17,0.43,27.00"}));

TEST(HistoryRecordText, ReproducesTheCwtExampleLine)
{
    // Score 105 = 35 correct × 3 name mults. Total Fills 6 = 3 + 2 + 1 + 0. Errors/Q 7 / 42 is
    // written 0.17 and Fills/Q 6 / 42 is written 0.14.
    EXPECT_EQ(fullLine(5, cwtExample(), "/home/op/Tarvex/Logs/CWTLogs/N0CALL-2024-03-09-1402.log"),
              "5,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC,30,42,35,70,3,105,30,60,4,2,1,7,0.17,"
              "3,2,1,0,6,0.14,27.00,/home/op/Tarvex/Logs/CWTLogs/N0CALL-2024-03-09-1402.log");
}

struct ScoreCase {
    ContestId contest;
    int correctQs;
    int correctCalls;
    int multiplier;  // NameMults, QTH Mults, Sections Worked or Bonus Names, as the contest counts
    int expected;
    friend void PrintTo(const ScoreCase& c, std::ostream* os)
    {
        *os << contestInfo(c.contest).fileTag << " " << c.correctQs << " x " << c.multiplier;
    }
};

class Scoring : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(Scoring, WorksOutTheScoreOfTheContest)
{
    const auto& c = GetParam();
    SessionResult result;
    result.contest = c.contest;
    result.player = "N0CALL";
    result.totalQs = 15;
    result.correctQs = c.correctQs;
    result.correctCalls = c.correctCalls;
    // Only the contest's own multiplier may count; the others hold a value that would show.
    result.nameMults = result.qthMults = result.sectionsWorked = result.bonusNames = 97;
    switch (c.contest) {
    case ContestId::Cwt:
    case ContestId::CwOpen: result.nameMults = c.multiplier; break;
    case ContestId::Bwqp: result.bonusNames = c.multiplier; break;
    case ContestId::Naqp: result.qthMults = c.multiplier; break;
    case ContestId::ArrlSs: result.sectionsWorked = c.multiplier; break;
    default: break;
    }
    withHistoryRecordType(c.contest, [&](auto type) {
        using R = typename decltype(type)::type;
        const auto record = R::fromLine(fullLine(1, result, "x.log"));
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->score, c.expected);
    });
}

// From 10 correct QSOs: CWT multiplies by the 3 name mults to get 30. CW Open also multiplies by
// the 12 correct calls, giving 240 = 10 × 12 × 2. ARRL DX and WPX score 3 per QSO and Field Day 1.
// Sweepstakes and NAQP use sections and QTH mults, giving 70 and 50. BWQP gives 30 with 2 bonus
// names.
INSTANTIATE_TEST_SUITE_P(Contests, Scoring,
                         ::testing::Values(ScoreCase{ContestId::Cwt, 10, 12, 3, 30},
                                           ScoreCase{ContestId::CwOpen, 10, 12, 2, 240},
                                           ScoreCase{ContestId::ArrlDx, 10, 12, 0, 30},
                                           ScoreCase{ContestId::ArrlFd, 10, 12, 0, 10},
                                           ScoreCase{ContestId::ArrlSs, 10, 12, 7, 70},
                                           ScoreCase{ContestId::Naqp, 10, 12, 5, 50},
                                           ScoreCase{ContestId::Bwqp, 10, 12, 2, 30},
                                           ScoreCase{ContestId::Wpx, 10, 12, 0, 30}));

TEST(HistoryRecordText, WritesRealsWithTwoDecimals)
{
    SessionResult result;
    result.contest = ContestId::Wpx;
    result.player = "N0CALL";
    result.totalQs = 7;
    result.totalErrors = 3;
    result.callFills = 1;
    result.avgCallerSpeed = 27;
    const auto record = TWPXHistory::fromLine(fullLine(1, result, "x.log"));
    ASSERT_TRUE(record.has_value());
    EXPECT_FLOAT_EQ(record->errorsPerQ, 0.43f);
    const std::string text = BuildHistoryRecord(result);
    // Total Errors 3 over 7 QSOs is written 0.43. The one call fill gives Total Fills 1 and 1 / 7
    // = 0.14, and the speed is 27.00.
    EXPECT_NE(text.find(",3,0.43,1,0,0,1,0.14,27.00"), std::string::npos) << text;

    EXPECT_EQ(formatHistoryReal(1.5), "1.50");
    EXPECT_EQ(formatHistoryReal(0), "0.00");
    // A tiny negative value is written without a minus sign.
    EXPECT_EQ(formatHistoryReal(-0.001), "0.00");
    // 123.456 rounds to 123.46.
    EXPECT_EQ(formatHistoryReal(123.456), "123.46");
}

TEST(HistoryRecordText, DividesByNothingWhenNoQsoWasLogged)
{
    SessionResult result;
    result.contest = ContestId::Cwt;
    result.player = "N0CALL";
    result.totalQs = 0;
    result.totalErrors = 0;
    result.callFills = 2;  // fills asked of callers that were never logged
    result.agains = 1;
    const auto record = TCWTHistory::fromLine(fullLine(1, result, "x.log"));
    ASSERT_TRUE(record.has_value());
    // Total Fills 3 is the 2 call fills plus the 1 again, even though no QSO was logged.
    EXPECT_EQ(record->totalFills, 3);
    EXPECT_EQ(record->errorsPerQ, 0.0f);
    EXPECT_EQ(record->fillsPerQ, 0.0f);
    // With 0 logged QSOs, both Errors/Q and Fills/Q are written 0.00 instead of being divided by
    // zero.
    EXPECT_NE(BuildHistoryRecord(result).find(",0,0.00,2,0,0,1,3,0.00,0.00"), std::string::npos)
        << BuildHistoryRecord(result);
}

// A locale whose decimal point is a comma, as many operators' desktops have.
struct CommaDecimal : std::numpunct<char> {
    // With a comma as the point, a dot grouping thousands in groups of three, 1234 would print as
    // 1.234,00 if formatting followed the global locale.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(HistoryRecordText, UsesAPointWhateverTheLocale)
{
    // std::locale::global returns the locale it replaces. That locale is restored before any
    // ASSERT, because an ASSERT that fails returns early and would skip the restore.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    SessionResult result = cwtExample();
    // A speed of 1234 is big enough that a thousands separator would show if one were used.
    result.avgCallerSpeed = 1234;
    const std::string line = fullLine(5, result, "x.log");
    const auto record = TCWTHistory::fromLine(line);
    std::locale::global(previous);

    // Points and no grouping must appear both in the written line and when reading it back.
    EXPECT_NE(line.find(",7,0.17,3,2,1,0,6,0.14,1234.00,x.log"), std::string::npos) << line;
    ASSERT_TRUE(record.has_value());
    EXPECT_FLOAT_EQ(record->fillsPerQ, 0.14f);
}

TEST(HistoryRecordText, KeepsTheLineWholeWhateverTheOperatorTyped)
{
    SessionResult result = cwtExample();
    result.player = "N0,CALL\r\n";
    // The comma inside the player becomes "?" and the trailing CR LF disappear, so the player
    // stays one field of one line.
    EXPECT_EQ(BuildHistoryRecord(result).substr(0, 8), "N0?CALL,");
    result.player = "   ";  // a warm-up run reads no player
    // A player that is only blanks is written as "?".
    EXPECT_EQ(BuildHistoryRecord(result).substr(0, 2), "?,");
    // With true, commas in the text stay and only the line break becomes "?", which suits the
    // report path in the last field.
    EXPECT_EQ(lineSafeText("/logs/a,b\nc.log", true), "/logs/a,b?c.log");
}

// --- Reading lines -------------------------------------------------------------------------

struct DamagedCase {
    std::string name;
    std::string line;
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedLine : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedLine, IsNotARecord)
{
    // Each case below must be rejected as a CWT record.
    EXPECT_FALSE(TCWTHistory::fromLine(GetParam().line).has_value());
}

// These are the CWT example's fields after End, plus a path. substr(3) drops ",30" so that a case
// can put its own duration in front.
const std::string kGoodTail = ",30,42,35,70,3,105,30,60,4,2,1,7,0.17,3,2,1,0,6,0.14,27.00,/logs/a.log";

// OneFieldShort ends at the speed with no report field at all. IndexBeyond32Bits is 2^32, one more
// than the largest 32-bit index. Each date case breaks one part of "YYYY-MM-DD HHMM UTC": the
// calendar, the minute range, or the four time digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedLine,
    ::testing::Values(
        DamagedCase{"Empty", ""},
        DamagedCase{"ColumnNames", *historyColumnNames(ContestId::Cwt)},
        DamagedCase{"TooFewFields", "5,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC,30,42"},
        DamagedCase{"OneFieldShort",
                    "5,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC,30,42,35,70,3,105,30,60,4,2,1,7,"
                    "0.17,3,2,1,0,6,0.14,27.00"},
        DamagedCase{"IndexNotANumber", "five,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC" + kGoodTail},
        DamagedCase{"NegativeIndex", "-5,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC" + kGoodTail},
        DamagedCase{"IndexBeyond32Bits",
                    "4294967296,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC" + kGoodTail},
        DamagedCase{"DurationWithLetters", "5,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC,30m" +
                                               kGoodTail.substr(3)},
        DamagedCase{"EmptyNumber", "5,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC," + kGoodTail.substr(3)},
        DamagedCase{"RealWithLetters",
                    "5,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC,30,42,35,70,3,105,30,60,4,2,1,7,"
                    "0.17x,3,2,1,0,6,0.14,27.00,/logs/a.log"},
        DamagedCase{"RealNotANumber",
                    "5,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC,30,42,35,70,3,105,30,60,4,2,1,7,"
                    "nan,3,2,1,0,6,0.14,27.00,/logs/a.log"},
        DamagedCase{"DateWithoutTime", "5,N0CALL,CWOps CWT,2024-03-09,2024-03-09 1432 UTC" + kGoodTail},
        DamagedCase{"MonthThirteen", "5,N0CALL,CWOps CWT,2024-13-09 1402 UTC,2024-03-09 1432 UTC" + kGoodTail},
        DamagedCase{"February30", "5,N0CALL,CWOps CWT,2024-02-30 1402 UTC,2024-03-09 1432 UTC" + kGoodTail},
        DamagedCase{"Minute60", "5,N0CALL,CWOps CWT,2024-03-09 1460 UTC,2024-03-09 1432 UTC" + kGoodTail},
        DamagedCase{"ShortTime", "5,N0CALL,CWOps CWT,2024-03-09 142 UTC,2024-03-09 1432 UTC" + kGoodTail}));

TEST(HistoryRecordReading, ReadsStartAndEndBackInUtc)
{
    const auto record = TCWTHistory::fromLine(fullLine(5, cwtExample(), "/logs/a.log"));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->start, (CivilTime{2024, 3, 9, 14, 2, 0, 0}));
    // The record keeps the start as UTC civil time, so formatting it gives back the written date,
    // hour and minute.
    EXPECT_EQ(formatDateHourMinute(record->start), "2024-03-09 1402");
    EXPECT_EQ(record->duration, 30);
    EXPECT_EQ(record->nameMults, 3);
    // The score is read from its column, 105 in the CWT example.
    EXPECT_EQ(record->score, 105);
    EXPECT_EQ(record->numberFills, 1);
}

// A path may hold commas: the fields before it are read by position and the path is the rest
// of the line.
TEST(HistoryRecordReading, TakesTheRestOfTheLineAsTheReportPath)
{
    const auto record = TCWTHistory::fromLine(fullLine(5, cwtExample(), "/home/op/Logs, old/a,b.log"));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->reportFile, "/home/op/Logs, old/a,b.log");
    EXPECT_FLOAT_EQ(record->avgCallerSpeed, 27.0f);

    // An empty report path still gives a record, with an empty path.
    const auto empty = TCWTHistory::fromLine(fullLine(6, cwtExample(), ""));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->reportFile, "");
}

TEST(HistoryRecordReading, ToleratesBlanksAroundNumbersAndAnEmptyPlayer)
{
    // Blanks around numbers and times, an empty player, an end without " UTC", and a speed written
    // as "27" are all accepted.
    const auto record = TCWTHistory::fromLine(
        " 5,,CWOps CWT,2024-03-09 1402 UTC , 2024-03-09 1432,30 ,42,35,70,3,105,30,60,4,2,1,7,0.17,3,2,1,0,6,0.14,"
        " 27,/logs/a.log");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->index, 5u);
    EXPECT_EQ(record->player, "");
    EXPECT_EQ(record->end, (CivilTime{2024, 3, 9, 14, 32, 0, 0}));
    EXPECT_FLOAT_EQ(record->avgCallerSpeed, 27.0f);
}

// --- Loading a file ------------------------------------------------------------------------

TEST(HistoryLoading, ReadsADamagedFileWithoutLosingTheGoodRecords)
{
    TempDir dir;
    const auto file = dir / "CWT_Scores_v0.txt";
    const std::string good1 = fullLine(1, cwtExample(), "/logs/one.log");
    const std::string good2 = fullLine(2, cwtExample(), "/logs/two,with comma.log");
    const std::string good3 = fullLine(3, cwtExample(), "/logs/three.log");
    // The file mixes a UTF-8 byte order mark, CRLF, LF and CR line ends, blank lines, the
    // column-name line and damaged records among three good ones.
    writeRaw(file, "\xEF\xBB\xBF\r\n" + good1 + "\r\n   \r\n\r\n" + *historyColumnNames(ContestId::Cwt) +
                       "\r\n2,N0CALL,CWOps CWT\n" + good2 +
                       "\nX,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC" + kGoodTail +
                       "\r3,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC,30,42,35,70,3,105,30,60,4,2,"
                       "1,7,zero,3,2,1,0,6,0.14,27.00,/logs/x.log\r\n\t\r\n" +
                       good3 + "\r\n,,,,\r\n\x01\x02garbage\xff");
    TTypedList<TCWTHistory> records;
    records.emplace();  // loading replaces what the list held
    const HistoryLoad load = loadHistoryRecords(file, records);
    EXPECT_TRUE(load.fileRead);
    // Of the lines that are not good, 6 count as skipped: the column names, the cut-off line, the
    // "X" index, the "zero" real, the line of commas and the garbage. The blank and
    // whitespace-only lines are not counted.
    EXPECT_EQ(load.loaded, 3u);
    EXPECT_EQ(load.skipped, 6u);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].reportFile, "/logs/one.log");
    EXPECT_EQ(records[1].index, 2u);
    // The path holding a comma survives because the path is read as the rest of the line.
    EXPECT_EQ(records[1].reportFile, "/logs/two,with comma.log");
    EXPECT_EQ(records[2].reportFile, "/logs/three.log");
}

TEST(HistoryLoading, AMissingFileLoadsNothing)
{
    TempDir dir;
    TTypedList<TSSHistory> records;
    records.emplace();
    const HistoryLoad load = loadHistoryRecords(dir / "ARRLSS_Scores_v0.txt", records);
    // A missing file reports that nothing was read and still empties the list.
    EXPECT_FALSE(load.fileRead);
    EXPECT_TRUE(records.empty());
}

// --- Detail text ---------------------------------------------------------------------------

TEST(HistoryDetail, ListsEveryItemOfASweepstakesRecord)
{
    SessionResult result = distinctFigures(ContestId::ArrlSs);
    const auto record = TSSHistory::fromLine(fullLine(7, result, "/logs/K1ABC-2024-03-09-1402.log"));
    ASSERT_TRUE(record.has_value());
    // Labels are padded to a fixed width, and fills are called Repeats. A line holding one blank
    // separates the groups. Total Repeats 75 and 1.88 are worked out as in the record-building
    // cases.
    EXPECT_EQ(DetailText(*record), (Lines{
                                       "Index:           7",
                                       "Player:          K1ABC",
                                       "Contest:         ARRL Sweepstakes",
                                       "Start:           2024-03-09 1402",
                                       "End:             2024-03-09 1432",
                                       "Duration(mins):  30",
                                       "AvgCallerSpeed:  27.00",
                                       "Logged QSOs:     40",
                                       "Error-free QSOs: 20",
                                       "Error-free Rate: 40",
                                       "Sections:        23",
                                       "Score:           460",
                                       "Fill-free QSOs:  25",
                                       "Fill-free Rate:  50",
                                       " ",
                                       "Call Errors:     3",
                                       "Number Errors:   5",
                                       "Prec Errors:     10",
                                       "Check Errors:    11",
                                       "Section Errors:  9",
                                       "Total Errors:    13",
                                       "Errors Per QSO:  0.33",
                                       " ",
                                       "Call Repeats:    2",
                                       "Number Repeats:  14",
                                       "Prec Repeats:    19",
                                       "Check Repeats:   21",
                                       "Section Repeats: 18",
                                       "Agains:          1",
                                       "Total Repeats:   75",
                                       "Repeats Per QSO: 1.88",
                                       " ",
                                       "Log Report File: /logs/K1ABC-2024-03-09-1402.log",
                                   }));
}

struct DetailCase {
    ContestId contest;
    std::string multiplierLine;  // empty: the contest has none
    Lines errorLines;            // from "Call Errors:" to "Total Errors:", both excluded
    Lines repeatLines;           // from "Call Repeats:" to "Agains:", both excluded
    friend void PrintTo(const DetailCase& c, std::ostream* os) { *os << contestInfo(c.contest).fileTag; }
};

// Returns the lines strictly between the first line that starts with `first` and the next line
// that starts with `last`. If a `last` line comes first, the result is empty. rfind(x, 0) == 0
// tests whether a line starts with x.
Lines linesBetween(const Lines& lines, const std::string& first, const std::string& last)
{
    Lines between;
    bool inside = false;
    for (const auto& line : lines) {
        if (line.rfind(last, 0) == 0)
            break;
        if (inside)
            between.push_back(line);
        if (line.rfind(first, 0) == 0)
            inside = true;
    }
    return between;
}

class HistoryDetailPerContest : public ::testing::TestWithParam<DetailCase> {};

TEST_P(HistoryDetailPerContest, ShowsTheContestsOwnLines)
{
    const auto& c = GetParam();
    withHistoryRecordType(c.contest, [&](auto type) {
        using R = typename decltype(type)::type;
        const auto record = R::fromLine(fullLine(7, distinctFigures(c.contest), "/logs/a.log"));
        ASSERT_TRUE(record.has_value());
        const Lines detail = DetailText(*record);
        EXPECT_EQ(linesBetween(detail, "Call Errors:", "Total Errors:"), c.errorLines);
        EXPECT_EQ(linesBetween(detail, "Call Repeats:", "Agains:"), c.repeatLines);
        const Lines beforeScore = linesBetween(detail, "Error-free Rate:", "Score:");
        // The only line allowed between the rate and the score is the contest's multiplier line,
        // if it has one.
        EXPECT_EQ(beforeScore, c.multiplierLine.empty() ? Lines{} : Lines{c.multiplierLine});
        // Sweepstakes shows 33 lines: 24 fixed ones plus 1 multiplier, 4 error and 4 repeat lines.
        // Every contest must have the same 24 fixed lines.
        EXPECT_EQ(detail.size(), 24 + beforeScore.size() + c.errorLines.size() + c.repeatLines.size());
        EXPECT_EQ(detail.back(), "Log Report File: /logs/a.log");
    });
}

// CWT and CW Open label their name mults "Bonus Mults" (3), and BWQP shows its bonus names under
// the same label (2). ARRL DX, Field Day and WPX show no multiplier line.
INSTANTIATE_TEST_SUITE_P(
    Contests, HistoryDetailPerContest,
    ::testing::Values(
        DetailCase{ContestId::Cwt, "Bonus Mults:     3", {"Name Errors:     4", "Number Errors:   5"},
                   {"Name Repeats:    12", "Number Repeats:  14"}},
        DetailCase{ContestId::CwOpen, "Bonus Mults:     3", {"Name Errors:     4", "Number Errors:   5"},
                   {"Name Repeats:    12", "Number Repeats:  14"}},
        DetailCase{ContestId::Bwqp, "Bonus Mults:     2", {"Name Errors:     4", "Number Errors:   5"},
                   {"Name Repeats:    12", "Number Repeats:  14"}},
        DetailCase{ContestId::Naqp, "QTH Mults:       22", {"Name Errors:     4", "QTH Errors:      6"},
                   {"Name Repeats:    12", "QTH Repeats:     15"}},
        DetailCase{ContestId::ArrlDx, "", {"Power Errors:    7"}, {"Power Repeats:   16"}},
        DetailCase{ContestId::ArrlFd, "", {"Class Errors:    8", "Section Errors:  9"},
                   {"Class Repeats:   17", "Section Repeats: 18"}},
        DetailCase{ContestId::ArrlSs, "Sections:        23",
                   {"Number Errors:   5", "Prec Errors:     10", "Check Errors:    11", "Section Errors:  9"},
                   {"Number Repeats:  14", "Prec Repeats:    19", "Check Repeats:   21", "Section Repeats: 18"}},
        // The WPX number labels are one blank wider than the others.
        DetailCase{ContestId::Wpx, "", {"Number Errors:    5"}, {"Number Repeats:   14"}}));

}  // namespace
}  // namespace tarvex
