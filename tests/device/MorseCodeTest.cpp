/*
 * Checks morsePattern: letters match in either case. A character with no sign, such as a space or
 * '#', gives an empty pattern. No two signs may share a pattern.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/MorseCode.h"

namespace tarvex {
namespace {

TEST(MorseCode, KnowsLettersFiguresAndPunctuationIgnoringCase)
{
    EXPECT_EQ(morsePattern('A'), ".-");
    EXPECT_EQ(morsePattern('q'), "--.-");
    EXPECT_EQ(morsePattern('0'), "-----");
    EXPECT_EQ(morsePattern('/'), "-..-.");
    EXPECT_EQ(morsePattern('?'), "..--..");
    EXPECT_EQ(morsePattern('='), "-...-");
    EXPECT_EQ(morsePattern(' '), "");
    EXPECT_EQ(morsePattern('#'), "");
}

TEST(MorseCode, EveryPatternIsDistinct)
{
    std::set<std::string_view> patterns;
    int signs = 0;
    // Lowercase is skipped because it repeats the uppercase patterns and would count as
    // duplicates. The set insert flags any clash among the 54 signs expected.
    for (int c = 0; c < 128; ++c) {
        if (c >= 'a' && c <= 'z')
            continue;
        const auto pattern = morsePattern(static_cast<char>(c));
        if (pattern.empty())
            continue;
        ++signs;
        EXPECT_TRUE(patterns.insert(pattern).second) << static_cast<char>(c);
    }
    EXPECT_EQ(signs, 54);
}

}  // namespace
}  // namespace tarvex
