// The call histories, member lists and initial pools shipped in data/, read back through the
// program's own readers: every source yields thousands of usable callers, every pool is complete.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>

#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "config/ReferenceLists.h"
#include "pools/CallHistorySource.h"
#include "pools/CallUtilities.h"
#include "pools/PoolFile.h"
#include "pools/UtcTime.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Reads the shipped call-history sources, member lists and initial pools from the data folder
// through the program's own readers and checks their contents. sections() and naqpLocations() load
// their reference lists once into function-local statics, which candidatesOf() and usable() share.
// The parameterised suite runs once per contest in kAllContests. Each source must give at least
// 2000 candidates with distinct calls whose exchanges pass usable(), and each initial pool must
// hold an eight-line header and 500 caller lines whose exchanges match the source. Separate tests
// check that silent-key entries in the CWT source are dropped and that the member lists agree with
// the CWT and BWQP sources.
fs::path data(const std::string& relative)
{
    return testing::sourceDataFolder() / relative;
}

const Lines& sections()
{
    // The static is built on the first call and reused by every later call, so the section file is
    // read only once per test process.
    static const Lines list = loadSectionAbbreviations(data("Data/ARRL_SEC-FullToAbbrev.txt"));
    return list;
}

const Lines& naqpLocations()
{
    static const Lines list = readLinesOrEmpty(data("Data/NAQP-Qths.txt"));
    return list;
}

std::vector<SourceCandidate> candidatesOf(ContestId contest)
{
    // The default source file for the contest is looked up under the CallHistories folder, and the
    // section list is handed to the reader along with it.
    return readSourceCandidates(contest, defaultSourceFile(contest, data("CallHistories")), sections());
}

// Whether a candidate's exchange is one the operator can log as the entry checks demand.
bool usable(ContestId contest, const SourceCandidate& c)
{
    // The call is checked before any exchange field, so a malformed call rejects the candidate in
    // every contest, ARRL DX included.
    if (!isCallShapeReversed(c.call))
        return false;
    switch (contest) {
    case ContestId::Cwt:
        // For CWT, the third field goes to isCwtExchangeNumber together with the NAQP location
        // list, so a non-member's QTH such as LA can stand where a member number would.
        return isName(c.field2) && isCwtExchangeNumber(c.field3, naqpLocations());
    case ContestId::CwOpen:
        return isName(c.field2);
    case ContestId::ArrlDx:
        return true;
    case ContestId::Naqp:
        return isName(c.field2) && isInList(c.field3, naqpLocations());
    case ContestId::ArrlFd:
        return isFieldDayClass(c.field2) && isSectionText(c.field3, sections());
    case ContestId::ArrlSs:
        return isTwoDigits(c.field2) && isInList(c.field3, sections());
    case ContestId::Bwqp:
        return isName(c.field2) && isPositiveNumber(c.field3);
    case ContestId::Wpx:
        return isPositiveNumber(c.field2);
    }
    // This is reached only for a value outside the listed contests, and such a candidate counts as
    // unusable.
    return false;
}

class ShippedSource : public ::testing::TestWithParam<ContestId> {};

TEST_P(ShippedSource, YieldsThousandsOfUsableCandidatesWithDistinctCalls)
{
    const auto candidates = candidatesOf(GetParam());
    EXPECT_GE(candidates.size(), 2000u);
    std::set<std::string> calls;
    for (const auto& candidate : candidates) {
        EXPECT_TRUE(usable(GetParam(), candidate))
            << candidate.call << "," << candidate.field2 << "," << candidate.field3;
        calls.insert(candidate.call);
    }
    // The set drops repeats, so equal sizes mean no call appears twice in the source. The pool
    // test below relies on this when it indexes candidates by call.
    EXPECT_EQ(calls.size(), candidates.size());
}

// The initial pool of a contest, read back.
TEST_P(ShippedSource, HasAnInitialPoolOfFiveHundredCallersDrawnFromIt)
{
    const ContestInfo& info = contestInfo(GetParam());
    const fs::path pool = data("InitialPools/" + info.poolFile);
    const auto lines = readTextLines(pool);
    ASSERT_TRUE(lines) << pool;
    // The file holds eight header lines, DATE plus the seven fixed settings, followed by exactly
    // 500 caller lines.
    ASSERT_EQ(lines->size(), 8u + 500u);
    const Lines header(lines->begin(), lines->begin() + 8);
    EXPECT_TRUE(header[0].starts_with("DATE=")) << header[0];
    // The date must also parse, not just carry the prefix; substr(5) skips "DATE=".
    EXPECT_TRUE(dateTextToUtc(header[0].substr(5))) << header[0];
    EXPECT_EQ(Lines(header.begin() + 1, header.end()),
              (Lines{"SOURCE=" + info.defaultSourceName, "SIZE=500", "BANDWIDTH=200", "MINVOL=5", "MAXVOL=40",
                     "MINWPM=34", "MAXWPM=40"}));
    EXPECT_EQ(poolSize(pool), 500);
    EXPECT_EQ(poolInfoLines(pool).size(), 7u);

    std::map<std::string, SourceCandidate> byCall;
    for (const auto& candidate : candidatesOf(GetParam()))
        byCall.emplace(candidate.call, candidate);
    for (auto line = lines->begin() + 8; line != lines->end(); ++line) {
        // Blank fields are written as a single space, which splitSkippingEmpty keeps. Every caller
        // line therefore splits into ten tokens at fixed positions: "<D", the call, four exchange
        // slots, pitch, speed, level and ">".
        const Lines tokens = splitSkippingEmpty(*line, ',');
        ASSERT_EQ(tokens.size(), 10u) << *line;
        EXPECT_EQ(tokens[0], "<D");
        EXPECT_EQ(tokens[9], ">");
        const auto source = byCall.find(tokens[1]);
        // Every pooled call must come from the contest's source.
        ASSERT_NE(source, byCall.end()) << *line;
        const long long pitch = leadingInteger(tokens[6]), speed = leadingInteger(tokens[7]),
                        level = leadingInteger(tokens[8]);
        // Pitch here is a relative offset such as -37, not the absolute pitch of a device frame.
        // Speed and level must stay inside these closed ranges.
        EXPECT_TRUE(pitch >= -200 && pitch <= 199 && speed >= 34 && speed <= 39 && level >= 6 && level <= 49)
            << *line;
        // The exchange copied from the source stands where the caller frame carries it.
        const SourceCandidate& c = source->second;
        switch (GetParam()) {
        case ContestId::Cwt:
        case ContestId::Naqp:
        case ContestId::ArrlFd:
            // CWT, NAQP and Field Day carry the source's two exchange fields in tokens 2 and 3.
            EXPECT_EQ(tokens[2] + "," + tokens[3], c.field2 + "," + c.field3) << *line;
            break;
        case ContestId::ArrlSs:
            // Sweepstakes puts the source's two fields in tokens 4 and 5, after the number and
            // precedence.
            EXPECT_EQ(tokens[4] + "," + tokens[5], c.field2 + "," + c.field3) << *line;
            break;
        case ContestId::Bwqp:
            // BWQP keeps the RST in token 2, so the name and number move to tokens 3 and 4.
            EXPECT_EQ(tokens[3] + "," + tokens[4], c.field2 + "," + c.field3) << *line;
            break;
        case ContestId::CwOpen:
            EXPECT_EQ(tokens[2], c.field2) << *line;
            break;
        case ContestId::ArrlDx:
        case ContestId::Wpx:
            // ARRL DX and WPX take no exchange from the source here; token 2 holds the fixed 5NN.
            EXPECT_EQ(tokens[2], "5NN") << *line;
            break;
        }
    }
}

// Each contest's fileTag becomes the test-name suffix, so a failure names its contest.
INSTANTIATE_TEST_SUITE_P(Contests, ShippedSource, ::testing::ValuesIn(kAllContests),
                         [](const ::testing::TestParamInfo<ContestId>& info) { return contestInfo(info.param).fileTag; });

TEST(ShippedCallHistories, TheCwtSourceIsInTheCommonLayoutAndKeepsSilentKeysOut)
{
    const Lines lines = readLinesOrEmpty(data("CallHistories/CWT-CallHistory-From-W0DATA-1852.txt"));
    ASSERT_FALSE(lines.empty());
    // The common layout starts with a !!Order!! line.
    EXPECT_TRUE(lines[0].starts_with("!!Order!!"));
    std::set<std::string> silentKeys;
    for (const auto& line : lines)
        if (containsText(line, "(SK)"))
            silentKeys.insert(splitSkippingEmpty(line, ',').at(0));
    // Requiring at least three marked entries keeps the check below from passing with nothing to
    // test.
    EXPECT_GE(silentKeys.size(), 3u);
    for (const auto& candidate : candidatesOf(ContestId::Cwt))
        EXPECT_EQ(silentKeys.count(candidate.call), 0u) << candidate.call;
}

// A member list: call, name, member number on every line.
std::map<std::string, std::pair<std::string, std::string>> members(const std::string& file)
{
    std::map<std::string, std::pair<std::string, std::string>> list;
    for (const auto& line : readLinesOrEmpty(data("CallHistories/" + file))) {
        const Lines fields = splitSkippingEmpty(line, ',');
        // A wrong field count is recorded as a failure and the line is skipped, so one bad line
        // does not stop the remaining lines from being checked.
        EXPECT_EQ(fields.size(), 3u) << line;
        if (fields.size() != 3)
            continue;
        EXPECT_TRUE(isCallShapeReversed(fields[0]) && isName(fields[1]) && isPositiveNumber(fields[2])) << line;
        // emplace reports false for a repeated call, which fails the check; the first entry is the
        // one kept.
        EXPECT_TRUE(list.emplace(fields[0], std::make_pair(fields[1], fields[2])).second) << line;
    }
    return list;
}

TEST(ShippedCallHistories, MemberListsAgreeWithTheSourcesTheyBelongTo)
{
    const auto cwops = members("CWOpsMembersData.csv");
    EXPECT_GE(cwops.size(), 2000u);
    std::map<std::string, SourceCandidate> cwt;
    for (const auto& candidate : candidatesOf(ContestId::Cwt))
        cwt.emplace(candidate.call, candidate);
    for (const auto& [call, member] : cwops) {
        const auto inSource = cwt.find(call);
        ASSERT_NE(inSource, cwt.end()) << call;
        // Every CWOps member must be in the CWT source with the same name and number, though the
        // source may also hold callers who are not members.
        EXPECT_EQ(inSource->second.field2, member.first);
        EXPECT_EQ(inSource->second.field3, member.second);
    }

    const auto foc = members("FOCMembersData.csv");
    EXPECT_GE(foc.size(), 2000u);
    std::map<std::string, std::pair<std::string, std::string>> bwqp;
    for (const auto& candidate : candidatesOf(ContestId::Bwqp))
        bwqp.emplace(candidate.call, std::make_pair(candidate.field2, candidate.field3));
    // The FOC list and the BWQP candidates must match exactly in both directions, with name and
    // number as the values.
    EXPECT_EQ(foc, bwqp);
}

}  // namespace
}  // namespace tarvex
