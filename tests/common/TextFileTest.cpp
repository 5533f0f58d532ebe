/*
 * Checks text-file reading and writing on real files in a temporary folder. readTextLines, and
 * readDecodedText walked with forEachTextLine, must give the same lines for every line end and
 * byte order mark. A missing file or a folder reads as nothing. writeLinesAtomically must replace
 * a file whole with CRLF-ended lines and leave it untouched when the write fails. appendLines adds
 * to a file or creates it, and copyFileReplacing leaves the target as it was when the source is
 * missing.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "common/TextFile.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using testing::readRaw;
using testing::TempDir;
using testing::writeRaw;
using Lines = std::vector<std::string>;

struct LineEndCase {
    const char* name;
    std::string bytes;
    Lines lines;
    // Failure messages show the case's name instead of its raw bytes.
    friend void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }
};

class LineReading : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineReading, AcceptsEveryLineEndAndByteOrderMark)
{
    TempDir dir;
    writeRaw(dir / "f.txt", GetParam().bytes);
    EXPECT_EQ(readTextLines(dir / "f.txt"), GetParam().lines);
}

// A final line end adds no empty line, but a blank line before it does: "A\r\nB\r\n\r\n" gives A,
// B and "". The cases built with a length say so because their bytes hold zeros, which would end a
// C string early.
INSTANTIATE_TEST_SUITE_P(
    Files, LineReading,
    ::testing::Values(LineEndCase{"crlf", "A=1\r\nB=2\r\n", {"A=1", "B=2"}},
                      LineEndCase{"lf", "A=1\nB=2", {"A=1", "B=2"}},
                      LineEndCase{"cr", "A=1\rB=2\r", {"A=1", "B=2"}},
                      LineEndCase{"mixed", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
                      LineEndCase{"blankLast", "A\r\nB\r\n\r\n", {"A", "B", ""}},
                      LineEndCase{"empty", "", {}},
                      LineEndCase{"utf8Bom", "\xEF\xBB\xBFUSER_CALL=N0CALL\r\n", {"USER_CALL=N0CALL"}},
                      LineEndCase{"utf16le", std::string("\xFF\xFE" "A\0=\0" "1\0\r\0\n\0B\0", 14), {"A=1", "B"}},
                      LineEndCase{"utf16be", std::string("\xFE\xFF\0A\0=\0" "1", 8), {"A=1"}},
                      LineEndCase{"utf16Accent", std::string("\xFF\xFE\xE9\0", 4), {"\xC3\xA9"}}),
    [](const auto& info) { return info.param.name; });

// Both reading paths must agree case by case, so the decoded text and the line splitter can be
// changed separately only if the results stay the same.
TEST_P(LineReading, TheDecodedTextWalkedLineByLineGivesTheSameLines)
{
    TempDir dir;
    writeRaw(dir / "f.txt", GetParam().bytes);
    const auto text = readDecodedText(dir / "f.txt");
    ASSERT_TRUE(text);
    Lines lines;
    forEachTextLine(*text, [&lines](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, GetParam().lines);
}

// Both a path that does not exist and a path naming a folder must give an empty optional, not
// empty text.
TEST(LineReading, TheDecodedTextOfAMissingFileOrAFolderIsNothing)
{
    TempDir dir;
    EXPECT_FALSE(readDecodedText(dir / "none.txt"));
    EXPECT_FALSE(readDecodedText(dir.path()));
}

TEST(LineReading, MissingFileIsNothingAndReadsAsEmpty)
{
    TempDir dir;
    EXPECT_FALSE(readTextLines(dir / "none.txt"));
    // readLinesOrEmpty turns the missing file into an empty list, while readTextLines tells
    // "missing" apart from "empty".
    EXPECT_TRUE(readLinesOrEmpty(dir / "none.txt").empty());
    EXPECT_FALSE(readTextLines(dir.path()));  // a folder is not a file
}

// A 3,000,000-character line must come back whole, and the lines before and after it must be
// unaffected.
TEST(LineReading, HandlesVeryLongLines)
{
    TempDir dir;
    const std::string longLine(3'000'000, 'x');
    writeRaw(dir / "long.txt", "first\r\n" + longLine + "\r\nlast");
    const auto lines = readTextLines(dir / "long.txt");
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ((*lines)[1].size(), longLine.size());
    EXPECT_EQ((*lines)[2], "last");
}

// The old content is longer than the new, so any of its bytes left behind by an in-place overwrite
// would show in the comparison.
TEST(AtomicWrite, WritesCrLfAndReplacesTheTargetWhole)
{
    TempDir dir;
    writeRaw(dir / "c.rst", "old content that is longer than the new\r\n");
    // The empty middle line must still be written as its own CRLF.
    ASSERT_TRUE(writeLinesAtomically(dir / "c.rst", {"A=1", "", "B=2"}));
    EXPECT_EQ(readRaw(dir / "c.rst"), "A=1\r\n\r\nB=2\r\n");
    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Makes every write past `bytes` fail (EFBIG) for the lifetime of the object, as a full disk would.
class FileSizeLimit {
public:
    // Saves the current limit and lowers only the soft limit. Ignoring SIGXFSZ makes a write past
    // the limit fail with EFBIG instead of the signal killing the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse order: first the saved limit, then the saved handler.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(AtomicWrite, AWriteThatFailsHalfWayLeavesTheOldFileAndSaysWhy)
{
    TempDir dir;
    writeRaw(dir / "c.rst", "KEEP=1\r\n");
    std::string error;
    {
        // The limit lasts only for this inner block, so later writes in this test and in other
        // tests are not capped.
        FileSizeLimit limit(16);
        // One 200-byte line cannot fit under a 16-byte limit, so the write fails part way.
        EXPECT_FALSE(writeLinesAtomically(dir / "c.rst", {std::string(200, 'x')}, &error));
    }
    // The reason given must name the target file.
    EXPECT_NE(error.find("c.rst"), std::string::npos) << error;
    EXPECT_EQ(readRaw(dir / "c.rst"), "KEEP=1\r\n");
    // A count of one entry means the temporary file was removed after the failure.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "temporary file left";
}

TEST(AtomicWrite, ATargetInAMissingFolderFailsWithAReason)
{
    TempDir dir;
    std::string error;
    // The reason given must name the folder that does not exist.
    EXPECT_FALSE(writeLinesAtomically(dir / "missing-folder" / "c.rst", {"NEW=2"}, &error));
    EXPECT_NE(error.find("missing-folder"), std::string::npos) << error;
}

TEST(Append, AddsLinesAfterTheExistingOnesAndCreatesMissingFiles)
{
    TempDir dir;
    // The first call creates the file. The second call adds its two lines after the first line,
    // each ending in CRLF.
    ASSERT_TRUE(appendLines(dir / "h.txt", {"1,A"}));
    ASSERT_TRUE(appendLines(dir / "h.txt", {"2,B", "3,C"}));
    EXPECT_EQ(readRaw(dir / "h.txt"), "1,A\r\n2,B\r\n3,C\r\n");
}

TEST(Copy, ReplacesTheTargetAndFailsWithoutTouchingItWhenTheSourceIsMissing)
{
    TempDir dir;
    writeRaw(dir / "a", "one\r\n");
    writeRaw(dir / "b", "two\r\n");
    // The target's old content "two" must be replaced entirely.
    ASSERT_TRUE(copyFileReplacing(dir / "a", dir / "b"));
    EXPECT_EQ(readRaw(dir / "b"), "one\r\n");
    std::string error;
    // A missing source must give a reason and leave "b" still holding the content copied earlier.
    EXPECT_FALSE(copyFileReplacing(dir / "none", dir / "b", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readRaw(dir / "b"), "one\r\n");
}

}  // namespace
}  // namespace tarvex
