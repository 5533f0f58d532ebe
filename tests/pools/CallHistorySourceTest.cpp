// Reading call-history sources: the default file per contest, the fields each contest takes,
// the lines passed over, and bad input that must not upset the reader.

#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "common/Text.h"
#include "pools/CallHistorySource.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Every test here passes this section list. Only the Field Day rows depend on it, and they compare
// against it without regard to case.
const Lines kSections{"EMA", "LA", "STX", "WWA"};

// Pairs one contest with the file name its default source should have inside the call-histories
// folder.
struct DefaultSourceCase {
    ContestId contest;
    std::string fileName;
};

// Names each generated case by the contest's canonical name and the expected file, so the output
// does not show raw bytes.
void PrintTo(const DefaultSourceCase& c, std::ostream* os)
{
    *os << contestInfo(c.contest).canonicalName << " -> " << c.fileName;
}

class DefaultSource : public ::testing::TestWithParam<DefaultSourceCase> {};

TEST_P(DefaultSource, IsTheContestsFileInTheCallHistoriesFolder)
{
    const fs::path folder = "/home/op/Documents/N0CALL/Tarvex/CallHistories";
    // The expected default is the folder joined with the contest's file name, so only the last
    // path element differs between contests.
    EXPECT_EQ(defaultSourceFile(GetParam().contest, folder), folder / GetParam().fileName);
}

// CWT and CW Open share one file name, while each of the other six contests has a name of its own.
INSTANTIATE_TEST_SUITE_P(
    Contests, DefaultSource,
    ::testing::Values(DefaultSourceCase{ContestId::Cwt, "CWT-CallHistory-From-W0DATA-1852.txt"},
                      DefaultSourceCase{ContestId::CwOpen, "CWT-CallHistory-From-W0DATA-1852.txt"},
                      DefaultSourceCase{ContestId::ArrlDx, "ARRL-DX-Calls.txt"},
                      DefaultSourceCase{ContestId::Naqp, "NAQP-CallHistory.csv"},
                      DefaultSourceCase{ContestId::ArrlFd, "FieldDay-CallHistory.csv"},
                      DefaultSourceCase{ContestId::ArrlSs, "ARRLSS-CallHistory-From-AOCC.csv"},
                      DefaultSourceCase{ContestId::Bwqp, "FOCMembersData-ByCall.csv"},
                      DefaultSourceCase{ContestId::Wpx, "WPX-CallHistory.csv"}));

TEST(DefaultSourceOutsideTheEight, IsEmpty)
{
    // A value just past the eight contests and a negative value both give an empty path rather
    // than a file.
    EXPECT_TRUE(defaultSourceFile(static_cast<ContestId>(8), "/tmp").empty());
    EXPECT_TRUE(defaultSourceFile(static_cast<ContestId>(-1), "/tmp").empty());
}

// One source line in one contest and the candidate it gives (nothing: passed over).
struct LineCase {
    ContestId contest;
    std::string line;
    // An empty optional means the line is passed over. Otherwise it holds the call and the two
    // fields the contest keeps.
    std::optional<SourceCandidate> expected;
};

// The line is cut to 60 characters in the case description so that very long inputs keep the test
// output readable.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << contestInfo(c.contest).shortName << " \"" << c.line.substr(0, 60) << "\" -> ";
    if (c.expected)
        *os << "[" << c.expected->call << "|" << c.expected->field2 << "|" << c.expected->field3 << "]";
    else
        *os << "passed over";
}

class SourceLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(SourceLine, GivesTheContestsFieldsOrIsPassedOver)
{
    // All cases share one section list, so the list only changes the outcome of the Field Day
    // rows.
    EXPECT_EQ(candidateFromLine(GetParam().contest, GetParam().line, kSections), GetParam().expected);
}

// Seventeen characters, five more than the twelve that the expected name keeps.
const std::string kLongName = "BARTHOLOMEWXAVIER";  // 17 characters

// Empty pieces are skipped before fields are counted, so ",,N0CALL,,PAT,,777,," still yields three
// fields. Fields after the third are ignored, and the CWT third field is not checked as a number,
// so "LA" is accepted there. The expected values show the widths: twelve characters for the call
// and the name, five for the number. A "#" line stays a comment even after leading blanks.
INSTANTIATE_TEST_SUITE_P(
    Cwt, SourceLine,
    ::testing::Values(LineCase{ContestId::Cwt, "N0CALL,PAT,777", SourceCandidate{"N0CALL", "PAT", "777"}},
                      LineCase{ContestId::Cwt, "N0CALL,PAT,777 (SK)", std::nullopt},
                      LineCase{ContestId::Cwt, "N0CALL,PAT(SK),777", std::nullopt},
                      LineCase{ContestId::Cwt, "N0CALL,,777", std::nullopt},  // two fields: no number
                      LineCase{ContestId::Cwt, "N0CALL,PAT", std::nullopt},
                      LineCase{ContestId::Cwt, ",,N0CALL,,PAT,,777,,", SourceCandidate{"N0CALL", "PAT", "777"}},
                      LineCase{ContestId::Cwt, "N0CALL, PAT , LA ,extra,fields", SourceCandidate{"N0CALL", "PAT", "LA"}},
                      LineCase{ContestId::Cwt, "N0CALL," + kLongName + ",123456",
                               SourceCandidate{"N0CALL", "BARTHOLOMEWX", "12345"}},
                      LineCase{ContestId::Cwt, "VERYLONGCALLSIGN,PAT,1", SourceCandidate{"VERYLONGCALL", "PAT", "1"}},
                      LineCase{ContestId::Cwt, "N0CALL, ,777", std::nullopt},  // a blank name is missing
                      LineCase{ContestId::Cwt, "N0CALL,BOB><B,777", std::nullopt},  // would split the frame
                      LineCase{ContestId::Cwt, "!!Order!!,Call,Name,Exch1", std::nullopt},
                      LineCase{ContestId::Cwt, "# CWT call history, members to 1852", std::nullopt},
                      LineCase{ContestId::Cwt, "  #K1ABC,BOB,12", std::nullopt},
                      LineCase{ContestId::Cwt, "", std::nullopt},
                      LineCase{ContestId::Cwt, ",,,,", std::nullopt}));

// Only CWT and CW Open drop lines holding "(SK)", while ARRL DX and BWQP keep them. Field Day
// matches the section without regard to case but keeps it as written, and cuts the class to four
// characters, so "12AB3" becomes "12AB". Sweepstakes pads "7" to "07", cuts "1972" to "19" and
// does not check its section against the list. WPX cuts its number to five characters. A contest
// value of 9 gives nothing.
INSTANTIATE_TEST_SUITE_P(
    OtherContests, SourceLine,
    ::testing::Values(LineCase{ContestId::CwOpen, "N0CALL,PAT", SourceCandidate{"N0CALL", "PAT", ""}},
                      LineCase{ContestId::CwOpen, "N0CALL,PAT,777", SourceCandidate{"N0CALL", "PAT", ""}},
                      LineCase{ContestId::CwOpen, "N0CALL,PAT,(SK)", std::nullopt},
                      LineCase{ContestId::CwOpen, "N0CALL", std::nullopt},
                      LineCase{ContestId::ArrlDx, "DL1ABC", SourceCandidate{"DL1ABC", "", ""}},
                      LineCase{ContestId::ArrlDx, "DL1ABC,HANS,(SK)", SourceCandidate{"DL1ABC", "", ""}},
                      LineCase{ContestId::ArrlDx, "  ", std::nullopt},
                      LineCase{ContestId::ArrlFd, "W1AW,2A,EMA", SourceCandidate{"W1AW", "2A", "EMA"}},
                      LineCase{ContestId::ArrlFd, "W1AW,2A,ema", SourceCandidate{"W1AW", "2A", "ema"}},
                      LineCase{ContestId::ArrlFd, "W1AW, 2A, EMA", SourceCandidate{"W1AW", "2A", "EMA"}},
                      LineCase{ContestId::ArrlFd, "W1AW,2A,XYZ", std::nullopt},
                      LineCase{ContestId::ArrlFd, "W1AW,2A", std::nullopt},
                      LineCase{ContestId::ArrlFd, "W1AW,12AB3,WWA", SourceCandidate{"W1AW", "12AB", "WWA"}},
                      LineCase{ContestId::Naqp, "K5XYZ,JIM,LA", SourceCandidate{"K5XYZ", "JIM", "LA"}},
                      LineCase{ContestId::Naqp, "K5XYZ,JIM", std::nullopt},
                      LineCase{ContestId::Bwqp, "G3ABC,NIGEL,1234", SourceCandidate{"G3ABC", "NIGEL", "1234"}},
                      LineCase{ContestId::Bwqp, "G3ABC,NIGEL,1234 (SK)", SourceCandidate{"G3ABC", "NIGEL", "1234"}},
                      LineCase{ContestId::Bwqp, "G3ABC,,1234", std::nullopt},
                      LineCase{ContestId::Wpx, "OK1ABC,1234", SourceCandidate{"OK1ABC", "1234", ""}},
                      LineCase{ContestId::Wpx, "OK1ABC,1234567", SourceCandidate{"OK1ABC", "12345", ""}},
                      LineCase{ContestId::Wpx, "OK1ABC", std::nullopt},
                      LineCase{ContestId::ArrlSs, "K5XYZ,72,STX", SourceCandidate{"K5XYZ", "72", "STX"}},
                      LineCase{ContestId::ArrlSs, "K5XYZ,7,STX", SourceCandidate{"K5XYZ", "07", "STX"}},
                      LineCase{ContestId::ArrlSs, "K5XYZ,1972,STX", SourceCandidate{"K5XYZ", "19", "STX"}},
                      LineCase{ContestId::ArrlSs, "K5XYZ,72,  XYZW ", SourceCandidate{"K5XYZ", "72", "XYZW"}},
                      LineCase{ContestId::ArrlSs, "K5XYZ,72", std::nullopt},
                      LineCase{ContestId::ArrlSs, "K5XYZ,,STX", std::nullopt},
                      LineCase{static_cast<ContestId>(9), "K5XYZ,72,STX", std::nullopt}));

// The candidate of a line by the rules read plainly, with the system's comma tokenizer: each
// field trimmed, cut to its width and trimmed again; missing when that leaves nothing or a
// frame bracket. The filter finds its fields its own, faster way and must agree.
std::optional<SourceCandidate> plainCandidate(ContestId contest, const std::string& line)
{
    // Trimming before the prefix tests lets a header or "#" comment preceded by blanks still be
    // recognised as a non-data line.
    const std::string text = trim(line);
    if (text.starts_with("!!Order!!") || text.starts_with('#'))
        return std::nullopt;
    // The search runs over the whole untrimmed line, so "(SK)" inside any field, or as a field of
    // its own, passes the line over.
    if ((contest == ContestId::Cwt || contest == ContestId::CwOpen) && line.find("(SK)") != std::string::npos)
        return std::nullopt;
    // Empty pieces are dropped, so a field index counts only non-empty pieces. In ",,A", "A" is at
    // index 0.
    const Lines pieces = splitSkippingEmpty(line, ',');
    const auto field = [&pieces](std::size_t index, std::size_t width) {
        // An index past the last piece gives an empty field. The second trim matters when the cut
        // ends on a blank: "ABCDEFGHIJK LMN" cut to 12 is "ABCDEFGHIJK " and becomes
        // "ABCDEFGHIJK".
        const std::string value = index < pieces.size() ? trim(cutTo(trim(pieces[index]), width)) : "";
        // A field holding '<' or '>' is treated as empty, which drops the line whenever the
        // contest requires that field.
        return value.find_first_of("<>") == std::string::npos ? value : "";
    };
    const std::string call = field(0, kSourceCallWidth);
    std::string second;
    std::string third;
    // Each contest clears the flags for fields it does not take, so the final check only demands
    // what that contest uses.
    bool needsSecond = true;
    bool needsThird = true;
    switch (contest) {
    case ContestId::Cwt:
    case ContestId::Bwqp:
        second = field(1, kSourceNameWidth);
        third = field(2, kSourceNumberWidth);
        break;
    case ContestId::CwOpen:
        second = field(1, kSourceNameWidth);
        needsThird = false;
        break;
    case ContestId::ArrlDx:
        needsSecond = needsThird = false;
        break;
    case ContestId::Naqp:
        second = field(1, kSourceNameWidth);
        third = field(2, kSourceSectionWidth);
        break;
    case ContestId::ArrlFd: {
        second = field(1, kSourceClassWidth);
        third = field(2, kSourceSectionWidth);
        // The section must equal a listed one without regard to case. Field Day lines fail here
        // before the general emptiness check, and the field keeps its own case.
        const bool listed = std::any_of(kSections.begin(), kSections.end(), [&third](const std::string& section) {
            return toUpper(section) == toUpper(third);
        });
        if (!listed)
            return std::nullopt;
        break;
    }
    case ContestId::ArrlSs:
        second = field(1, kSourceCheckWidth);
        third = field(2, kSourceSectionWidth);
        // A one-digit check gains a leading zero, so "7" becomes "07". Wider checks have already
        // been cut to their width.
        if (second.size() == 1)
            second = "0" + second;
        break;
    case ContestId::Wpx:
        second = field(1, kSourceNumberWidth);
        needsThird = false;
        break;
    }
    // ARRL DX needs only a call. The other contests also need every field that is still flagged.
    if (call.empty() || (needsSecond && second.empty()) || (needsThird && third.empty()))
        return std::nullopt;
    return SourceCandidate{call, second, third};
}

// Lines built from pieces a source may hold, good and bad, with every kind of separator, so that
// commas, blanks and brackets fall on every position of the eight-character steps.
std::string randomSourceLine(std::mt19937& random)
{
    // The pieces cover valid and invalid calls, names longer than the widths, mixed-case sections,
    // checks of one to seven digits, blanks, tabs, brackets, "(SK)", a two-byte UTF-8 letter, a
    // control byte, and the comment and header markers.
    static const std::vector<std::string> kPieces{
        "K1ABC", "N0CALL", " PAT ", "BARTHOLOMEWXAVIER", "VERYLONGCALLSIGN", "ema", "Stx", "WWA", "la", "XYZ",
        "7", "72", "1972", "1234567", "0", "", "   ", "\t2A\t", "<X>", "B>B", "(SK)", "ABCDEFGHIJK LMN",
        "\xC3\x89TIENNE", "\x01", "#", "!!Order!!"};
    // The empty separator glues two pieces into one field. The other separators put blanks and
    // tabs beside the commas or leave empty pieces.
    static const std::vector<std::string> kSeparators{",", ",,", ", ", " ,", ",\t", ""};
    std::string line;
    // About one line in four starts with a separator, so leading empty pieces are exercised too.
    if (random() % 4 == 0)
        line += kSeparators[random() % kSeparators.size()];
    // From zero to five pieces, so the empty line is also produced.
    for (std::uint32_t count = random() % 6; count > 0; --count) {
        line += kPieces[random() % kPieces.size()];
        line += kSeparators[random() % kSeparators.size()];
    }
    return line;
}

std::string describe(const std::optional<SourceCandidate>& candidate)
{
    // Both results are rendered as text so that a mismatch prints readable candidates on both
    // sides.
    return candidate ? "[" + candidate->call + "|" + candidate->field2 + "|" + candidate->field3 + "]" : "passed over";
}

TEST(SourceLineFilter, AgreesWithThePlainRulesOnManyLines)
{
    // A fixed seed makes every run test the same 4000 lines, so a failure can be repeated. Each
    // line is checked under all eight contests, 32000 comparisons in total.
    std::mt19937 random(20240501u);
    for (int round = 0; round < 4000; ++round) {
        const std::string line = randomSourceLine(random);
        for (int number = 0; number < 8; ++number) {
            const auto contest = static_cast<ContestId>(number);
            // ASSERT stops at the first disagreement and reports the contest and the exact line.
            ASSERT_EQ(describe(candidateFromLine(contest, line, kSections)), describe(plainCandidate(contest, line)))
                << contestInfo(contest).shortName << " \"" << line << "\"";
        }
    }
}

class SourceFile : public ::testing::Test {
protected:
    // Each call overwrites source.csv in the fixture's temporary folder and reads it back through
    // the file reader. This covers decoding and line splitting as well as the per-line rules.
    std::vector<SourceCandidate> read(ContestId contest, const std::string& bytes)
    {
        testing::writeRaw(m_dir / "source.csv", bytes);
        return readSourceCandidates(contest, m_dir / "source.csv", kSections);
    }
    testing::TempDir m_dir;
};

TEST_F(SourceFile, KeepsFileOrderAndDuplicates)
{
    // The first and third lines are equal, and both survive in file order.
    const auto candidates = read(ContestId::Naqp, "K5XYZ,JIM,LA\r\nW1AW,HIRAM,CT\r\nK5XYZ,JIM,LA\r\n");
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].call, "K5XYZ");
    EXPECT_EQ(candidates[1].call, "W1AW");
    EXPECT_EQ(candidates[2], candidates[0]);
}

TEST_F(SourceFile, AMissingFileOrAContestOutsideTheEightGivesNothing)
{
    EXPECT_TRUE(readSourceCandidates(ContestId::Cwt, m_dir / "none.txt", kSections).empty());
    // A good line still gives nothing when the contest is outside the eight.
    EXPECT_TRUE(read(static_cast<ContestId>(8), "N0CALL,PAT,777\r\n").empty());
}

TEST_F(SourceFile, SkipsTheHeaderCommentsAndEmptyLinesOfTheCommonLayout)
{
    // The header follows a UTF-8 byte-order mark. The trailing comma after 777 only adds an empty
    // piece, and "(SK)" as a separate field still drops the K1ABC line.
    const auto candidates = read(ContestId::Cwt,
                                 "\xEF\xBB\xBF!!Order!!,Call,Name,Exch1,UserText,\r\n"
                                 "# CWops call history\r\n"
                                 "\r\n"
                                 "N0CALL,PAT,777,\r\n"
                                 "#W1AW,HIRAM,1\r\n"
                                 "K1ABC,BOB,12,(SK)\r\n"
                                 "\r\n");
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0], (SourceCandidate{"N0CALL", "PAT", "777"}));
}

TEST_F(SourceFile, AByteOrderMarkDoesNotBecomePartOfTheFirstCall)
{
    auto candidates = read(ContestId::ArrlDx, "\xEF\xBB\xBF" "DL1ABC\r\nG3XYZ\r\n");
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].call, "DL1ABC");
    // UTF-16 little endian with its mark.
    candidates = read(ContestId::ArrlDx, std::string("\xFF\xFE" "D\0L\0" "1\0A\0" "\r\0\n\0", 14));
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].call, "DL1A");
}

TEST_F(SourceFile, AcceptsEveryLineEnd)
{
    // CR alone, LF alone, CR LF, and a last line with no ending all count as line ends, giving
    // four candidates.
    EXPECT_EQ(read(ContestId::Wpx, "OK1ABC,12\rOK2DEF,34\nOK3GHI,56\r\nOK4JKL,78").size(), 4u);
}

TEST_F(SourceFile, SurvivesVeryLongAndMalformedLines)
{
    // The call of a million characters is cut to twelve.
    std::string bytes = std::string(1'000'000, 'X') + ",PAT,777\r\n";  // one call of a million characters
    // A line of commas alone has no non-empty field, so it gives nothing.
    bytes += std::string(200'000, ',') + "\r\n";
    // The name and the number are cut to 12 and 5 characters.
    bytes += "N0CALL," + std::string(300'000, 'A') + "," + std::string(300'000, '9') + "\r\n";
    // Nine bytes including zero bytes. The test expects no candidate from them, and expects
    // reading to continue with the next line.
    bytes += std::string("\0\0\0,\x01,\x7f\r\n", 9);
    bytes += "K1ABC,BOB,12\r\n";
    const auto candidates = read(ContestId::Cwt, bytes);
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].call, std::string(12, 'X'));
    EXPECT_EQ(candidates[1], (SourceCandidate{"N0CALL", std::string(12, 'A'), "99999"}));
    EXPECT_EQ(candidates[2], (SourceCandidate{"K1ABC", "BOB", "12"}));
    for (const auto& candidate : candidates) {
        // The third field is held to the number width because these are CWT lines.
        EXPECT_LE(candidate.call.size(), kSourceCallWidth);
        EXPECT_LE(candidate.field2.size(), kSourceNameWidth);
        EXPECT_LE(candidate.field3.size(), kSourceNumberWidth);
    }
}

}  // namespace
}  // namespace tarvex
