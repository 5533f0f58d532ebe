/*
 * Checks the text helpers: splitting that drops empty pieces, lenient and strict integer reading,
 * splitting a tag line at its first equals sign, trimming, and case-insensitive comparison.
 */
#include <gtest/gtest.h>

#include "common/Text.h"

namespace tarvex {
namespace {

TEST(SplitSkippingEmpty, DropsEmptyPiecesSoRunsOfCommasCountAsOne)
{
    EXPECT_EQ(splitSkippingEmpty(",N0CALL,,PAT,777,", ','), (std::vector<std::string>{"N0CALL", "PAT", "777"}));
    // A piece holding only a blank is not empty, so " " stays as a field of its own.
    EXPECT_EQ(splitSkippingEmpty("<D,K1ABC, ,5,>", ','),
              (std::vector<std::string>{"<D", "K1ABC", " ", "5", ">"}));
    EXPECT_TRUE(splitSkippingEmpty("", ',').empty());
    EXPECT_TRUE(splitSkippingEmpty(",,,", ',').empty());
}

struct IntegerCase {
    const char* text;
    long long leading;
    std::optional<long long> strict;
    friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class IntegerReading : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerReading, LeadingAndStrictConversionsAgreeWithTheirRules)
{
    const auto& c = GetParam();
    EXPECT_EQ(leadingInteger(c.text), c.leading) << c.text;
    EXPECT_EQ(parseInteger(c.text), c.strict) << c.text;
}

// leadingInteger reads the digits at the start and gives 0 when none come first. parseInteger
// accepts only a whole number, with leading but not trailing blanks, so "5 " is 5 leniently and
// nothing strictly. The 23-digit text gives fifteen nines leniently and nothing strictly.
INSTANTIATE_TEST_SUITE_P(Texts, IntegerReading,
                         ::testing::Values(IntegerCase{"12AB", 12, std::nullopt}, IntegerCase{"A1", 0, std::nullopt},
                                           IntegerCase{"0", 0, 0}, IntegerCase{"-37", -37, -37},
                                           IntegerCase{" 42", 42, 42}, IntegerCase{"", 0, std::nullopt},
                                           IntegerCase{"5 ", 5, std::nullopt},
                                           IntegerCase{"99999999999999999999999", 999999999999999, std::nullopt}));

TEST(TagLine, SplitsAtTheFirstEqualsOnly)
{
    // Only the first equals sign splits the line. Later ones, and the blanks around them, stay in
    // the value.
    const auto tag = splitTagLine("MSG_CWT_CQ=CWT = TEST");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->name, "MSG_CWT_CQ");
    EXPECT_EQ(tag->value, "CWT = TEST");
    EXPECT_FALSE(splitTagLine("no equals here"));
}

TEST(Trim, RemovesBlanksAndControlCharactersAtBothEnds)
{
    // The tab and CR at the end go as well as the blanks.
    EXPECT_EQ(trim("  <D,K1ABC,>\t\r"), "<D,K1ABC,>");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trimRight("a b  "), "a b");
}

TEST(CaseInsensitiveEquality, ComparesLettersOnly)
{
    EXPECT_TRUE(equalsIgnoreCase("arrl dx cw", "ARRL DX CW"));
    // A prefix is not equal, even when its letters match.
    EXPECT_FALSE(equalsIgnoreCase("ARRL DX", "ARRL DX CW"));
}

}  // namespace
}  // namespace tarvex
