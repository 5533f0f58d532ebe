/*
 * Tests the readers of reference lists. fillList gives a file's lines, or reports a missing file
 * through the prompter with a message that depends on the file name. abbreviationOf finds the
 * value for a full name in a Name=Abbreviation file, and loadSectionAbbreviations collects those
 * values into a sorted list without repeats.
 */
#include <gtest/gtest.h>

#include "config/ReferenceLists.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using testing::ScriptedPrompter;
using testing::TempDir;
using testing::writeRaw;
using Lines = std::vector<std::string>;

// Lines are not trimmed, and the empty line ended by the final CRLF is kept as "".
TEST(FillList, GivesEveryLineAsItStandsIncludingABlankLastLine)
{
    TempDir dir;
    writeRaw(dir / "ARRL_Sections.txt", "Louisiana\r\n  Maine \r\n\r\n");
    ScriptedPrompter prompter;
    EXPECT_EQ(fillList(dir / "ARRL_Sections.txt", prompter), (Lines{"Louisiana", "  Maine ", ""}));
    EXPECT_TRUE(prompter.boxes.empty());
}

struct MissingCase {
    const char* file;
    const char* message;
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.file; }
};

class MissingList : public ::testing::TestWithParam<MissingCase> {};

// rfind at position 0 tests that the box text starts with the expected message.
TEST_P(MissingList, ShowsItsMessageAndGivesNothing)
{
    TempDir dir;
    ScriptedPrompter prompter;
    EXPECT_FALSE(fillList(dir / GetParam().file, prompter));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].kind, PromptKind::Error);
    EXPECT_EQ(prompter.boxes[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompter.boxes[0].text.rfind(GetParam().message, 0), 0u) << prompter.boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(Files, MissingList,
                         ::testing::Values(MissingCase{"ARRL_Sections.txt", "SectionFullNames file is missing"},
                                           MissingCase{"StateProvinces.txt",
                                                       "ERROR:State Provinces FullNames file is missing"},
                                           MissingCase{"NAQP-Qths.txt", "NAQP Qth file is missing"},
                                           MissingCase{"ARRL-DX-Powers.txt", "Cannot open file"}));

// The first match ignoring case wins, so "LA" beats the later "XX". The value is everything after
// the first '='. An unknown name gives "" and a missing file gives nullopt.
TEST(AbbreviationOf, MatchesTheFullNameIgnoringCaseAndKeepsAllAfterTheFirstEquals)
{
    TempDir dir;
    writeRaw(dir / "map.txt", "Maine=ME\r\nLouisiana=LA\r\nOdd=A=B\r\nlouisiana=XX\r\n");
    EXPECT_EQ(abbreviationOf(dir / "map.txt", "LOUISIANA"), "LA");
    EXPECT_EQ(abbreviationOf(dir / "map.txt", "Odd"), "A=B");
    EXPECT_EQ(abbreviationOf(dir / "map.txt", "Texas"), "");
    EXPECT_EQ(abbreviationOf(dir / "missing.txt", "Maine"), std::nullopt);
}

// " NTX " is trimmed, "ZZ=extra" is cut at the second '=', the repeated "ME" appears once, and the
// "" sorted first comes from the line without '='.
TEST(SectionAbbreviations, AreTrimmedSortedUniqueAndCutAtASecondEquals)
{
    TempDir dir;
    writeRaw(dir / "map.txt", "Texas North= NTX \r\nMaine=ME\r\nOdd=ZZ=extra\r\nNo separator\r\nAgain=ME\r\n");
    EXPECT_EQ(loadSectionAbbreviations(dir / "map.txt"), (Lines{"", "ME", "NTX", "ZZ"}));
    EXPECT_TRUE(loadSectionAbbreviations(dir / "missing.txt").empty());
}

}  // namespace
}  // namespace tarvex
