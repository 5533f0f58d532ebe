/*
 * Estimates keying time in milliseconds. Each character's element units, read from the shared
 * pattern table, are multiplied by a unit length that depends on the speed. The unit is read from
 * a fixed table between 21 and 39 WPM and clamped outside that range.
 */
#include "pools/MorseDuration.h"

#include <array>

#include "common/MorseCode.h"

namespace tarvex {

namespace {

// Unit lengths from 21 to 39 WPM; slower speeds keep the 20 WPM unit, faster ones the 40 WPM unit.
constexpr std::array<int, 19> kUnitFrom21{49, 47, 45, 43, 41, 40, 38, 37, 36, 34,
                                          33, 32, 31, 30, 30, 29, 28, 27, 27};

bool isCounted(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/';
}

}  // namespace

int morseUnitLength(int wpm)
{
    if (wpm <= 20)
        return 52;
    if (wpm >= 40)
        return 26;
    // 21 WPM maps to index 0 and 39 to index 18, the last entry; 30 WPM gives index 9, 34 ms.
    return kUnitFrom21[static_cast<std::size_t>(wpm - 21)];
}

int morseCharDuration(char character, int wpm)
{
    int units = 0;
    if (character == ' ') {
        units = 3;
    } else if (isCounted(character)) {
        // A pattern ".-" gives 2 + 4 = 6 units, 312 ms at 20 WPM.
        for (const char element : morsePattern(character))
            units += element == '.' ? 2 : 4;
    }
    return units * morseUnitLength(wpm);
}

long long morseTextDuration(std::string_view text, int wpm)
{
    long long total = 0;
    for (const char c : text)
        total += morseCharDuration(c, wpm);
    return total;
}

}  // namespace tarvex
