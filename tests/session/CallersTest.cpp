/*
 * Tests the per-contest caller objects built from pool lines. It covers parsing through makeCaller
 * or the concrete caller classes, the device frame with its pitch made absolute, width limits and
 * broken input, logging against the true data, fill counting and the scored log line. A new caller
 * starts unresponded and unlogged with no fills. log() stores the entries and the time and sets
 * the call and per-element correctness flags that fullyCorrect(), hasBonusName() and the scored
 * line read. Fills may be added before or after logging, and which kinds count or spoil
 * fill-freeness depends on the contest.
 */
#include <gtest/gtest.h>

#include "session/Callers.h"

namespace tarvex {
namespace {

// Every logging test passes this time, and time() must hand it back unchanged.
const CivilTime kLogTime{2024, 5, 1, 18, 30, 0, 0};

struct ConstructionCase {
    ContestId contest;
    const char* poolLine;
    const char* frameAtBase600;  // the device frame with the sidetone at 600 Hz
    // Cases print by contest short name only, so several CWT cases share a label.
    friend void PrintTo(const ConstructionCase& c, std::ostream* os) { *os << contestInfo(c.contest).shortName; }
};

class CallerConstruction : public ::testing::TestWithParam<ConstructionCase> {};

TEST_P(CallerConstruction, ReadsAPoolLineAndGivesItsDeviceFrameWithAnAbsolutePitch)
{
    const auto caller = makeCaller(GetParam().contest, GetParam().poolLine);
    EXPECT_EQ(caller->contest(), GetParam().contest);
    // deviceFrame adds the base to the relative pitch: -37 at base 600 gives 563, and -200 gives
    // 400.
    EXPECT_EQ(caller->deviceFrame(600), GetParam().frameAtBase600);
    EXPECT_FALSE(caller->responded());
    EXPECT_FALSE(caller->logged());
    EXPECT_EQ(caller->totalFills(), 0);
}

TEST_P(CallerConstruction, TheSessionCallerBuiltFromTheFrameIsTheCallerThatIsPlayed)
{
    const std::string frame = GetParam().frameAtBase600;
    const auto sessionCaller = makeCaller(GetParam().contest, frame);
    // A frame that already holds the absolute pitch, read again and rendered with base 0, comes
    // out identical, so the pitch is not offset twice.
    EXPECT_EQ(sessionCaller->deviceFrame(0), frame);
}

// BWQP pool lines carry 579 in the RST slot, but the frame sends 5NN; every other field keeps its
// place.
INSTANTIATE_TEST_SUITE_P(
    Contests, CallerConstruction,
    ::testing::Values(
        ConstructionCase{ContestId::Cwt, "<D,N0CALL,BOB,123, , ,-37,27,76,>", "<D,N0CALL,BOB,123, , ,563,27,76,>"},
        ConstructionCase{ContestId::Cwt, "<D,K1XYZ,ANN,LA, , ,10,22,60,>", "<D,K1XYZ,ANN,LA, , ,610,22,60,>"},
        // A name without content travels as one blank, so the fields after it keep their places.
        ConstructionCase{ContestId::Cwt, "<D,K1XYZ, ,123, , ,10,22,60,>", "<D,K1XYZ, ,123, , ,610,22,60,>"},
        ConstructionCase{ContestId::ArrlDx, "<D,DL1ABC,5NN,KW, , ,20,28,70,>", "<D,DL1ABC,5NN,KW, , ,620,28,70,>"},
        ConstructionCase{ContestId::CwOpen, "<D,W1AW,JOE,417, , ,-200,30,50,>", "<D,W1AW,JOE,417, , ,400,30,50,>"},
        ConstructionCase{ContestId::Naqp, "<D,VE3XX,SUE,ON, , ,0,25,40,>", "<D,VE3XX,SUE,ON, , ,600,25,40,>"},
        ConstructionCase{ContestId::ArrlFd, "<D,W0AA,3A,CO, , ,5,24,30,>", "<D,W0AA,3A,CO, , ,605,24,30,>"},
        ConstructionCase{ContestId::ArrlSs, "<D,K5ZZ,312,B,72,NTX,-5,36,100,>", "<D,K5ZZ,312,B,72,NTX,595,36,100,>"},
        ConstructionCase{ContestId::Bwqp, "<D,N4BW,579,Pat,1234, ,1,20,6,>", "<D,N4BW,5NN,Pat,1234, ,601,20,6,>"},
        ConstructionCase{ContestId::Bwqp, "<D,N4BW,579, ,1234, ,1,20,6,>", "<D,N4BW,5NN, ,1234, ,601,20,6,>"},
        ConstructionCase{ContestId::Wpx, "<D,JA1ZZ,5NN,0042, , ,-1,33,63,>", "<D,JA1ZZ,5NN,0042, , ,599,33,63,>"}));

TEST(CallerConstruction, CwtNonMemberHasItsQthAndNoNumber)
{
    // "LA" is not a number, so the member number reads as 0 and the field is kept as the QTH. The
    // padded name " ANN " comes back trimmed.
    TCWTCaller caller("<D,K1XYZ, ANN ,LA, , ,10,22,60,>");
    EXPECT_EQ(caller.memberNumber(), 0);
    EXPECT_EQ(caller.qth(), "LA");
    EXPECT_EQ(caller.name(), "ANN");
}

TEST(CallerConstruction, BrokenLinesGiveEmptyTextsAndZeroNumbers)
{
    // Empty, truncated, comma-only and non-numeric lines must be accepted for every contest.
    // Pitch, speed and volume fall back to 0, and the frame never exceeds 60 characters.
    for (const char* line : {"", "<D,>", "<D,K1ABC>", ",,,,", "<D,K1ABC,x,y,z,w,pitch,fast,loud,>"}) {
        for (ContestId contest : kAllContests) {
            const auto caller = makeCaller(contest, line);
            EXPECT_EQ(caller->pitch(), 0) << line;
            EXPECT_EQ(caller->speed(), 0) << line;
            EXPECT_EQ(caller->volume(), 0) << line;
            EXPECT_LE(caller->deviceFrame(500).size(), 60u);
        }
    }
}

TEST(CallerConstruction, TextMembersAreCutToTheirWidths)
{
    TNAQPCaller caller("<D,ABCDEFGHIJKLMNOP,BARTHOLOMEWXYZ,ONTARIO, , ,0,25,40,>");
    // Call and name keep their first 12 characters and the NAQP QTH its first 4, so 16 letters
    // become ABCDEFGHIJKL.
    EXPECT_EQ(caller.call(), "ABCDEFGHIJKL");
    EXPECT_EQ(caller.name(), "BARTHOLOMEWX");
    EXPECT_EQ(caller.qth(), "ONTA");
    const std::string longFrame =
        TCWTCaller("<D,ABCDEFGHIJKLM,BARTHOLOMEWXY,999999999999999, , ,-100,25,100,>").deviceFrame(500);
    EXPECT_EQ(longFrame, "<D,ABCDEFGHIJKL,BARTHOLOMEWX,999999999999999, , ,400,25,100,");
    EXPECT_EQ(longFrame.size(), 60u);
}

// One logging scenario: the pool line holds the true data, entries holds what the operator typed,
// and the remaining fields give the expected flags after log().
struct LogCase {
    const char* name;
    ContestId contest;
    const char* poolLine;
    LogEntries entries;
    bool callCorrect;
    std::vector<bool> elementsCorrect;  // in the contest's element order
    bool bonus;
    friend void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }
};

// CWT entries put the member number or QTH in the shared numberOrQth field; the bonus name is
// optional and empty by default.
LogEntries cwt(const char* call, const char* name, const char* number, const char* bonus = "")
{
    LogEntries e;
    e.call = call;
    e.name = name;
    e.numberOrQth = number;
    e.bonusName = bonus;
    return e;
}

// Shared by CW Open, BWQP and WPX, which log a number and a name.
LogEntries withNumberAndName(const char* call, const char* number, const char* name, const char* bonus = "")
{
    LogEntries e;
    e.call = call;
    e.number = number;
    e.name = name;
    e.bonusName = bonus;
    return e;
}

LogEntries naqp(const char* call, const char* name, const char* qth, const char* bonus = "")
{
    LogEntries e;
    e.call = call;
    e.name = name;
    e.qth = qth;
    e.bonusName = bonus;
    return e;
}

// ARRL DX has no name or bonus, so only call, RST and power are set.
LogEntries dx(const char* call, const char* rst, const char* power)
{
    LogEntries e;
    e.call = call;
    e.rst = rst;
    e.power = power;
    return e;
}

LogEntries fd(const char* call, const char* fdClass, const char* section)
{
    LogEntries e;
    e.call = call;
    e.fdClass = fdClass;
    e.section = section;
    return e;
}

LogEntries ss(const char* call, const char* number, const char* prec, const char* check, const char* section)
{
    LogEntries e;
    e.call = call;
    e.number = number;
    e.precedence = prec;
    e.check = check;
    e.section = section;
    return e;
}

class CallerLogging : public ::testing::TestWithParam<LogCase> {};

TEST_P(CallerLogging, ComparesTheEntriesWithTheTrueData)
{
    const auto& c = GetParam();
    auto caller = makeCaller(c.contest, c.poolLine);
    caller->log(c.entries, kLogTime);
    EXPECT_TRUE(caller->logged());
    EXPECT_EQ(caller->time(), kLogTime);
    EXPECT_EQ(caller->callCorrect(), c.callCorrect);
    std::vector<bool> correct;
    for (const auto& state : caller->elements())
        correct.push_back(state.correct);
    EXPECT_EQ(correct, c.elementsCorrect);
    EXPECT_EQ(caller->hasBonusName(), c.bonus);
    // fullyCorrect must equal the call flag ANDed with every element flag. For example,
    // cwtNumberWithLetters has a wrong call, so it expects false.
    bool all = c.callCorrect;
    for (bool element : c.elementsCorrect)
        all = all && element;
    EXPECT_EQ(caller->fullyCorrect(), all);
}

// Comparisons ignore case (n0call, kw) and compare numbers by value: 0417 matches 417, 42 matches
// 0042, and 123X counts as 123. The DX RST is not an element. A matching bonus name sets the bonus
// flag even when the logged name is wrong.
INSTANTIATE_TEST_SUITE_P(
    Contests, CallerLogging,
    ::testing::Values(
        LogCase{"cwtRight", ContestId::Cwt, "<D,N0CALL,BOB,123, , ,0,27,76,>", cwt("n0call", "bob", "123", "BOB"), true,
                {true, true}, true},
        LogCase{"cwtNumberWithLetters", ContestId::Cwt, "<D,N0CALL,BOB,123, , ,0,27,76,>", cwt("N0CAL", "ROB", "123X"),
                false, {false, true}, false},
        LogCase{"cwtNonMemberQth", ContestId::Cwt, "<D,K1XYZ,ANN,LA, , ,0,22,60,>", cwt("K1XYZ", "ANN", "la"), true,
                {true, true}, false},
        LogCase{"cwtNonMemberNumber", ContestId::Cwt, "<D,K1XYZ,ANN,LA, , ,0,22,60,>", cwt("K1XYZ", "ANN", "12"), true,
                {true, false}, false},
        LogCase{"dxPowerIgnoringCase", ContestId::ArrlDx, "<D,DL1ABC,5NN,KW, , ,0,28,70,>", dx("DL1ABC", "579", "kw"),
                true, {true}, false},
        LogCase{"dxWrongPower", ContestId::ArrlDx, "<D,DL1ABC,5NN,KW, , ,0,28,70,>", dx("DL1ABC", "599", "100"), true,
                {false}, false},
        LogCase{"cwoNumberByValue", ContestId::CwOpen, "<D,W1AW,JOE,417, , ,0,30,50,>",
                withNumberAndName("W1AW", "0417", "joe", "Joe"), true, {true, true}, true},
        LogCase{"naqpWrongNameDespiteBonus", ContestId::Naqp, "<D,VE3XX,SUE,ON, , ,0,25,40,>",
                naqp("VE3XX", "SUZ", "on", "sue"), true, {false, true}, true},
        LogCase{"fdWrongClass", ContestId::ArrlFd, "<D,W0AA,3A,CO, , ,0,24,30,>", fd("W0AA", "2A", "co"), true,
                {false, true}, false},
        LogCase{"ssAllRight", ContestId::ArrlSs, "<D,K5ZZ,312,B,72,NTX,0,36,100,>", ss("K5ZZ", "312", "b", "72", "NTX"),
                true, {true, true, true, true}, false},
        LogCase{"ssWrongCheck", ContestId::ArrlSs, "<D,K5ZZ,312,B,72,NTX,0,36,100,>", ss("K5ZZ", "312", "B", "27", "NTX"),
                true, {true, true, false, true}, false},
        LogCase{"bwqpRight", ContestId::Bwqp, "<D,N4BW,579,Pat,1234, ,0,20,6,>",
                withNumberAndName("n4bw", "1234", "PAT", "pat"), true, {true, true}, true},
        LogCase{"wpxNumberByValue", ContestId::Wpx, "<D,JA1ZZ,5NN,0042, , ,0,33,63,>", withNumberAndName("JA1ZZ", "42", ""),
                true, {true}, false}));

TEST(CallerFills, EachContestCountsItsOwnRequestsAndFillFreenessFollowsTheContest)
{
    TCWTCaller cwt("<D,N0CALL,BOB,123, , ,0,27,76,>");
    // addFill returns whether the request applies to the contest. Name and number do for CWT;
    // power does not and is not counted.
    EXPECT_TRUE(cwt.addFill(Fill::Name));
    EXPECT_TRUE(cwt.addFill(Fill::Number));
    EXPECT_FALSE(cwt.addFill(Fill::Power));
    cwt.log(LogEntries{}, kLogTime);
    EXPECT_TRUE(cwt.fillFree()) << "name and number requests do not spoil a CWT QSO";
    cwt.addFill(Fill::Call);
    cwt.addFill(Fill::Call);
    EXPECT_EQ(cwt.callFills(), 2);
    EXPECT_FALSE(cwt.fillFree());
    // Four requests are counted: name, number and two calls. The refused power request is not
    // among them.
    EXPECT_EQ(cwt.totalFills(), 4);

    TBWQPCaller bwqp("<D,N4BW,579,Pat,1234, ,0,20,6,>");
    bwqp.log(LogEntries{}, kLogTime);
    EXPECT_TRUE(bwqp.fillFree());
    bwqp.addFill(Fill::Name);
    EXPECT_FALSE(bwqp.fillFree()) << "BWQP name requests spoil fill-freeness";

    TArrlDXCaller dx("<D,DL1ABC,5NN,KW, , ,0,28,70,>");
    dx.log(LogEntries{}, kLogTime);
    dx.addFill(Fill::Power);
    // A power request spoils an ARRL DX QSO.
    EXPECT_FALSE(dx.fillFree());

    TWPXCaller notLogged("<D,JA1ZZ,5NN,0042, , ,0,33,63,>");
    // A caller that was never logged is neither fill-free nor fully correct, whatever its fills.
    EXPECT_FALSE(notLogged.fillFree());
    EXPECT_FALSE(notLogged.fullyCorrect());
}

TEST(CallerLines, ScoredLinesHaveTheirColumnsAndLengths)
{
    TArrlDXCaller dx("<D,DL1ABC,5NN,KW, , ,520,28,70,>");
    dx.markResponded(kLogTime);
    LogEntries entries;
    entries.call = "DL1ABC";
    entries.rst = "599";
    entries.power = "100";
    dx.log(entries, kLogTime);
    const std::string line = dx.scoredLine();
    // The columns are log time, true call, RST and power, then the logged call, RST and power with
    // * marking the wrong power. Then come speed, pitch 520, VOL% 27 for level 70, and the
    // call-fill and agains counts, both 0. The logged RST 599 carries no mark.
    EXPECT_EQ(line, "2024-05-01 1830 DL1ABC       5NN   KW     DL1ABC        599  100*   28  520   27     0        0       ");
    EXPECT_EQ(line.size(), 102u);
}

}  // namespace
}  // namespace tarvex
