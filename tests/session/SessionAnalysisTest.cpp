/*
 * Tests the end-of-session analysis. summaryText turns a list of callers into summary lines and
 * fills a SessionResult, and analyseSession writes the scored, error and bonus logs. The tests
 * build callers with makeCaller, mark them responded, log entries and add fills, then read the
 * lines and counters back. Rates are per hour over AnalysisInputs::durationMinutes, and only
 * logged callers count as attempted QSOs. A full run through SessionFixture drives the engine by
 * keys and checks the three logs and the result together.
 */
#include <gtest/gtest.h>

#include "SessionFixture.h"
#include "session/SessionAnalysis.h"

namespace tarvex {
namespace {

using Lines = std::vector<std::string>;
// Every caller here is started and logged at this time, which prints as "2024-03-09 1402" in the
// lines.
const CivilTime kTime{2024, 3, 9, 14, 2, 0, 0};

LogEntries entries(const std::string& call, const std::string& number)
{
    LogEntries e;
    e.call = call;
    e.number = number;
    return e;
}

Lines section(const Lines& log, const std::string& first, std::size_t count)
{
    // Finds the first line equal to first and returns up to count lines starting there, clipped at
    // the end of the log. If the line is absent, the test fails and an empty list is returned.
    const auto at = std::find(log.begin(), log.end(), first);
    EXPECT_NE(at, log.end()) << first;
    if (at == log.end())
        return {};
    return Lines(at, at + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, log.end() - at)));
}

// Twelve WPX QSOs in ten minutes: 9 fully correct, 7 fill-free.
TEST(Summary, TheTenMinuteTwelveQsoExample)
{
    TTypedList<TCaller> callers;
    for (int i = 0; i < 12; ++i) {
        auto& caller = callers.add(makeCaller(ContestId::Wpx, "<D,K" + std::to_string(i) + "AA,5NN,100, , ,600,30,128,>"));
        caller.markResponded(kTime);
        // Callers 0 to 8 log the true number 100 and are error-free; callers 9 to 11 log 101.
        caller.log(entries(caller.call(), i < 9 ? "100" : "101"), kTime);
        // Callers 7 to 11 get a call fill, which leaves callers 0 to 6, seven QSOs, fill-free.
        if (i >= 7)
            caller.addFill(Fill::Call);
    }
    callers[11].addFill(Fill::Agains);
    // Caller 11 ends with three fills: call, agains and number.
    callers[11].addFill(Fill::Number);
    AnalysisInputs in;
    in.contest = ContestId::Wpx;
    in.durationMinutes = 10;
    SessionResult result;
    const Lines summary = summaryText(in, callers, result);
    // 12 QSOs in 10 minutes give 12 * 60 / 10 = 72 per hour.
    EXPECT_EQ(summary[0], "  Number of attempted QSOs:12 for an hourly rate of:  72");
    // 9 error-free QSOs are 75% of 12, and 9 * 60 / 10 = 54 per hour.
    EXPECT_EQ(summary[1], "  Number of error-free QSOs:9 (75%) for an hourly error-free rate of 54");
    // 7 of 12 is 58.3%, shown as 58.
    EXPECT_EQ(summary[2], "  Number of fill-free QSOs:7(58%)");
    // Seven fills: five calls, one number and one agains. Agains are counted apart from the six
    // function-key requests.
    EXPECT_EQ(summary[3], "  Fill requests: 7 [6 FKey requests 1 F6 agains]");
    EXPECT_EQ(summary[4], "  Fill requests were required on the following QSOs:");
    EXPECT_EQ(summary[5], "    Call,Speed,Pitch,Volume,Fills");
    // Fill lines start at index 6 with K7AA and end at index 10 with K11AA; the volume column
    // shows 50 for pool level 128.
    EXPECT_EQ(summary[6], "    K7AA,30,600,50,1");
    EXPECT_EQ(summary[10], "    K11AA,30,600,50,3");
    EXPECT_EQ(summary[11], " ");
    EXPECT_EQ(summary[12], "  Average speed on attempted QSOs:30");
    EXPECT_EQ(summary[15], "  Average volume on attempted QSOs:50%");
    EXPECT_EQ(result.totalQs, 12);
    EXPECT_EQ(result.correctQs, 9);
    EXPECT_EQ(result.errorFreeRate, 54);
    EXPECT_EQ(result.fillFreeQs, 7);
    // The fill-free rate is per hour too: 7 * 60 / 10 = 42.
    EXPECT_EQ(result.fillFreeRate, 42);
    EXPECT_DOUBLE_EQ(result.avgCallerSpeed, 30);
}

TEST(Summary, NothingLoggedGivesZerosAndNoFillBlock)
{
    TTypedList<TCaller> callers;
    auto& unlogged = callers.add(makeCaller(ContestId::Cwt, "<D,K1AA,BOB,1, , ,600,30,128,>"));
    unlogged.markResponded(kTime);
    // The fill sits on a caller that is never logged, so it counts nowhere in the summary.
    unlogged.addFill(Fill::Call);
    AnalysisInputs in;
    in.durationMinutes = 0;  // an edited configuration: rates are 0, never a division by zero
    SessionResult result;
    const Lines summary = summaryText(in, callers, result);
    EXPECT_EQ(summary[0], "  Number of attempted QSOs:0 for an hourly rate of:  0");
    EXPECT_EQ(summary[1], "  Number of error-free QSOs:0 (0%) for an hourly error-free rate of 0");
    EXPECT_EQ(summary[2], "  Number of fill-free QSOs:0(0%)");
    EXPECT_EQ(summary[3], "  Fill requests: 0 [0 FKey requests 0 F6 agains]");
    EXPECT_EQ(summary[4], " ") << "no fill block without fills on logged QSOs";
}

TEST(Summary, FortyFiveMinutesWithThirtyQsosIsARateOfForty)
{
    TTypedList<TCaller> callers;
    // These callers are logged with the wrong call "X" and never marked responded, yet all thirty
    // count as attempted: 30 * 60 / 45 = 40.
    for (int i = 0; i < 30; ++i)
        callers.add(makeCaller(ContestId::Wpx, "<D,K" + std::to_string(i) + "AA,5NN,1, , ,600,30,128,>"))
            .log(entries("X", "1"), kTime);
    AnalysisInputs in;
    in.durationMinutes = 45;
    SessionResult result;
    EXPECT_EQ(summaryText(in, callers, result)[0], "  Number of attempted QSOs:30 for an hourly rate of:  40");
}

struct LineCase {
    ContestId contest;
    const char* poolLine;
    LogEntries logged;
    const char* line;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << contestInfo(c.contest).shortName; }
};

LogEntries make(std::initializer_list<std::pair<std::string LogEntries::*, const char*>> values)
{
    LogEntries e;
    for (const auto& [member, value] : values)
        e.*member = value;
    return e;
}

class ScoredLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ScoredLine, HasItsColumnsMarksAndLength)
{
    const LineCase& c = GetParam();
    auto caller = makeCaller(c.contest, c.poolLine);
    caller->markResponded(kTime);
    caller->log(c.logged, kTime);
    // Every case gets one call fill and two agains, which appear as 1 and 2 in the last two
    // columns.
    caller->addFill(Fill::Call);
    caller->addFill(Fill::Agains);
    caller->addFill(Fill::Agains);
    EXPECT_EQ(caller->scoredLine(), c.line);
    // Expected line lengths, indexed by the contest's stored number.
    const std::size_t lengths[] = {130, 102, 130, 127, 108, 132, 130, 102};
    EXPECT_EQ(caller->scoredLine().size(), lengths[toNumber(c.contest)]);
}

using E = LogEntries;
// Logged text is shown in upper case. * marks a wrong call or element, + follows a logged name
// that earned the bonus, and VOL% comes from the pool level (70 shows 27, 127 shows 49).
INSTANTIATE_TEST_SUITE_P(
    Contests, ScoredLine,
    ::testing::Values(
        LineCase{ContestId::Cwt, "<D,K1XYZ,Ann,LA, , ,610,22,70,>",
                 make({{&E::call, "k1xyz"}, {&E::name, "ann"}, {&E::numberOrQth, "la"}, {&E::bonusName, "ANN"}}),
                 "2024-03-09 1402 K1XYZ        ANN            LA      K1XYZ         ANN+          LA           "
                 "22    610    27     1        2       "},
        LineCase{ContestId::ArrlDx, "<D,DL1ABC,5NN,KW, , ,520,28,70,>",
                 make({{&E::call, "DL1ABC"}, {&E::rst, "599"}, {&E::power, "100"}}),
                 "2024-03-09 1402 DL1ABC       5NN   KW     DL1ABC        599  100*   28  520   27     1        2       "},
        LineCase{ContestId::CwOpen, "<D,W1AW,JOE,417, , ,500,30,127,>",
                 make({{&E::call, "W1AX"}, {&E::number, "418"}, {&E::name, "JOE"}}),
                 "2024-03-09 1402 W1AW         JOE            417     W1AX*         JOE           418*         "
                 "30    500    49     1        2       "},
        LineCase{ContestId::Naqp, "<D,VE3XX,SUE,ON, , ,640,25,40,>",
                 make({{&E::call, "VE3XX"}, {&E::name, "SUZ"}, {&E::qth, "ON"}, {&E::bonusName, "SUE"}}),
                 "2024-03-09 1402 VE3XX        SUE            ON     VE3XX         SUZ*         ON          "
                 "25    640    15     1        2       "},
        LineCase{ContestId::ArrlFd, "<D,W0AA,3A,CO, , ,600,24,30,>",
                 make({{&E::call, "W0AA"}, {&E::fdClass, "2A"}, {&E::section, "WY"}}),
                 "2024-03-09 1402 W0AA         3A     CO     W0AA          2A     WY*    24    600    11     1        2       "},
        LineCase{ContestId::ArrlSs, "<D,K5ZZ,312,B,72,NTX,595,36,100,>",
                 make({{&E::call, "K5ZZ"}, {&E::number, "312"}, {&E::precedence, "A"}, {&E::check, "72"},
                       {&E::section, "NTX"}}),
                 "2024-03-09 1402 K5ZZ          312     B   72      NTX  K5ZZ         312    A*  72      NTX   "
                 "36      595    39     1        2       "},
        LineCase{ContestId::Bwqp, "<D,N4BW,579,Pat,1234, ,601,20,6,>",
                 make({{&E::call, "N4BW"}, {&E::number, "1234"}, {&E::name, "pat"}, {&E::bonusName, "PAT"}}),
                 "2024-03-09 1402 N4BW         PAT            1234    N4BW          PAT+          1234         "
                 "20    601    2      1        2       "},
        LineCase{ContestId::Wpx, "<D,JA1ZZ,5NN,0042, , ,599,33,63,>",
                 make({{&E::call, "JA1ZZ"}, {&E::number, "42"}}),
                 "2024-03-09 1402 JA1ZZ         42      JA1ZZ         42           33    599    24     1        2       "}));

TEST(CallerLines, FillAndNotLoggedLines)
{
    TWPXCaller caller("<D,N0CALL,5NN,5, , ,560,28,128,>");
    caller.addFill(Fill::Call);
    // The call fill is counted, but no fill line is written until the caller has been started.
    EXPECT_EQ(caller.fillLine(), "") << "a caller never started has no fill line";
    caller.markResponded(kTime);
    caller.addFill(Fill::Number);
    caller.addFill(Fill::Agains);
    // There are three fills: the call added before the start, plus number and agains. 28, 560 and
    // 50 are speed, pitch and VOL%.
    EXPECT_EQ(caller.fillLine(), "N0CALL,28,560,50,3");
    EXPECT_EQ(caller.notLoggedLine(), "  2024-03-09 1402 UTC N0CALL");
    // An unlogged caller has no scored line, only a not-logged line.
    EXPECT_EQ(caller.scoredLine(), "");
    caller.markResponded(CivilTime{2024, 3, 9, 14, 7, 0, 0});
    EXPECT_EQ(caller.notLoggedLine(), "  2024-03-09 1407 UTC N0CALL") << "a wrapped caller shows its last start";
}

TEST(Analysis, AFinishedSessionFillsTheThreeLogsAndTheResult)
{
    testing::SessionFixture f(ContestId::Naqp);
    // The session lasts one minute, so two QSOs give an hourly rate of 120.
    f.setConfig("SES_DURATION_MINS", "1");
    SessionEngine& engine = f.engine();
    engine.start();
    // Caller 0 (BOB, LA) correct with a pre-filled name; caller 1 (ANN, TX) with a wrong QTH;
    // caller 2 (JOE, CO) started twice and never logged.
    engine.functionKey(1);
    f.typeFields({"K0AA", "BOB"});
    engine.functionKey(2);
    // The clock advance and bonusTick happen between typing and logging K0AA, and that QSO comes
    // out with the BOB+ bonus mark.
    f.clock.advance(std::chrono::seconds(10));
    engine.bonusTick();
    f.typeFields({"K0AA", "BOB", "LA"});
    engine.enterKey();
    f.typeFields({"K1AA", "ANN", "CO"});
    engine.enterKey();
    engine.functionKey(1);
    for (int i = 0; i < 4; ++i)
        engine.functionKey(1);  // callers 3 to 5 and back to 0
    engine.stop();

    // After the heading come the two logged QSOs in order, a blank, and the not-logged block
    // listing K2AA. The summary and pool sections are found further on by search.
    const Lines& scored = engine.logs().scored;
    const auto heading = std::find(scored.begin(), scored.end(), logHeadingOf(ContestId::Naqp));
    ASSERT_NE(heading, scored.end());
    // The 16-character date and time come first, so the true call K0AA starts at column 16.
    EXPECT_EQ(heading[1].substr(16, 5), "K0AA ");
    EXPECT_NE(heading[1].find("BOB+"), std::string::npos);
    EXPECT_NE(heading[2].find("CO*"), std::string::npos);
    EXPECT_EQ(heading[3], " ");
    EXPECT_EQ(heading[4], "The following stations responded to a CQ but were not logged ");
    EXPECT_EQ(heading[5].substr(heading[5].size() - 5), " K2AA");
    EXPECT_EQ(section(scored, "Summary analysis of QSOs:", 2)[1], "  Number of attempted QSOs:2 for an hourly rate of:  120");
    // The scored log ends with the volume range line, 5 - 40 %.
    EXPECT_EQ(scored.back(), "  Volume range: 5 - 40 %");
    EXPECT_EQ(section(scored, "Pool information: ", 2)[1], "  Source file: C:");

    const Lines& errors = engine.logs().errors;
    const auto errorsHeading = std::find(errors.begin(), errors.end(), logHeadingOf(ContestId::Naqp));
    ASSERT_NE(errorsHeading, errors.end());
    // The errors log lists only the QSO with the wrong QTH, followed by a blank.
    EXPECT_NE(errorsHeading[1].find("K1AA"), std::string::npos) << "only the wrong QSO";
    EXPECT_EQ(errorsHeading[2], " ");

    const Lines& bonus = engine.logs().bonus;
    const auto bonusHeading = std::find(bonus.begin(), bonus.end(), logHeadingOf(ContestId::Naqp));
    ASSERT_NE(bonusHeading, bonus.end());
    // The bonus log lists only the BOB+ QSO, then a blank and its pool information block.
    EXPECT_NE(bonusHeading[1].find("BOB+"), std::string::npos);
    EXPECT_EQ(bonusHeading[2], " ");
    EXPECT_EQ(bonusHeading[3], "Pool information: ");

    const SessionResult& r = engine.result();
    // Two QSOs are logged. The wrong QTH counts as one QTH error and one error in all, with a
    // single QTH multiplier.
    EXPECT_EQ(r.totalQs, 2);
    EXPECT_EQ(r.correctQs, 1);
    EXPECT_EQ(r.qthErrors, 1);
    EXPECT_EQ(r.totalErrors, 1);
    EXPECT_EQ(r.qthMults, 1);
    EXPECT_EQ(r.player, "N0CALL");
    EXPECT_EQ(r.durationMinutes, 1);
}

TEST(Analysis, TwoCorrectSweepstakesQsosFromOneSectionCountOneSection)
{
    TTypedList<TCaller> callers;
    struct Qso {
        const char* line;
        const char* number;
        const char* precedence;
        const char* check;
    };
    for (const Qso& qso : {Qso{"<D,K1AA,1,A,72,NTX,600,30,100,>", "1", "A", "72"},
                           Qso{"<D,K2AA,2,B,60,ntx,600,30,100,>", "2", "b", "60"}}) {
        auto& caller = callers.add(makeCaller(ContestId::ArrlSs, qso.line));
        caller.markResponded(kTime);
        LogEntries logged =
            make({{&E::number, qso.number}, {&E::precedence, qso.precedence}, {&E::check, qso.check}, {&E::section, "NTX"}});
        logged.call = caller.call();
        caller.log(logged, kTime);
        ASSERT_TRUE(caller.fullyCorrect());
    }
    AnalysisInputs in;
    in.contest = ContestId::ArrlSs;
    in.durationMinutes = 10;
    SessionLogs logs;
    SessionResult result;
    testing::FakeClock clock;
    analyseSession(in, callers, clock, logs, result);
    // Two correct QSOs from one section, NTX, count as one section worked.
    EXPECT_EQ(result.sectionsWorked, 1);
}

}  // namespace
}  // namespace tarvex
