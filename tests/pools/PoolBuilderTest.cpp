// Pool building: the caller line of each contest, the draws and their ranges, and the pool file.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ReferenceLists.h"
#include "device/Frames.h"
#include "pools/PoolBuilder.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// The last entry is never drawn, so draws pick from the first four.
const Lines kPowers{"100", "500", "KW", "1K", "1500"};
// The field order, as the header test reads it back, is size, bandwidth, lowest and highest
// volume, then lowest and highest speed.
const PoolSettings kExample{100, 200, 50, 75, 20, 25};

// Numbers drawn in turn: pitch 165 mod 400 - 200 = -35, speed 20 + 7 mod 5 = 22, volume
// 50 + 5 mod 25 = 55 (level 70), then 4321 and 9 for the contest's own draws.
const std::vector<std::uint32_t> kDraws{165, 7, 5, 4321, 9};

struct LineCase {
    ContestId contest;
    SourceCandidate candidate;
    std::string expected;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << contestInfo(c.contest).shortName << " -> " << c.expected;
}

class CallerLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(CallerLine, CarriesTheContestsExchangeAndTheDrawnSignal)
{
    // Replays kDraws in order, so every line gets the signal -35, 22, 70 and the same contest
    // draws.
    testing::ScriptedRandom random(kDraws);
    EXPECT_EQ(composeCallerLine(GetParam().contest, GetParam().candidate, kExample, kPowers, random),
              GetParam().expected);
}

// Every line has ten comma-separated tokens: "<D", the call, four exchange slots, the pitch
// offset, the speed, the level and ">". Unused slots are filled with single blanks. CWT copies the
// third field whatever it holds.
INSTANTIATE_TEST_SUITE_P(
    Contests, CallerLine,
    ::testing::Values(
        LineCase{ContestId::Cwt, {"N0CALL", "PAT", "777"}, "<D,N0CALL,PAT,777, , ,-35,22,70,>"},
        LineCase{ContestId::Cwt, {"N0CALL", "PAT", "LA"}, "<D,N0CALL,PAT,LA, , ,-35,22,70,>"},
        // Power index 4321 mod (5 - 1) = 1.
        LineCase{ContestId::ArrlDx, {"DL1ABC", "", ""}, "<D,DL1ABC,5NN,500, , ,-35,22,70,>"},
        // Serial 4321 mod 1000.
        LineCase{ContestId::CwOpen, {"N0CALL", "PAT", ""}, "<D,N0CALL,PAT,321, , ,-35,22,70,>"},
        LineCase{ContestId::Naqp, {"K5XYZ", "JIM", "LA"}, "<D,K5XYZ,JIM,LA, , ,-35,22,70,>"},
        LineCase{ContestId::ArrlFd, {"W1AW", "2A", "EMA"}, "<D,W1AW,2A,EMA, , ,-35,22,70,>"},
        // Serial 321, precedence 9 mod 6 = 3: "Q".
        LineCase{ContestId::ArrlSs, {"K5XYZ", "72", "STX"}, "<D,K5XYZ,321,Q,72,STX,-35,22,70,>"},
        LineCase{ContestId::Bwqp, {"G3ABC", "NIGEL", "1234"}, "<D,G3ABC,5NN,NIGEL,1234, ,-35,22,70,>"},
        // Serial 4321 mod 1500.
        LineCase{ContestId::Wpx, {"OK1ABC", "1500", ""}, "<D,OK1ABC,5NN,1321, , ,-35,22,70,>"},
        // Fields are trimmed; a field without text is written as a single blank.
        LineCase{ContestId::Naqp, {" K5XYZ ", " JIM", ""}, "<D,K5XYZ,JIM, , , ,-35,22,70,>"}));

// The first three draws are zero, which fixes the signal, so only r reaches the contest's own
// draws. Token 2 is the first exchange slot and token 3 the second.
std::string drawnField(ContestId contest, const SourceCandidate& candidate, std::uint32_t r, const Lines& powers = kPowers,
                       std::size_t token = 3)
{
    testing::ScriptedRandom random({0, 0, 0, r, r});
    const Lines tokens = splitSkippingEmpty(composeCallerLine(contest, candidate, kExample, powers, random), ',');
    return tokens.at(token);
}

TEST(DrawnExchange, SerialNumbersRunFromOneTo999)
{
    // Serials are r mod 1000 with zero raised to 1: 1000 gives 1 and 1999 gives 999. The
    // Sweepstakes serial from 3000 is also 1.
    EXPECT_EQ(drawnField(ContestId::CwOpen, {"N0CALL", "PAT", ""}, 1000, kPowers), "1");
    EXPECT_EQ(drawnField(ContestId::CwOpen, {"N0CALL", "PAT", ""}, 1999, kPowers), "999");
    EXPECT_EQ(drawnField(ContestId::ArrlSs, {"K5XYZ", "72", "STX"}, 3000, kPowers, 2), "1");
}

TEST(DrawnExchange, WpxSerialsStayBelowTheStationsHighest)
{
    // The WPX serial is r mod the number in the candidate's second field: 249 mod 250 = 249. A
    // limit of 1, 0 or non-numeric text always gives 1, and a draw near the top of the 32-bit
    // range gives its plain remainder.
    EXPECT_EQ(drawnField(ContestId::Wpx, {"OK1ABC", "250", ""}, 249), "249");
    EXPECT_EQ(drawnField(ContestId::Wpx, {"OK1ABC", "250", ""}, 500), "1");  // 0 becomes 1
    EXPECT_EQ(drawnField(ContestId::Wpx, {"OK1ABC", "1", ""}, 12345), "1");
    EXPECT_EQ(drawnField(ContestId::Wpx, {"OK1ABC", "0", ""}, 12345), "1");
    EXPECT_EQ(drawnField(ContestId::Wpx, {"OK1ABC", "ABC", ""}, 12345), "1");
    EXPECT_EQ(drawnField(ContestId::Wpx, {"OK1ABC", "99999", ""}, 4000000000u), std::to_string(4000000000u % 99999));
}

TEST(DrawnExchange, TheLastPowerIsNeverDrawn)
{
    // Fifty draws cover every index the divisor allows, yet "1500", the last power, never appears.
    std::set<std::string> drawn;
    for (std::uint32_t r = 0; r < 50; ++r)
        drawn.insert(drawnField(ContestId::ArrlDx, {"DL1ABC", "", ""}, r, kPowers));
    EXPECT_EQ(drawn, (std::set<std::string>{"100", "500", "KW", "1K"}));
    // A list with one entry still gives that entry.
    EXPECT_EQ(drawnField(ContestId::ArrlDx, {"DL1ABC", "", ""}, 7, {"QRP"}), "QRP");
    // Powers longer than five characters are cut, so "1500000" becomes "15000".
    EXPECT_EQ(drawnField(ContestId::ArrlDx, {"DL1ABC", "", ""}, 0, {"1500000", "5"}), "15000");  // cut to 5
}

TEST(DrawnExchange, EachOfTheSixPrecedences)
{
    std::string precedences;
    // Draws 0 to 5 walk through the six precedences in the order A, B, M, Q, S, U.
    for (std::uint32_t r = 0; r < 6; ++r)
        precedences += drawnField(ContestId::ArrlSs, {"K5XYZ", "72", "STX"}, r, kPowers);
    EXPECT_EQ(precedences, "ABMQSU");
}

// The signal of one caller line, read back from its tokens.
struct Signal {
    int pitch;
    int speed;
    int level;
};

// Composes a CWT line with an empty power list and reads tokens 6 to 8 back as integers.
Signal signalOf(const PoolSettings& settings, std::vector<std::uint32_t> draws)
{
    testing::ScriptedRandom random(std::move(draws));
    const Lines tokens =
        splitSkippingEmpty(composeCallerLine(ContestId::Cwt, {"N0CALL", "PAT", "777"}, settings, {}, random), ',');
    return {static_cast<int>(leadingInteger(tokens.at(6))), static_cast<int>(leadingInteger(tokens.at(7))),
            static_cast<int>(leadingInteger(tokens.at(8)))};
}

TEST(DrawnSignal, PitchOffsetsRunFromMinusBToBMinusOne)
{
    const PoolSettings narrow{100, 50, 50, 75, 20, 25};
    // Bandwidth 50 gives r mod 100 - 50: 0 gives -50, 99 gives 49, and 100 wraps back to -50.
    EXPECT_EQ(signalOf(narrow, {0}).pitch, -50);
    EXPECT_EQ(signalOf(narrow, {99}).pitch, 49);
    EXPECT_EQ(signalOf(narrow, {100}).pitch, -50);
}

TEST(DrawnSignal, SpeedsStopBelowTheMaximumAndAreExactWhenEqual)
{
    // The speed is the lowest plus r mod (highest - lowest): 34 + 5 mod 6 = 39, while 6 wraps to
    // 34.
    EXPECT_EQ(signalOf({100, 200, 50, 75, 34, 40}, {0, 5, 0}).speed, 39);
    EXPECT_EQ(signalOf({100, 200, 50, 75, 34, 40}, {0, 6, 0}).speed, 34);
    // Equal bounds give exactly that speed for any draw.
    for (std::uint32_t r : {0u, 1u, 12345u})
        EXPECT_EQ(signalOf({100, 200, 50, 75, 30, 30}, {0, r, r}).speed, 30);
}

TEST(DrawnSignal, VolumesAreWrittenAsCallerLevels)
{
    // Volume 5 to 40: 5 % gives level 6, 39 % gives 49; 40 % is never drawn.
    const PoolSettings settings{100, 200, 5, 40, 20, 25};
    EXPECT_EQ(signalOf(settings, {0, 0, 0}).level, 6);
    EXPECT_EQ(signalOf(settings, {0, 0, 34}).level, 49);
    EXPECT_EQ(signalOf(settings, {0, 0, 35}).level, 6);
    // Volume 99 + 7 mod 1 = 99, written as level 126.
    EXPECT_EQ(signalOf({100, 200, 99, 100, 20, 25}, {0, 0, 7}).level, 126);
    for (std::uint32_t r : {0u, 3u, 77u})
        EXPECT_EQ(signalOf({100, 200, 60, 60, 20, 25}, {0, 0, r}).level, callerLevel(60));
}

class PoolBuild : public ::testing::Test {
protected:
    // Overwrites source.csv and returns its path, which the tests pass to build as the source
    // text.
    fs::path source(const std::string& bytes)
    {
        testing::writeRaw(m_dir / "source.csv", bytes);
        return m_dir / "source.csv";
    }
    Lines pool() const { return readLinesOrEmpty(m_dir / "pool.csv"); }
    Lines callerLines() const
    {
        const Lines lines = pool();
        // The first eight lines are header, so a pool with eight lines or fewer has no caller
        // lines.
        return lines.size() > 8 ? Lines(lines.begin() + 8, lines.end()) : Lines{};
    }
    bool build(ContestId contest, const std::string& sourceText, const PoolSettings& settings, Random& random,
               std::string* error = nullptr)
    {
        // Every build writes pool.csv in the temp folder, using the fixture's sections, the fake
        // clock, and a powers.txt that exists only when a test writes it.
        return buildPool(contest, sourceText, m_dir / "pool.csv", m_sections, m_dir / "powers.txt", settings, random,
                         m_clock, error);
    }

    testing::TempDir m_dir;
    // 18:30 UTC, local time two hours ahead.
    testing::FakeClock m_clock{CivilTime{2024, 5, 1, 16, 30, 0, 0}, 120};
    Lines m_sections{"EMA", "LA"};
};

// The calls run K0XAA to K9XAA, then K0XBA. The digit changes fastest, then the fourth letter,
// then the fifth, so calls stay distinct for up to 6760 lines. Every line carries NAME and LA.
std::string numberedSource(int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += "K" + std::to_string(i % 10) + "X" + std::string(1, static_cast<char>('A' + i / 10 % 26)) +
                 std::string(1, static_cast<char>('A' + i / 260)) + ",NAME,LA\r\n";
    return bytes;
}

TEST_F(PoolBuild, WritesTheEightHeaderLinesAndTheRequestedSizeEvenWhenFewerCallersExist)
{
    StdRandom random;
    const fs::path file = source(numberedSource(300));
    // The size asks for 500, but only 300 candidates exist, so 300 caller lines follow the header.
    ASSERT_TRUE(build(ContestId::Naqp, file.string(), {500, 150, 5, 40, 34, 40}, random));
    const Lines lines = pool();
    ASSERT_EQ(lines.size(), 8u + 300u);
    // The header echoes the requested size rather than the number of lines written. It gives the
    // date and time from the fake clock in the form year-month-day and hours-minutes.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 8),
              (Lines{"DATE=2024-05-01 1830", "SOURCE=" + file.string(), "SIZE=500", "BANDWIDTH=150", "MINVOL=5",
                     "MAXVOL=40", "MINWPM=34", "MAXWPM=40"}));
    for (const std::string& line : callerLines()) {
        const Lines tokens = splitSkippingEmpty(line, ',');
        ASSERT_EQ(tokens.size(), 10u) << line;
        EXPECT_EQ(tokens.front(), "<D");
        EXPECT_EQ(tokens.back(), ">");
        const long long pitch = leadingInteger(tokens[6]), speed = leadingInteger(tokens[7]),
                        level = leadingInteger(tokens[8]);
        // Bandwidth 150 gives pitches from -150 to 149. Speeds stop at 39, below the maximum of
        // 40, and volumes 5 to 39 give levels 6 to 49.
        EXPECT_TRUE(pitch >= -150 && pitch <= 149) << line;
        EXPECT_TRUE(speed >= 34 && speed <= 39) << line;
        EXPECT_TRUE(level >= 6 && level <= 49) << line;
    }
}

TEST_F(PoolBuild, DrawsTheSmallerOfSizeAndCandidates)
{
    StdRandom random;
    // Size 2 draws two of the three candidates, size 1000 takes all three, and size 0 takes none.
    ASSERT_TRUE(build(ContestId::Cwt, source(numberedSource(3)).string(), {2, 200, 50, 75, 20, 25}, random));
    EXPECT_EQ(callerLines().size(), 2u);
    ASSERT_TRUE(build(ContestId::Cwt, source(numberedSource(3)).string(), {1000, 200, 50, 75, 20, 25}, random));
    EXPECT_EQ(callerLines().size(), 3u);
    ASSERT_TRUE(build(ContestId::Cwt, source(numberedSource(3)).string(), {0, 200, 50, 75, 20, 25}, random));
    EXPECT_EQ(callerLines().size(), 0u);
}

TEST_F(PoolBuild, NeverDrawsTheLastCandidate)
{
    // Seven candidates take one pitch draw each (speed and volume ranges are empty), then six index
    // draws r = 7 .. 12 give r mod 6: every candidate but the seventh.
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t r = 0; r < 13; ++r)
        numbers.push_back(r);
    testing::ScriptedRandom counting(numbers);
    ASSERT_TRUE(build(ContestId::Naqp, source(numberedSource(7)).string(), {6, 200, 50, 50, 20, 20}, counting));
    Lines calls;
    for (const std::string& line : callerLines())
        calls.push_back(splitSkippingEmpty(line, ',').at(1));
    // The index draws 7 to 12 mod 6 give 1, 2, 3, 4, 5, 0, so the calls come out K1XAA to K5XAA
    // and then K0XAA. K6XAA, the seventh, never appears.
    EXPECT_EQ(calls, (Lines{"K1XAA", "K2XAA", "K3XAA", "K4XAA", "K5XAA", "K0XAA"}));
}

TEST_F(PoolBuild, ASingleCandidateIsTheWholePool)
{
    StdRandom random;
    ASSERT_TRUE(build(ContestId::Cwt, source("N0CALL,PAT,777\r\n").string(), {500, 200, 50, 75, 20, 25}, random));
    // With one candidate, the rule against drawing the last one does not leave the pool empty.
    ASSERT_EQ(callerLines().size(), 1u);
    EXPECT_TRUE(callerLines()[0].starts_with("<D,N0CALL,PAT,777, , ,"));
}

TEST_F(PoolBuild, SeedsFromTheClocksWholeSecondsBeforeEachSeriesOfDraws)
{
    testing::ScriptedRandom random({3});
    // The clock sits 750 ms past a whole second, yet the seed still equals the whole seconds, so
    // the fraction is dropped.
    m_clock.advance(std::chrono::milliseconds(750));
    ASSERT_TRUE(build(ContestId::Cwt, source("N0CALL,PAT,777\r\n").string(), kExample, random));
    const auto seconds = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(m_clock.now().time_since_epoch()).count());
    // There are two seeds, one per series of draws, both taken from the same clock reading.
    EXPECT_EQ(random.seeds, (std::vector<std::uint64_t>{seconds, seconds}));
}

TEST_F(PoolBuild, ASourceWithoutCandidatesGivesTheHeaderAlone)
{
    StdRandom random;
    // A missing source file is not an error, and the pool holds the header alone.
    ASSERT_TRUE(build(ContestId::Cwt, (m_dir / "missing.txt").string(), kExample, random));
    EXPECT_EQ(pool().size(), 8u);
    ASSERT_TRUE(build(ContestId::Cwt, source("K1ABC,BOB,12 (SK)\r\n!!Order!!,Call,Name,Exch1\r\n").string(),
                      kExample, random));
    EXPECT_EQ(pool().size(), 8u);
    // The header still reports the requested size of 100.
    EXPECT_EQ(pool()[2], "SIZE=100");
}

TEST_F(PoolBuild, SilentKeysNeverJoinACwtPool)
{
    StdRandom random;
    // The second line carries "(SK)", so K1SK must not appear even when every candidate is taken.
    ASSERT_TRUE(build(ContestId::Cwt, source("K1AA,ANN,1\r\nK1SK,OLD,2 (SK)\r\nK1BB,BOB,3\r\nK1CC,CAL,4\r\n").string(),
                      {1000, 200, 50, 75, 20, 25}, random));
    for (const std::string& line : callerLines())
        EXPECT_EQ(line.find("K1SK"), std::string::npos) << line;
}

TEST_F(PoolBuild, ArrlDxDrawsPowersFromTheList)
{
    // Three powers, of which the last, "5", is never drawn.
    testing::writeRaw(m_dir / "powers.txt", "100\r\nKW\r\n5\r\n");
    StdRandom random;
    ASSERT_TRUE(build(ContestId::ArrlDx, source("DL1ABC\r\nG3XYZ\r\nJA1AAA\r\n").string(), kExample, random));
    for (const std::string& line : callerLines()) {
        const std::string power = splitSkippingEmpty(line, ',').at(3);
        EXPECT_TRUE(power == "100" || power == "KW") << line;
    }
}

TEST_F(PoolBuild, AMissingPowerListFailsWithTheFileErrorAndKeepsTheOldPool)
{
    testing::writeRaw(m_dir / "pool.csv", "OLD POOL\r\n");
    StdRandom random;
    std::string error;
    // The failure text is exactly what fileOpenErrorText gives for the powers path.
    EXPECT_FALSE(build(ContestId::ArrlDx, source("DL1ABC\r\n").string(), kExample, random, &error));
    EXPECT_EQ(error, fileOpenErrorText(m_dir / "powers.txt"));
    testing::writeRaw(m_dir / "powers.txt", "");
    // An empty power list also fails, and the error names the file.
    EXPECT_FALSE(build(ContestId::ArrlDx, source("DL1ABC\r\n").string(), kExample, random, &error));
    EXPECT_NE(error.find("powers.txt"), std::string::npos);
    // Neither failure touches the earlier pool file.
    EXPECT_EQ(pool(), Lines{"OLD POOL"});
}

TEST_F(PoolBuild, AContestOutsideTheEightWritesNothing)
{
    StdRandom random;
    std::string error;
    EXPECT_FALSE(build(static_cast<ContestId>(9), source("N0CALL,PAT,777\r\n").string(), kExample, random, &error));
    // The error text carries the contest's number, and no pool file is created.
    EXPECT_EQ(error, "Invalid TheContestID=9");
    EXPECT_FALSE(fs::exists(m_dir / "pool.csv"));
}

TEST_F(PoolBuild, AnUnwritablePoolFileIsReported)
{
    StdRandom random;
    std::string error;
    // The pool's folder does not exist, and the failure has to come with a non-empty message.
    EXPECT_FALSE(buildPool(ContestId::Cwt, source("N0CALL,PAT,777\r\n").string(), m_dir / "no-folder" / "pool.csv",
                           {}, {}, kExample, random, m_clock, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(PoolBuild, ReplacesAnEarlierPoolWhole)
{
    StdRandom random;
    ASSERT_TRUE(build(ContestId::Cwt, source(numberedSource(50)).string(), {40, 200, 50, 75, 20, 25}, random));
    // Eight header lines plus 40 callers make 48, then eight plus 10 make 18. The second build
    // replaces the file instead of adding to it.
    ASSERT_EQ(pool().size(), 48u);
    ASSERT_TRUE(build(ContestId::Cwt, source(numberedSource(50)).string(), {10, 200, 50, 75, 20, 25}, random));
    EXPECT_EQ(pool().size(), 18u);
}

}  // namespace
}  // namespace tarvex
