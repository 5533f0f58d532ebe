// The Morse duration estimate behind the session timing.

#include <gtest/gtest.h>

#include <ostream>

#include "pools/MorseDuration.h"

namespace tarvex {
namespace {

struct UnitCase {
    int wpm;
    int unitMs;
};

void PrintTo(const UnitCase& c, std::ostream* os)
{
    *os << c.wpm << " WPM -> " << c.unitMs << " ms";
}

class MorseUnit : public ::testing::TestWithParam<UnitCase> {};

TEST_P(MorseUnit, FollowsTheTable)
{
    EXPECT_EQ(morseUnitLength(GetParam().wpm), GetParam().unitMs);
}

// Every speed up to 20 shares the 52 ms unit, and from 40 upward the unit stays at 26 ms. Between
// those, each speed has its own listed value, and some neighbours share one, such as 34 and 35.
INSTANTIATE_TEST_SUITE_P(Speeds, MorseUnit,
                         ::testing::Values(UnitCase{0, 52}, UnitCase{5, 52}, UnitCase{20, 52}, UnitCase{21, 49},
                                           UnitCase{22, 47}, UnitCase{23, 45}, UnitCase{24, 43}, UnitCase{25, 41},
                                           UnitCase{26, 40}, UnitCase{27, 38}, UnitCase{28, 37}, UnitCase{29, 36},
                                           UnitCase{30, 34}, UnitCase{31, 33}, UnitCase{32, 32}, UnitCase{33, 31},
                                           UnitCase{34, 30}, UnitCase{35, 30}, UnitCase{36, 29}, UnitCase{37, 28},
                                           UnitCase{38, 27}, UnitCase{39, 27}, UnitCase{40, 26}, UnitCase{60, 26}));

TEST(MorseDuration, DotsCountTwoUnitsAndDashesFour)
{
    // One dot counts two units: 104 ms at 20 WPM.
    EXPECT_EQ(morseCharDuration('E', 20), 2 * 52);
    EXPECT_EQ(morseCharDuration('T', 20), 4 * 52);
    // Zero is five dashes at four units each: 1040 ms.
    EXPECT_EQ(morseCharDuration('0', 20), 5 * 4 * 52);
    EXPECT_EQ(morseCharDuration('/', 40), (2 * 4 + 3 * 2) * 26);  // -..-.
    // Lower case costs the same as upper case.
    EXPECT_EQ(morseCharDuration('k', 30), morseCharDuration('K', 30));
    EXPECT_EQ(morseCharDuration(' ', 25), 3 * 41);
}

TEST(MorseDuration, SignsOutsideTheLettersDigitsAndSlashCountNothing)
{
    for (const char c : {'?', '.', ',', '=', '<', '#'})
        EXPECT_EQ(morseCharDuration(c, 20), 0) << c;
}

TEST(MorseDuration, ATextIsTheSumOfItsCharacters)
{
    EXPECT_EQ(morseTextDuration("E E", 20), (2 + 3 + 2) * 52);
    // 364 ms is 7 × 52, the same as "E E" alone, because "?" adds nothing.
    EXPECT_EQ(morseTextDuration("E E?", 20), 364);
    EXPECT_EQ(morseTextDuration("", 20), 0);
    // CWT: C -.-. 12, W .-- 10, T - 4, blank 3 = 29 units at 30 ms.
    EXPECT_EQ(morseTextDuration("CWT ", 34), 29 * 30);
}

}  // namespace
}  // namespace tarvex
