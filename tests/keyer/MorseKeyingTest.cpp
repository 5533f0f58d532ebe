/*
 * Checks the timing arithmetic of Morse keying in samples at 48000 Hz. It covers the length of a
 * unit at several speeds, element and gap lengths for "PARIS PARIS", and Farnsworth spacing that
 * stretches only the gaps. It also checks how unknown characters and runs of blanks are handled,
 * and that each character's spans match its pattern element by element.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "common/MorseCode.h"
#include "keyer/MorseKeying.h"

namespace tarvex {
namespace {

constexpr int kRate = 48000;

struct SpeedCase {
    int wpm;
    double dotMilliseconds;
    // Names each instance by its speed in test output.
    friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.wpm << "wpm"; }
};

class ParisTiming : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(ParisTiming, DotIsTwelveHundredMillisecondsOverWpm)
{
    const auto& c = GetParam();
    // With speed 100 the unit is 1.2 / WPM seconds, e.g. 1.2 / 20 = 60 ms, and the gaps are
    // exactly 3 and 7 units.
    const MorseTiming timing = morseTiming({c.wpm, 100});
    EXPECT_NEAR(timing.unit * 1000, c.dotMilliseconds, 1e-9);
    EXPECT_NEAR(timing.charGap, 3 * timing.unit, 1e-12);
    EXPECT_NEAR(timing.wordGap, 7 * timing.unit, 1e-12);

    // "PARIS " is 50 units: 43 for the word, 7 for the gap before the next one.
    const KeyedText keyed = keyText("PARIS PARIS", {c.wpm, 100}, kRate);
    // PARIS has 4 + 2 + 3 + 2 + 3 = 14 elements, so two words give 28 spans.
    ASSERT_EQ(keyed.spans.size(), 28u);
    EXPECT_EQ(keyed.spans[0].off - keyed.spans[0].on, samplesOf(timing.unit, kRate));  // P starts with a dot
    EXPECT_EQ(keyed.spans[1].off - keyed.spans[1].on, samplesOf(3 * timing.unit, kRate));
    // Span 14 is the first dot of the second word, which starts after 43 units of word and 7 of
    // gap.
    EXPECT_EQ(keyed.spans[14].on, samplesOf(50 * timing.unit, kRate));
    // The whole text is 50 + 43 = 93 units, with no trailing gap counted.
    EXPECT_EQ(keyed.length(), samplesOf(93 * timing.unit, kRate));
}

INSTANTIATE_TEST_SUITE_P(Speeds, ParisTiming,
                         ::testing::Values(SpeedCase{20, 60}, SpeedCase{25, 48}, SpeedCase{30, 40}, SpeedCase{40, 30}));

struct FarnsworthCase {
    int wpm;
    int percent;
    // Names each instance by speed and percent.
    friend void PrintTo(const FarnsworthCase& c, std::ostream* os) { *os << c.wpm << "wpm_" << c.percent << "pct"; }
};

class FarnsworthSpacing : public ::testing::TestWithParam<FarnsworthCase> {};

TEST_P(FarnsworthSpacing, KeepsCharacterSpeedAndStretchesGapsToTheEffectiveSpeed)
{
    const auto& c = GetParam();
    const MorseTiming full = morseTiming({c.wpm, 100});
    const MorseTiming spaced = morseTiming({c.wpm, c.percent});
    // Farnsworth spacing leaves the unit untouched; only the gaps grow.
    EXPECT_DOUBLE_EQ(spaced.unit, full.unit);
    // At the effective speed one "PARIS " lasts 60 / effective-WPM seconds.
    const double effectiveWpm = c.wpm * c.percent / 100.0;
    const KeyedText keyed = keyText("PARIS PARIS", {c.wpm, c.percent}, kRate);
    // (Edges are rounded to whole samples, each on its own: one sample either way.)
    EXPECT_NEAR(keyed.spans[14].on, samplesOf(60.0 / effectiveWpm, kRate), 1);
    // Elements inside a character keep full speed.
    EXPECT_NEAR(keyed.spans[1].on - keyed.spans[0].off, samplesOf(full.unit, kRate), 1);
    // Both gaps stretch by the same factor, so their ratio stays 7 / 3.
    EXPECT_NEAR(spaced.wordGap / spaced.charGap, 7.0 / 3.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Steps, FarnsworthSpacing,
                         ::testing::Values(FarnsworthCase{20, 100}, FarnsworthCase{20, 50}, FarnsworthCase{25, 75},
                                           FarnsworthCase{35, 90}));

TEST(KeyText, SkipsUnknownCharactersAndCollapsesBlanks)
{
    const MorseTiming timing = morseTiming({20, 100});
    // Lower case is keyed as upper case, '#' and '~' are dropped, blanks at either end vanish, and
    // the inner run of blanks becomes one word gap.
    const KeyedText keyed = keyText("  a#b   c~ ", {20, 100}, kRate);
    EXPECT_EQ(keyed.keyed, "AB C");
    // A (2) + B (4) + C (4) gives 10 spans.
    ASSERT_EQ(keyed.spans.size(), 2u + 4u + 4u);
    EXPECT_EQ(keyed.spans[0].on, 0) << "leading blanks are not keyed";
    EXPECT_EQ(keyed.spans[2].on - keyed.spans[1].off, samplesOf(3 * timing.unit, kRate)) << "A to B";
    EXPECT_EQ(keyed.spans[6].on - keyed.spans[5].off, samplesOf(7 * timing.unit, kRate)) << "B to C";
    // Text with no keyable character yields no spans at all.
    EXPECT_TRUE(keyText(" #~ ", {20, 100}, kRate).spans.empty());
}

TEST(KeyText, KeysEverySignOfTheTable)
{
    // Covers every printable ASCII code except the blank. A character whose pattern is empty must
    // key no spans.
    for (int code = 33; code < 127; ++code) {
        const char character = static_cast<char>(code);
        const std::string_view pattern = morsePattern(character);
        const KeyedText keyed = keyText(std::string(1, character), {25, 100}, kRate);
        ASSERT_EQ(keyed.spans.size(), pattern.size()) << character;
        const double unit = morseTiming({25, 100}).unit;
        for (std::size_t i = 0; i < pattern.size(); ++i)
            EXPECT_EQ(keyed.spans[i].off - keyed.spans[i].on, samplesOf((pattern[i] == '-' ? 3 : 1) * unit, kRate))
                << character << " element " << i;
    }
}

}  // namespace
}  // namespace tarvex
