#include "keyer/MorseKeying.h"

#include <algorithm>
#include <cmath>

#include "common/MorseCode.h"

namespace tarvex {

MorseTiming morseTiming(KeyingSpeed speed)
{
    const double charWpm = std::max(1, speed.wpm);
    const double effWpm = charWpm * std::clamp(speed.farnsworthPercent, 1, 100) / 100.0;
    // PARIS timing: one unit is 1.2 s / WPM. Farnsworth spacing after Bloom (QEX, April 1990):
    // the characters keep full speed, the extra time goes into character and word gaps.
    const double unit = 1.2 / charWpm;
    const double ta = (60.0 * charWpm - 37.2 * effWpm) / (charWpm * effWpm);
    return MorseTiming{unit, std::max(3 * unit, 3 * ta / 19), std::max(7 * unit, 7 * ta / 19)};
}

std::int64_t samplesOf(double seconds, int sampleRate)
{
    return std::llround(seconds * sampleRate);
}

KeyedText keyText(std::string_view text, KeyingSpeed speed, int sampleRate)
{
    const MorseTiming timing = morseTiming(speed);
    KeyedText result;
    // Times are summed in seconds and rounded once per edge, so rounding never accumulates.
    double now = 0;
    bool wordPending = false;
    for (const char character : text) {
        if (character == ' ') {
            wordPending = !result.spans.empty();
            continue;
        }
        const std::string_view pattern = morsePattern(character);
        if (pattern.empty())
            continue;
        if (!result.spans.empty()) {
            now += wordPending ? timing.wordGap : timing.charGap;
            if (wordPending)
                result.keyed.push_back(' ');
        }
        wordPending = false;
        for (std::size_t element = 0; element < pattern.size(); ++element) {
            if (element > 0)
                now += timing.unit;
            const double length = pattern[element] == '-' ? 3 * timing.unit : timing.unit;
            result.spans.push_back({samplesOf(now, sampleRate), samplesOf(now + length, sampleRate)});
            now += length;
        }
        result.keyed.push_back(character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                                    : character);
    }
    return result;
}

}  // namespace tarvex
