/*
 * Looks up a character's Morse pattern in one fixed table of letters, figures and punctuation,
 * folding lower-case letters to upper case first and scanning the table in order.
 */
#include "common/MorseCode.h"

#include <array>

namespace tarvex {

namespace {

// One table entry: the character in upper case and its pattern of '.' and '-'.
struct Sign {
    char character;
    std::string_view pattern;
};

// ITU-R M.1677-1, Part I, 1.1: letters, figures and punctuation marks.
constexpr std::array<Sign, 54> kSigns{{
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},      {'F', "..-."},
    {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},   {'K', "-.-"},    {'L', ".-.."},
    {'M', "--"},     {'N', "-."},     {'O', "---"},    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},
    {'S', "..."},    {'T', "-"},      {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},
    {'Y', "-.--"},   {'Z', "--.."},   {'0', "-----"},  {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
    {'4', "....-"},  {'5', "....."},  {'6', "-...."},  {'7', "--..."},  {'8', "---.."},  {'9', "----."},
    {'.', ".-.-.-"}, {',', "--..--"}, {':', "---..."}, {'?', "..--.."}, {'\'', ".----."}, {'-', "-....-"},
    {'/', "-..-."},  {'(', "-.--."},  {')', "-.--.-"}, {'"', ".-..-."}, {'=', "-...-"},  {'+', ".-.-."},
    {'@', ".--.-."}, {'!', "-.-.--"}, {'&', ".-..."},  {';', "-.-.-."}, {'_', "..--.-"}, {'$', "...-..-"},
}};

// ASCII-only folding, independent of the locale, so it can stay constexpr; every other byte passes
// unchanged.
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string_view morsePattern(char character)
{
    // Folding first lets 'k' find the 'K' entry, "-.-".
    const char wanted = upper(character);
    // The first matching entry wins; a character not in the table costs a scan of all 54 entries.
    for (const Sign& sign : kSigns)
        if (sign.character == wanted)
            return sign.pattern;
    return {};
}

}  // namespace tarvex
