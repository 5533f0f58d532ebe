#pragma once
// When the key is down while a text is sent in Morse: PARIS timing with optional Farnsworth
// spacing, turned into key-down spans counted in samples. Stateless; callable from any thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

struct KeyingSpeed {
    int wpm = 20;                 // character speed
    int farnsworthPercent = 100;  // effective speed as a percentage of the character speed
};

// The lengths of one speed, in seconds.
struct MorseTiming {
    double unit = 0;     // one dot, and the gap between the elements of a character
    double charGap = 0;  // between characters
    double wordGap = 0;  // between words
};

MorseTiming morseTiming(KeyingSpeed speed);

struct KeyedSpan {
    std::int64_t on = 0;   // first sample with the key down, from the start of the text
    std::int64_t off = 0;  // first sample with the key up again
};

struct KeyedText {
    std::vector<KeyedSpan> spans;
    std::string keyed;  // the characters that were keyed, words separated by one blank
    std::int64_t length() const { return spans.empty() ? 0 : spans.back().off; }
};

// Keys every character that has a Morse sign and skips the others; blanks (one or several) make a
// word gap, and blanks at either end are not keyed.
KeyedText keyText(std::string_view text, KeyingSpeed speed, int sampleRate);

// The sample count nearest to a time.
std::int64_t samplesOf(double seconds, int sampleRate);

}  // namespace tarvex
