/*
 * Tests ScoreHistory, which opens a history file per contest and version in the workspace
 * databases folder, builds a record from a session's figures and appends it as a numbered line.
 * Each record is written with a CRLF before it and the report path as its last field. A test opens
 * a file with OpenHistoryFile first; BuildHistoryRecord then holds a pending record until
 * AppendHistoryRecord writes it, and the fixture's saveExample makes both calls. The cases cover
 * file naming, how the next Index follows the last record, separate files per version, awkward
 * report paths, contest mismatches, an unopenable file and a write cut short by a file-size limit.
 * A table-driven suite pins down nextIndexAfter on its own.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <sys/resource.h>

#include "competition/HistoryRecords.h"
#include "competition/ScoreHistory.h"
#include "config/Workspace.h"
#include "support/TestDoubles.h"
#include "HistoryFixtures.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using testing::readRaw;
using testing::TempDir;
using testing::writeRaw;
using Lines = std::vector<std::string>;
using testing::cwtExample;

// The fields cwtExample() yields, without the leading Index and the trailing report path; expected
// lines are built as "\r\n<index>," + this + "," + path.
const std::string kCwtExampleRecord =
    "N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC,30,42,35,70,3,105,30,60,4,2,1,7,0.17,3,2,1,0,6,0.14,"
    "27.00";

// Each test gets a fresh temporary directory, so history files never carry over between tests.
class ScoreHistoryTest : public ::testing::Test {
protected:
    TempDir dir;
    // The databases folder lands under dir/"Documents"; SetUp creates it before any test opens a
    // history file there.
    WorkspacePaths paths = computeWorkspacePaths(dir / "Documents", dir / "install");
    ScoreHistory history;

    void SetUp() override { fs::create_directories(paths.databases); }

    // Builds the CWT example and appends it, as a confirmed save does.
    bool saveExample(const fs::path& report, std::string* error = nullptr)
    {
        // Replaces any pending record with the CWT example; the append below writes that pending
        // record.
        history.BuildHistoryRecord(cwtExample());
        return history.AppendHistoryRecord(report, error);
    }
};

// An empty file means no history yet, so the next Index is 1. Reopening with another contest and
// version switches both the path and contest().
TEST_F(ScoreHistoryTest, FirstOpenCreatesAnEmptyFileNamedAfterContestAndVersion)
{
    ASSERT_TRUE(history.OpenHistoryFile(paths, ContestId::Cwt, 0));
    EXPECT_EQ(history.path(), paths.databases / "CWT_Scores_v0.txt");
    EXPECT_TRUE(fs::exists(history.path()));
    EXPECT_EQ(fs::file_size(history.path()), 0u);
    EXPECT_EQ(history.nextIndex(), 1u);
    EXPECT_FALSE(history.historyExists());

    ASSERT_TRUE(history.OpenHistoryFile(paths, ContestId::ArrlSs, 4));
    EXPECT_EQ(history.path(), paths.databases / "ARRLSS_Scores_v4.txt");
    EXPECT_EQ(history.contest(), ContestId::ArrlSs);
}

// The line break comes before the record, so the file starts with an empty line and has no
// trailing break. Reading the last record's Index 1 back gives 2, both in this object and in a
// fresh one.
TEST_F(ScoreHistoryTest, FirstAppendWritesALineBreakThenRecordOneAndReopeningGivesIndexTwo)
{
    ASSERT_TRUE(history.OpenHistoryFile(paths, ContestId::Cwt, 0));
    const fs::path report = paths.scoredLogFolder(ContestId::Cwt) / "N0CALL-2024-03-09-1402.log";
    std::string error;
    ASSERT_TRUE(saveExample(report, &error)) << error;
    EXPECT_EQ(readRaw(history.path()), "\r\n1," + kCwtExampleRecord + "," + report.string());
    EXPECT_EQ(history.nextIndex(), 2u);
    EXPECT_TRUE(history.historyExists());
    EXPECT_FALSE(history.hasPendingRecord());

    ScoreHistory reopened;
    ASSERT_TRUE(reopened.OpenHistoryFile(paths, ContestId::Cwt, 0));
    EXPECT_EQ(reopened.nextIndex(), 2u);
    EXPECT_TRUE(reopened.historyExists());
}

// Saving twice appends two records that point to the two files; nothing follows the last one.
TEST_F(ScoreHistoryTest, EachSaveAppendsOneNumberedRecord)
{
    ASSERT_TRUE(history.OpenHistoryFile(paths, ContestId::Cwt, 0));
    ASSERT_TRUE(saveExample("/logs/first.log"));
    ASSERT_TRUE(saveExample("/logs/second.log"));
    EXPECT_EQ(readRaw(history.path()), "\r\n1," + kCwtExampleRecord + ",/logs/first.log\r\n2," + kCwtExampleRecord +
                                           ",/logs/second.log");

    // Parses the file back, showing that each appended line is a well-formed record carrying its
    // own Index and report path.
    TTypedList<TCWTHistory> records;
    loadHistoryRecords(history.path(), records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].index, 2u);
    EXPECT_EQ(records[1].reportFile, "/logs/second.log");
}

TEST_F(ScoreHistoryTest, TheFifthRecordIsTheCwtExampleLine)
{
    // Hand-written records 1 to 4 with placeholder fields; only the leading Index of the last
    // line, "4", decides the next Index.
    writeRaw(paths.databases / "CWT_Scores_v0.txt", "\r\n1,a\r\n2,b\r\n3,c\r\n4,d");
    ASSERT_TRUE(history.OpenHistoryFile(paths, ContestId::Cwt, 0));
    EXPECT_EQ(history.nextIndex(), 5u);
    ASSERT_TRUE(saveExample("/home/op/Tarvex/Logs/CWTLogs/N0CALL-2024-03-09-1402.log"));
    const Lines lines = readLinesOrEmpty(history.path());
    EXPECT_EQ(lines.back(),
              "5,N0CALL,CWOps CWT,2024-03-09 1402 UTC,2024-03-09 1432 UTC,30,42,35,70,3,105,30,60,4,2,1,7,0.17,3,2,1,0,"
              "6,0.14,27.00,/home/op/Tarvex/Logs/CWTLogs/N0CALL-2024-03-09-1402.log");
}

// Version 1 gets its own file that starts again at Index 1, while the version 0 file stays byte
// for byte as it was.
TEST_F(ScoreHistoryTest, ANewVersionStartsAnEmptyHistoryAndLeavesTheOldOne)
{
    ASSERT_TRUE(history.OpenHistoryFile(paths, ContestId::Cwt, 0));
    ASSERT_TRUE(saveExample("/logs/a.log"));
    const std::string old = readRaw(history.path());

    ASSERT_TRUE(history.OpenHistoryFile(paths, ContestId::Cwt, 1));
    EXPECT_EQ(history.nextIndex(), 1u);
    EXPECT_FALSE(history.historyExists());
    ASSERT_TRUE(saveExample("/logs/b.log"));
    EXPECT_EQ(readRaw(paths.databases / "CWT_Scores_v1.txt"), "\r\n1," + kCwtExampleRecord + ",/logs/b.log");
    EXPECT_EQ(readRaw(paths.databases / "CWT_Scores_v0.txt"), old);
}

// The report path is the last field and reads back with its commas intact. The line break inside
// it is written as '?', so each record stays on one line and reopening counts exactly two records,
// giving 3.
TEST_F(ScoreHistoryTest, AReportPathWithCommasOrALineBreakKeepsTheRecordOnOneLine)
{
    ASSERT_TRUE(history.OpenHistoryFile(paths, ContestId::Cwt, 0));
    ASSERT_TRUE(saveExample("/logs/Smith, J/a,b.log"));
    ASSERT_TRUE(saveExample("/logs/odd\nname.log"));
    TTypedList<TCWTHistory> records;
    const HistoryLoad load = loadHistoryRecords(history.path(), records);
    EXPECT_EQ(load.skipped, 0u);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].reportFile, "/logs/Smith, J/a,b.log");
    EXPECT_EQ(records[1].reportFile, "/logs/odd?name.log");
    ScoreHistory reopened;
    ASSERT_TRUE(reopened.OpenHistoryFile(paths, ContestId::Cwt, 0));
    EXPECT_EQ(reopened.nextIndex(), 3u);
}

// Without a built record the append fails and gives a reason. After that, a CWT record is refused
// for the NAQP file with an error naming the contest, the file stays empty and the Index stays at
// 1.
TEST_F(ScoreHistoryTest, NothingIsAppendedWithoutARecordOfThisContest)
{
    ASSERT_TRUE(history.OpenHistoryFile(paths, ContestId::Naqp, 0));
    std::string error;
    EXPECT_FALSE(history.AppendHistoryRecord("/logs/a.log", &error));
    EXPECT_FALSE(error.empty());

    // A CWT session's figures do not go into the NAQP history.
    error.clear();
    EXPECT_FALSE(saveExample("/logs/a.log", &error));
    EXPECT_NE(error.find("CWOps CWT"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(history.path()), 0u);
    EXPECT_EQ(history.nextIndex(), 1u);
}

TEST_F(ScoreHistoryTest, AnUnopenableFileIsReportedAndNothingAdvances)
{
    // A directory at the file's path makes opening fail.
    fs::create_directories(paths.databases / "CWT_Scores_v0.txt");  // a folder where the file belongs
    std::string error;
    EXPECT_FALSE(history.OpenHistoryFile(paths, ContestId::Cwt, 0, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(history.nextIndex(), 1u);

    error.clear();
    EXPECT_FALSE(saveExample("/logs/a.log", &error));
    EXPECT_NE(error.find("CWT_Scores_v0.txt"), std::string::npos) << error;
    EXPECT_EQ(history.nextIndex(), 1u);
    // The failed save keeps its built record, so a later AppendHistoryRecord can write it without
    // rebuilding it.
    EXPECT_TRUE(history.hasPendingRecord()) << "the record is kept for another try";
}

// A write that stops half-way (here: the file-size limit lets ten more bytes through) must not
// leave half a record behind, and the next save must still get the next Index.
class AppendFailure : public ScoreHistoryTest {
protected:
    // The process's file-size limit as it was before the test, restored in TearDown so that later
    // tests write without a cap.
    rlimit m_saved{};
    // The prior SIGXFSZ disposition. SetUp ignores the signal, so a write past the limit fails
    // with an error instead of ending the test process.
    void (*m_savedHandler)(int) = nullptr;

    void SetUp() override
    {
        ScoreHistoryTest::SetUp();
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &m_saved), 0);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    // Lowers only the soft limit and keeps the hard one, so the saved limit can be set again
    // without privileges.
    void limitFileSize(std::uintmax_t bytes)
    {
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
};

TEST_F(AppendFailure, LeavesTheFileAsItWasAndTheIndexWhereItWas)
{
    ASSERT_TRUE(history.OpenHistoryFile(paths, ContestId::Cwt, 0));
    ASSERT_TRUE(saveExample("/logs/first.log"));
    const std::string before = readRaw(history.path());

    // The file holds one record; ten more bytes let in "\r\n2," and the start of the second
    // record. The file still matching `before` afterwards shows that the partial write was taken
    // back.
    limitFileSize(before.size() + 10);
    std::string error;
    EXPECT_FALSE(saveExample("/logs/second.log", &error));
    ::setrlimit(RLIMIT_FSIZE, &m_saved);

    EXPECT_NE(error.find("CWT_Scores_v0.txt"), std::string::npos) << error;
    EXPECT_EQ(readRaw(history.path()), before);
    EXPECT_EQ(history.nextIndex(), 2u);

    // With the limit lifted, the record kept from the failed save is appended as it stands and
    // still takes Index 2.
    ASSERT_TRUE(history.AppendHistoryRecord("/logs/second.log"));
    EXPECT_EQ(readRaw(history.path()), before + "\r\n2," + kCwtExampleRecord + ",/logs/second.log");
}

// One nextIndexAfter case: the file's lines as read, where a leading "" stands for the empty line
// before the first CRLF; name is what PrintTo shows.
struct NextIndexCase {
    std::string name;
    Lines lines;
    std::uint32_t expected;
    friend void PrintTo(const NextIndexCase& c, std::ostream* os) { *os << c.name; }
};

class NextIndex : public ::testing::TestWithParam<NextIndexCase> {};

TEST_P(NextIndex, FollowsTheLastRecord)
{
    EXPECT_EQ(nextIndexAfter(GetParam().lines), GetParam().expected);
}

// The last non-blank line decides. Only its leading digits are read, after any blanks ("12AB"
// gives 13), and a line with no digits or with a sign starts again at 1. Whitespace-only last
// lines are passed over, and an Index too large for 32 bits gives 4294967295 instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Files, NextIndex,
    ::testing::Values(NextIndexCase{"EmptyFile", {}, 1}, NextIndexCase{"OnlyTheFirstLineBreak", {""}, 1},
                      NextIndexCase{"OneRecord", {"", "1,N0CALL"}, 2},
                      NextIndexCase{"LastLineCounts", {"", "9,x", "3,y"}, 4},
                      NextIndexCase{"LeadingDigitsOnly", {"", "12AB,x"}, 13},
                      NextIndexCase{"NoDigitsStartsAgain", {"", "4,x", "garbage"}, 1},
                      NextIndexCase{"NoSign", {"", "-7,x"}, 1},
                      NextIndexCase{"BlankLastLineIsPassedOver", {"", "6,x", "   ", ""}, 7},
                      NextIndexCase{"BlanksBeforeTheIndex", {"", "  8,x"}, 9},
                      NextIndexCase{"CounterDoesNotWrap", {"", "99999999999,x"}, 4294967295u}));

}  // namespace
}  // namespace tarvex
