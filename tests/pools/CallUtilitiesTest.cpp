// Call-sign shapes, exchange-field tests, word extraction and padding.

#include <gtest/gtest.h>

#include <ostream>

#include "pools/CallUtilities.h"

namespace tarvex {
namespace {

using Lines = std::vector<std::string>;

// One text and what a one-argument test says of it.
struct TextCase {
    const char* rule;
    // Any free function from string_view to bool fits here, so one parameterised test covers every
    // one-argument rule.
    bool (*test)(std::string_view);
    std::string text;
    bool expected;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.rule << "(\"" << c.text << "\") is " << (c.expected ? "true" : "false");
}

class TextRule : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRule, JudgesTheTextAsWritten)
{
    const TextCase& c = GetParam();
    // The text is passed exactly as written, with no trimming or case change.
    EXPECT_EQ(c.test(c.text), c.expected);
}

// The cases show that a call shape needs three to twelve characters including a digit and must not
// end in a digit. It must not start with a digit unless it holds a "/", and lower case is
// accepted. The reversed variant answers differently on the same kind of text: it accepts "4X1AB"
// and "N0CALL1/P" but still rejects "N0CALL1".
INSTANTIATE_TEST_SUITE_P(
    CallShape, TextRule,
    ::testing::Values(TextCase{"isCallShape", isCallShape, "N0CALL", true},
                      TextCase{"isCallShape", isCallShape, "K1A", true},
                      TextCase{"isCallShape", isCallShape, "n0call", true},
                      TextCase{"isCallShape", isCallShape, "4X1AB", false},        // digit first, no "/"
                      TextCase{"isCallShape", isCallShape, "4X/N0CALL", true},     // "/" lifts the digit rule
                      TextCase{"isCallShape", isCallShape, "K1", false},           // two characters
                      TextCase{"isCallShape", isCallShape, "NOCALL", false},       // no digit
                      TextCase{"isCallShape", isCallShape, "N0CALLN0CALL", true},  // 12 characters
                      TextCase{"isCallShape", isCallShape, "N0CALLN0CALLX", false},
                      TextCase{"isCallShape", isCallShape, "ABC1", false},         // the digit is last
                      TextCase{"isCallShape", isCallShape, "AB12", false},
                      TextCase{"isCallShapeReversed", isCallShapeReversed, "N0CALL", true},
                      TextCase{"isCallShapeReversed", isCallShapeReversed, "N0CALL1", false},
                      TextCase{"isCallShapeReversed", isCallShapeReversed, "N0CALL1/P", true},
                      TextCase{"isCallShapeReversed", isCallShapeReversed, "4X1AB", true},
                      TextCase{"isCallShapeReversed", isCallShapeReversed, "NOCALL", false},
                      TextCase{"isCallShapeReversed", isCallShapeReversed, "N0", false}));

// Power text takes digits, "K" or "kw", but not "1K" or "KWW". A Field Day class is digits and a
// capital letter, and "2G" and "2a" fail. A positive number needs leading digits with a value
// above zero: trailing letters are allowed, "00A" is not, and 23 digits still pass without
// overflow. The letter and digit tests accept the empty text, while isName rejects it and a blank.
INSTANTIATE_TEST_SUITE_P(
    ExchangeFields, TextRule,
    ::testing::Values(TextCase{"isPowerText", isPowerText, "kw", true},
                      TextCase{"isPowerText", isPowerText, "K", true},
                      TextCase{"isPowerText", isPowerText, "100", true},
                      TextCase{"isPowerText", isPowerText, "", false},
                      TextCase{"isPowerText", isPowerText, "1K", false},
                      TextCase{"isPowerText", isPowerText, "KWW", false},
                      TextCase{"isFieldDayClass", isFieldDayClass, "2A", true},
                      TextCase{"isFieldDayClass", isFieldDayClass, "12F", true},
                      TextCase{"isFieldDayClass", isFieldDayClass, "2G", false},
                      TextCase{"isFieldDayClass", isFieldDayClass, "2a", false},
                      TextCase{"isFieldDayClass", isFieldDayClass, "A", false},
                      TextCase{"isFieldDayClass", isFieldDayClass, "AA", false},
                      TextCase{"isPositiveNumber", isPositiveNumber, "12AB", true},
                      TextCase{"isPositiveNumber", isPositiveNumber, "007", true},
                      TextCase{"isPositiveNumber", isPositiveNumber, "99999999999999999999999", true},
                      TextCase{"isPositiveNumber", isPositiveNumber, "0", false},
                      TextCase{"isPositiveNumber", isPositiveNumber, "00A", false},
                      TextCase{"isPositiveNumber", isPositiveNumber, "A1", false},
                      TextCase{"isPositiveNumber", isPositiveNumber, "-5", false},
                      TextCase{"isPositiveNumber", isPositiveNumber, "", false},
                      TextCase{"isThreeDigits", isThreeDigits, "599", true},
                      TextCase{"isThreeDigits", isThreeDigits, "59", false},
                      TextCase{"isThreeDigits", isThreeDigits, "5NN", false},
                      TextCase{"isTwoDigits", isTwoDigits, "07", true},
                      TextCase{"isTwoDigits", isTwoDigits, "7", false},
                      TextCase{"isTwoDigits", isTwoDigits, "7A", false},
                      TextCase{"isSingleChar", isSingleChar, "A", true},
                      TextCase{"isSingleChar", isSingleChar, "", false},
                      TextCase{"isSingleChar", isSingleChar, "AB", false},
                      TextCase{"isAllLetters", isAllLetters, "", true},
                      TextCase{"isAllLetters", isAllLetters, "Pat", true},
                      TextCase{"isAllLetters", isAllLetters, "PAT2", false},
                      TextCase{"isName", isName, "Pat", true},
                      TextCase{"isName", isName, "", false},
                      TextCase{"isName", isName, "JO ANN", false},
                      TextCase{"isAllDigits", isAllDigits, "", true},
                      TextCase{"isAllDigits", isAllDigits, "0123", true},
                      TextCase{"isAllDigits", isAllDigits, "12a", false}));

TEST(ListTests, CompareWithoutRegardToCase)
{
    const Lines sections{"EMA", "LA", "STX"};
    // Matching ignores case but is whole-word, so "ST" does not match "STX" and the empty text
    // matches nothing.
    EXPECT_TRUE(isInList("stx", sections));
    EXPECT_FALSE(isInList("ST", sections));
    EXPECT_FALSE(isInList("", sections));
    EXPECT_TRUE(isSectionText("ema", sections));
    // These four are accepted even with an empty list.
    for (const char* fixed : {"KP4", "KP2", "KH6", "DX"})
        EXPECT_TRUE(isSectionText(fixed, {})) << fixed;
    EXPECT_FALSE(isSectionText("kh6", {}));  // the four fixed texts are taken exactly
    // A number, "cwa", or a listed section passes as a CWT exchange. "0" and the unlisted "TX" do
    // not.
    EXPECT_TRUE(isCwtExchangeNumber("1852", {}));
    EXPECT_TRUE(isCwtExchangeNumber("cwa", {}));
    EXPECT_TRUE(isCwtExchangeNumber("la", {"LA"}));
    EXPECT_FALSE(isCwtExchangeNumber("0", {"LA"}));
    EXPECT_FALSE(isCwtExchangeNumber("TX", {"LA"}));
}

// A typed "Prec Check Section" entry and what is found in it.
struct SweepstakesCase {
    std::string text;
    SweepstakesParts parts;
    bool valid;
};

void PrintTo(const SweepstakesCase& c, std::ostream* os)
{
    *os << "\"" << c.text << "\" -> [" << c.parts.precedence << "|" << c.parts.check << "|" << c.parts.section << "] "
        << (c.valid ? "valid" : "invalid");
}

class SweepstakesExchange : public ::testing::TestWithParam<SweepstakesCase> {};

TEST_P(SweepstakesExchange, FindsTheLastOfEachPart)
{
    const Lines sections{"EMA", "LA", "STX"};
    const SweepstakesCase& c = GetParam();
    // The parts are compared separately from validity, so a case can find all three parts and
    // still be invalid.
    const SweepstakesParts parts = sweepstakesParts(c.text, sections);
    EXPECT_EQ(parts.precedence, c.parts.precedence);
    EXPECT_EQ(parts.check, c.parts.check);
    EXPECT_EQ(parts.section, c.parts.section);
    EXPECT_EQ(isSweepstakesExchange(c.text, sections), c.valid);
}

// Earlier words never override later ones, so a call or a previous exchange typed in front is
// ignored. Any part not found comes back as a single blank.
INSTANTIATE_TEST_SUITE_P(
    Entries, SweepstakesExchange,
    ::testing::Values(SweepstakesCase{"A 77 STX", {"A", "77", "STX"}, true},
                      SweepstakesCase{"a 77 stx", {"a", "77", "stx"}, true},
                      SweepstakesCase{"B 72 LA Q 05 EMA", {"Q", "05", "EMA"}, true},     // the last of each wins
                      SweepstakesCase{"N0CALL  A  77  STX", {"A", "77", "STX"}, true},  // a call typed in front
                      SweepstakesCase{"77 STX N0CALL", {" ", "77", "STX"}, false},      // no precedence
                      SweepstakesCase{"A 777 STX", {"A", " ", "STX"}, false},          // no two-digit check
                      SweepstakesCase{"A 77 XYZ", {"A", "77", " "}, false},            // no section
                      SweepstakesCase{"A 77 DX", {"A", "77", "DX"}, false},            // DX is found, not listed
                      SweepstakesCase{"A 77 LA", {"A", "77", "LA"}, true},             // exactly seven characters
                      SweepstakesCase{"A 7 LA", {"7", " ", "LA"}, false},           // "7" is the last one-character word
                      SweepstakesCase{"Q 11 LA", {"Q", "11", "LA"}, true},
                      SweepstakesCase{"", {" ", " ", " "}, false}));

TEST(LastCall, TakesTheLastCallShapedWordAsWritten)
{
    // Later words win: "W1AW/3" follows "N0CALL", while "TEST" and "5NN" are not call-shaped.
    EXPECT_EQ(lastCallInText("TU N0CALL 5NN W1AW/3 TEST"), "W1AW/3");
    EXPECT_EQ(lastCallInText("CQ N0CALL1 TEST"), std::nullopt);  // ends in a digit without "/"
    // The word keeps the case it was typed in.
    EXPECT_EQ(lastCallInText("cq k1abc"), "k1abc");
    EXPECT_EQ(lastCallInText("  W1AW   "), "W1AW");
    EXPECT_EQ(lastCallInText("TU 5NN TEST"), std::nullopt);
    EXPECT_EQ(lastCallInText(""), std::nullopt);
    // When no word qualifies, the result is a single blank rather than an empty value.
    EXPECT_EQ(lastCallOrSpace("TU 5NN TEST"), " ");
    EXPECT_EQ(lastCallOrSpace("N0CALL A 77 K1ABC"), "K1ABC");
}

TEST(Padding, RemoveFirstDeletesOneCaseSensitiveOccurrenceThenCuts)
{
    // Only the first "TEST" is removed. The blanks on both sides of it stay, leaving two blanks
    // together.
    EXPECT_EQ(removeFirst("CQ TEST TEST", "TEST", 20), "CQ  TEST");
    EXPECT_EQ(removeFirst("CQ test", "TEST", 20), "CQ test");
    // An empty pattern removes nothing, so only the cut to three characters applies.
    EXPECT_EQ(removeFirst("ABCDEF", "", 3), "ABC");
    // Removal comes before the cut: "ACDEF", then "ACD".
    EXPECT_EQ(removeFirst("ABCDEF", "B", 3), "ACD");
}

TEST(Padding, PadToWidthCutsOrFillsOnTheRight)
{
    EXPECT_EQ(padToWidth("PAT", 6), "PAT   ");
    EXPECT_EQ(padToWidth("PATRICIA", 4), "PATR");
    EXPECT_EQ(padToWidth("", 2), "  ");
    EXPECT_EQ(padToWidth("ABC", 0), "");
}

TEST(Padding, ZeroPad4KeepsFourCharacters)
{
    EXPECT_EQ(zeroPad4(0), "0000");
    EXPECT_EQ(zeroPad4(7), "0007");
    EXPECT_EQ(zeroPad4(45), "0045");
    EXPECT_EQ(zeroPad4(123), "0123");
    EXPECT_EQ(zeroPad4(1000), "1000");
    // Larger values keep their first four digits, and a negative value gives four zeros.
    EXPECT_EQ(zeroPad4(12345), "1234");
    EXPECT_EQ(zeroPad4(-3), "0000");
}

}  // namespace
}  // namespace tarvex
