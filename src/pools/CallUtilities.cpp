/*
 * Pure tests and formatters over call signs and exchange fields. They keep no state and read their
 * argument exactly as given. A call is picked out of a typed or message text by splitting it at
 * blanks and walking the words from the end through the reversed shape test. The exchange checks
 * are built from the small digit, letter and list tests further down.
 */
#include "pools/CallUtilities.h"

#include <algorithm>

#include "common/Text.h"

namespace tarvex {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool isCallShape(std::string_view text)
{
    if (text.size() < kMinCallLength || text.size() > kMaxCallLength)
        return false;
    if (text.find('/') == std::string_view::npos && isDigit(text.front()))
        return false;
    // The scan stops before the last character, so a trailing digit never forms a pair. "W1AW"
    // passes at index 1 ("1" then "A"), while "AB1" has no pair and fails.
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (isDigit(text[i]) && isLetter(text[i + 1]))
            return true;
    return false;
}

bool isCallShapeReversed(std::string_view text)
{
    // A reversed copy lets the forward test be reused. For "W1AW" it checks "WA1W", where "1"
    // before "W" gives the pair.
    const std::string reversed(text.rbegin(), text.rend());
    return isCallShape(reversed);
}

std::optional<std::string> lastCallInText(std::string_view text)
{
    const std::vector<std::string> words = splitSkippingEmpty(text, ' ');
    // Walking from the end makes the last qualifying word win. Since the shape test already caps
    // the length at the call maximum, the cut never shortens the word.
    for (auto word = words.rbegin(); word != words.rend(); ++word)
        if (isCallShapeReversed(*word))
            return cutTo(*word, kMaxCallLength);
    return std::nullopt;
}

std::string lastCallOrSpace(std::string_view text)
{
    return lastCallInText(text).value_or(" ");
}

bool isPowerText(std::string_view text)
{
    if (text.empty())
        return false;
    return equalsIgnoreCase(text, "K") || equalsIgnoreCase(text, "KW") || isAllDigits(text);
}

bool isFieldDayClass(std::string_view text)
{
    // Requiring two characters leaves at least one digit before the category, because the digit
    // test accepts an empty prefix. "1A" passes, while "A" and "1a" fail.
    if (text.size() < 2)
        return false;
    const char category = text.back();
    return category >= 'A' && category <= 'F' && isAllDigits(text.substr(0, text.size() - 1));
}

bool isSectionText(std::string_view text, const std::vector<std::string>& sections)
{
    // The list is matched ignoring case, but the four fixed texts are compared exactly: "kp4"
    // passes only if the list holds it.
    return isInList(text, sections) || text == "KP4" || text == "KP2" || text == "KH6" || text == "DX";
}

SweepstakesParts sweepstakesParts(std::string_view text, const std::vector<std::string>& sections)
{
    SweepstakesParts parts;
    // Every word is tried against all three rules and a later match overwrites an earlier one. "A
    // 72 OH B" gives precedence "B".
    for (const std::string& word : splitSkippingEmpty(text, ' ')) {
        if (isSingleChar(word))
            parts.precedence = word;
        if (isTwoDigits(word))
            parts.check = word;
        if (equalsIgnoreCase(word, "DX") || isInList(word, sections))
            parts.section = word;
    }
    return parts;
}

bool isSweepstakesExchange(std::string_view text, const std::vector<std::string>& sections)
{
    if (text.size() < 7)
        return false;
    // The shortest accepted text is seven characters, as in "A 72 OH". A section taken as "DX"
    // passes only when the list itself holds it, since the final test looks only at the list.
    const SweepstakesParts parts = sweepstakesParts(text, sections);
    // The blank that stands for "no precedence" is one character too; it must not count as one.
    return isSingleChar(parts.precedence) && parts.precedence != " " && isTwoDigits(parts.check) &&
           isInList(parts.section, sections);
}

bool isCwtExchangeNumber(std::string_view text, const std::vector<std::string>& locations)
{
    return isPositiveNumber(text) || equalsIgnoreCase(text, "CWA") || isInList(text, locations);
}

bool isPositiveNumber(std::string_view text)
{
    // Leading zeros do not make a number positive; any further non-zero digit does, however many
    // digits follow, so no conversion (and no overflow) is needed.
    for (const char c : text) {
        if (!isDigit(c))
            return false;
        if (c != '0')
            return true;
    }
    return false;
}

bool isThreeDigits(std::string_view text)
{
    return text.size() == 3 && isAllDigits(text);
}

bool isTwoDigits(std::string_view text)
{
    return text.size() == 2 && isAllDigits(text);
}

bool isSingleChar(std::string_view text)
{
    return text.size() == 1;
}

bool isAllLetters(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isLetter);
}

bool isName(std::string_view text)
{
    return !text.empty() && isAllLetters(text);
}

bool isAllDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

bool isInList(std::string_view text, const std::vector<std::string>& list)
{
    return std::any_of(list.begin(), list.end(), [text](const std::string& entry) { return equalsIgnoreCase(entry, text); });
}

std::string removeFirst(std::string_view text, std::string_view word, std::size_t width)
{
    std::string result(text);
    if (!word.empty()) {
        // The search is case-sensitive and the cut still applies when the word is missing or
        // empty. Removing "K1ABC" from "K1ABC K1ABC" leaves " K1ABC".
        const std::size_t at = result.find(word);
        if (at != std::string::npos)
            result.erase(at, word.size());
    }
    return cutTo(result, width);
}

std::string padToWidth(std::string_view text, std::size_t width)
{
    std::string result = cutTo(text, width);
    result.resize(width, ' ');
    return result;
}

std::string zeroPad4(long long number)
{
    if (number < 0)
        return "0000";
    const std::string digits = std::to_string(number);
    if (digits.size() >= 4)
        return digits.substr(0, 4);
    return std::string(4 - digits.size(), '0') + digits;
}

}  // namespace tarvex
