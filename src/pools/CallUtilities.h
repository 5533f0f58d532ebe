#pragma once
// The call-sign and exchange tests shared by the pool builder, the entry checks and the logging:
// call-sign shapes, the contest exchange fields, word extraction from typed or message texts,
// and fixed-width padding. "Letter" and "digit" mean the ASCII classes; every test works on the
// text as given (callers trim first where they need to). Stateless; callable from any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// Shortest and longest text that can be a call sign.
inline constexpr std::size_t kMinCallLength = 3;
inline constexpr std::size_t kMaxCallLength = 12;

// 3 to 12 characters; a text without "/" must not start with a digit; true exactly when some
// digit that is not the last character is immediately followed by a letter.
bool isCallShape(std::string_view text);
// The same test on the reversed text: a letter immediately followed by a digit, and without "/"
// the text must not end in a digit ("N0CALL1" fails, "N0CALL1/P" passes).
bool isCallShapeReversed(std::string_view text);

// The last word (words are separated by blanks) that passes `isCallShapeReversed`, as written
// in the text; nothing when no word passes.
std::optional<std::string> lastCallInText(std::string_view text);
// As `lastCallInText`, with a single blank when no word passes.
std::string lastCallOrSpace(std::string_view text);

// "K" or "KW" (any case), or a non-empty run of digits.
bool isPowerText(std::string_view text);
// Digits followed by one capital letter A to F, at least two characters ("2A", "12F").
bool isFieldDayClass(std::string_view text);
// In the section list (any case), or exactly one of "KP4", "KP2", "KH6", "DX".
bool isSectionText(std::string_view text, const std::vector<std::string>& sections);

// The parts of a Sweepstakes exchange typed as "Prec Check Section": the last one-character
// word, the last two-digit word and the last word that is "DX" or a section; each a single blank
// when the text has no such word.
struct SweepstakesParts {
    std::string precedence = " ";
    std::string check = " ";
    std::string section = " ";
};
SweepstakesParts sweepstakesParts(std::string_view text, const std::vector<std::string>& sections);
// At least 7 characters, a precedence and a two-digit check were found, and the section found
// is in the list.
bool isSweepstakesExchange(std::string_view text, const std::vector<std::string>& sections);

// A positive number, "CWA" (any case), or a location of the list (a non-member's exchange).
bool isCwtExchangeNumber(std::string_view text, const std::vector<std::string>& locations);
// The text starts with digits that read as a number above 0 ("12AB" passes, "0" and "A1" fail).
bool isPositiveNumber(std::string_view text);
bool isThreeDigits(std::string_view text);
bool isTwoDigits(std::string_view text);
bool isSingleChar(std::string_view text);
// Every character a letter; true for the empty text.
bool isAllLetters(std::string_view text);
// Non-empty and all letters.
bool isName(std::string_view text);
// Every character a digit; true for the empty text.
bool isAllDigits(std::string_view text);
// The list holds the text, ignoring letter case.
bool isInList(std::string_view text, const std::vector<std::string>& list);

// Deletes the first occurrence (case-sensitive) of a non-empty word, then cuts to `width`.
std::string removeFirst(std::string_view text, std::string_view word, std::size_t width);
// Exactly `width` characters: cut, or filled on the right with blanks.
std::string padToWidth(std::string_view text, std::size_t width);
// Four digits: 7 gives "0007", 123 "0123"; from 1000 on the first four digits (12345 gives
// "1234"). A negative number gives "0000".
std::string zeroPad4(long long number);

}  // namespace tarvex
