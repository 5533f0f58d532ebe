#pragma once
// International Morse code (ITU-R M.1677-1) as dot/dash patterns: the letters, the digits and the
// usual punctuation. The one table both the session's duration estimate and the software sound
// device key from. Immutable; callable from any thread.

#include <string_view>

namespace tarvex {

// The pattern of a character ("." and "-"), ignoring letter case; empty for a character Morse
// has no sign for (the blank included).
std::string_view morsePattern(char character);

}  // namespace tarvex
