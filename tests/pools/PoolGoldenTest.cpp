// Pool files pinned byte for byte: a fixed source, settings, clock and generator per contest must
// give the committed pool file. The sources hold the lines a reader must pass over or cut (headers,
// comments, silent keys, blank and bracketed fields, long fields, mixed line ends, a byte-order
// mark), so any change in what is read, drawn or written shows here. The same sources under more
// settings are checked against the pool algorithm spelled out plainly.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>

#include "common/TextFile.h"
#include "pools/PoolBuilder.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

fs::path goldenFolder()
{
    return fs::path(TARVEX_SOURCE_DIR) / "tests" / "pools" / "golden";
}

// Stands for the source path in the expected files' SOURCE line: the path a test builds from
// is a scratch copy whose name changes from run to run.
constexpr std::string_view kSourceMark = "@SOURCE@";

// Upper and lower case, and one name too long to be a section at all.
const std::vector<std::string> kSections{"EMA", "STX", "WWA", "LA", "NLI", "wny", "ENY", "SFL", "MI", "GA",
                                         "NTX", "ORG", "SCV", "NFL", "OH",  "IL",  "WI",  "CO", "AZ", "SDG",
                                         "STXLONG"};

struct GoldenCase {
    ContestId contest;
    std::string sourceName;
    PoolSettings settings;
    CivilTime utc;
    std::string expectedName;
};

void PrintTo(const GoldenCase& c, std::ostream* os)
{
    *os << contestInfo(c.contest).shortName << " from " << c.sourceName << " -> " << c.expectedName;
}

class GoldenPool : public ::testing::TestWithParam<GoldenCase> {
protected:
    // The pool file built from a scratch copy of the case's source; the expected file with the
    // copy's path in its SOURCE line.
    std::pair<std::string, std::string> buildAndExpect(const std::string& sourceBytes)
    {
        const GoldenCase& c = GetParam();
        const fs::path source = m_dir / c.sourceName;
        testing::writeRaw(source, sourceBytes);
        testing::FakeClock clock(c.utc, 120);
        StdRandom random;
        std::string error;
        EXPECT_TRUE(buildPool(c.contest, source.string(), m_dir / "pool.csv", kSections, goldenFolder() / "powers.txt",
                              c.settings, random, clock, &error))
            << error;
        std::string expected = testing::readRaw(goldenFolder() / c.expectedName);
        const std::size_t mark = expected.find(kSourceMark);
        EXPECT_NE(mark, std::string::npos) << c.expectedName;
        if (mark != std::string::npos)
            expected.replace(mark, kSourceMark.size(), source.string());
        return {testing::readRaw(m_dir / "pool.csv"), expected};
    }

    testing::TempDir m_dir;
};

TEST_P(GoldenPool, IsTheCommittedPoolByteForByte)
{
    const auto [actual, expected] = buildAndExpect(testing::readRaw(goldenFolder() / GetParam().sourceName));
    EXPECT_EQ(actual, expected);
}

// The same text in UTF-16 with its byte-order mark, either byte order. The sources hold
// characters of the Basic Multilingual Plane only (one, two or three UTF-8 bytes); a UTF-8
// byte-order mark gives way to the UTF-16 one.
std::string utf16(std::string_view utf8, bool bigEndian)
{
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
        unsigned unit = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
        for (std::size_t k = 1; k < length; ++k)
            unit = (unit << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST_P(GoldenPool, IsTheSameFromTheSourceInUtf16)
{
    const std::string source = testing::readRaw(goldenFolder() / GetParam().sourceName);
    for (const bool bigEndian : {false, true}) {
        const auto [actual, expected] = buildAndExpect(utf16(source, bigEndian));
        EXPECT_EQ(actual, expected) << (bigEndian ? "big-endian" : "little-endian");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contests, GoldenPool,
    ::testing::Values(
        GoldenCase{ContestId::Cwt, "source-CWT.txt", {30, 200, 50, 75, 20, 25}, {2024, 5, 1, 16, 30, 7, 250},
                   "CallerPool-CWT.csv"},
        GoldenCase{ContestId::CwOpen, "source-CWOpen.csv", {25, 100, 5, 40, 34, 40}, {2024, 9, 2, 0, 0, 59, 0},
                   "CallerPool-CWOpen.csv"},
        // Equal volumes: no volume draw.
        GoldenCase{ContestId::ArrlDx, "source-ARRLDX.txt", {40, 150, 60, 60, 22, 30}, {2023, 2, 18, 12, 0, 1, 999},
                   "CallerPool-ARRLDX.csv"},
        // Equal speeds: no speed draw.
        GoldenCase{ContestId::Naqp, "source-NAQP.csv", {20, 50, 50, 75, 24, 24}, {2025, 1, 11, 18, 0, 0, 0},
                   "CallerPool-NAQP.csv"},
        // More requested than there are candidates.
        GoldenCase{ContestId::ArrlFd, "source-ARRLFD.csv", {1000, 200, 5, 100, 10, 40}, {2024, 6, 22, 18, 0, 33, 0},
                   "CallerPool-ARRLFD.csv"},
        GoldenCase{ContestId::ArrlSs, "source-ARRLSS.csv", {35, 200, 50, 75, 20, 25}, {2024, 11, 2, 21, 0, 12, 0},
                   "CallerPool-ARRLSS.csv"},
        // No bandwidth: no pitch draw.
        GoldenCase{ContestId::Bwqp, "source-BWQP.csv", {30, 0, 50, 75, 20, 25}, {2024, 3, 9, 13, 45, 0, 0},
                   "CallerPool-BWQP.csv"},
        GoldenCase{ContestId::Wpx, "source-WPX.csv", {40, 200, 50, 75, 15, 40}, {2024, 5, 25, 0, 0, 42, 0},
                   "CallerPool-WPX.csv"}));

// The pool by the algorithm read plainly: every candidate composed into its whole caller line in
// file order, drawing from the generator seeded from the clock; the generator seeded again; then
// min(size, n) indexes r mod (n - 1). The builder keeps less per candidate and must agree.
std::vector<std::string> plainPoolLines(ContestId contest, const fs::path& source, const PoolSettings& settings,
                                        const std::vector<std::string>& powers, std::uint64_t seed)
{
    StdRandom random;
    random.seed(seed);
    std::vector<std::string> candidates;
    for (const SourceCandidate& candidate : readSourceCandidates(contest, source, kSections))
        candidates.push_back(composeCallerLine(contest, candidate, settings, powers, random));
    random.seed(seed);
    std::vector<std::string> pool;
    for (std::size_t drawn = 0; drawn < std::min<std::size_t>(settings.size, candidates.size()); ++drawn)
        pool.push_back(candidates[candidates.size() == 1 ? 0 : random.next() % (candidates.size() - 1)]);
    return pool;
}

struct PlainCase {
    ContestId contest;
    std::string sourceName;
    PoolSettings settings;
    std::vector<std::string> powers;  // ARRL DX
};

void PrintTo(const PlainCase& c, std::ostream* os)
{
    const PoolSettings& s = c.settings;
    *os << contestInfo(c.contest).shortName << " size " << s.size << " bandwidth " << s.bandwidth << " volume "
        << s.minVolume << "-" << s.maxVolume << " speed " << s.minWpm << "-" << s.maxWpm << " powers "
        << c.powers.size();
}

class PlainAlgorithm : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainAlgorithm, GivesTheBuildersCallerLines)
{
    const PlainCase& c = GetParam();
    testing::TempDir dir;
    std::string powerLines;
    for (const std::string& power : c.powers)
        powerLines += power + "\r\n";
    testing::writeRaw(dir / "powers.txt", powerLines);
    const testing::FakeClock clock({2024, 7, 4, 12, 34, 56, 0});
    StdRandom random;
    const fs::path source = goldenFolder() / c.sourceName;
    ASSERT_TRUE(buildPool(c.contest, source.string(), dir / "pool.csv", kSections, dir / "powers.txt", c.settings,
                          random, clock));
    const std::vector<std::string> written = readLinesOrEmpty(dir / "pool.csv");
    ASSERT_GE(written.size(), 8u);
    const auto seconds = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch()).count());
    EXPECT_EQ(std::vector<std::string>(written.begin() + 8, written.end()),
              plainPoolLines(c.contest, source, c.settings, c.powers, seconds));
}

// Every way the count of numbers a candidate draws can change: empty ranges, no bandwidth, a
// power list of one, WPX serials that are or are not drawn.
INSTANTIATE_TEST_SUITE_P(
    Settings, PlainAlgorithm,
    ::testing::Values(
        PlainCase{ContestId::Cwt, "source-CWT.txt", {100, 200, 50, 75, 20, 25}, {}},
        PlainCase{ContestId::Cwt, "source-CWT.txt", {100, 0, 60, 60, 30, 30}, {}},
        PlainCase{ContestId::CwOpen, "source-CWOpen.csv", {1000, 50, 5, 100, 10, 40}, {}},
        PlainCase{ContestId::ArrlDx, "source-ARRLDX.txt", {100, 200, 50, 75, 20, 25}, {"100", "KW", "1500000"}},
        PlainCase{ContestId::ArrlDx, "source-ARRLDX.txt", {100, 200, 50, 75, 20, 25}, {"QRP"}},
        PlainCase{ContestId::ArrlDx, "source-ARRLDX.txt", {100, 0, 50, 50, 20, 20}, {"5", "100"}},
        PlainCase{ContestId::Naqp, "source-NAQP.csv", {10, 150, 75, 50, 25, 20}, {}},
        PlainCase{ContestId::ArrlFd, "source-ARRLFD.csv", {100, 100, 5, 40, 34, 40}, {}},
        PlainCase{ContestId::ArrlSs, "source-ARRLSS.csv", {100, 200, 50, 75, 20, 25}, {}},
        PlainCase{ContestId::ArrlSs, "source-ARRLSS.csv", {100, 0, 50, 50, 20, 20}, {}},
        PlainCase{ContestId::Bwqp, "source-BWQP.csv", {100, 200, 5, 100, 15, 40}, {}},
        PlainCase{ContestId::Wpx, "source-WPX.csv", {100, 200, 50, 75, 20, 25}, {}},
        PlainCase{ContestId::Wpx, "source-WPX.csv", {100, 0, 50, 50, 20, 20}, {}}));

}  // namespace
}  // namespace tarvex
