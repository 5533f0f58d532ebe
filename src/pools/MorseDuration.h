#pragma once
// How long the device takes to key a text: the estimate the session timing uses (for example the
// name-entry deadline). It is a table-driven estimate, not the device's exact keying: every dot
// counts 2 units and every dash 4 (the element and the gap after it), a blank 3 units.
// Stateless; callable from any thread.

#include <string_view>

namespace tarvex {

// Milliseconds per unit at a speed: 52 up to 20 WPM, falling to 26 from 40 WPM on.
int morseUnitLength(int wpm);
// Milliseconds of one character: the letters (either case), digits and "/" by their pattern,
// a blank 3 units; anything else, "?" included, counts 0.
int morseCharDuration(char character, int wpm);
// Milliseconds of a whole text: the sum over its characters.
long long morseTextDuration(std::string_view text, int wpm);

}  // namespace tarvex
