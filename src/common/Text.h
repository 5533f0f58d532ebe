#pragma once
// Small text helpers shared by every subsystem: trimming, case-insensitive comparison, the comma
// tokenizer that skips empty fields, and the two ways the system turns text into integers.
// Stateless; callable from any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

std::string trim(std::string_view text);
std::string trimRight(std::string_view text);
std::string toUpper(std::string_view text);
std::string toLower(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool containsText(std::string_view text, std::string_view part);

// Cuts a text to at most `width` characters.
std::string cutTo(std::string_view text, std::size_t width);

// Splits at every separator and drops empty pieces, so ",," is one separator and a leading
// separator is ignored (the tokenizer every comma-separated reader of the system uses).
std::vector<std::string> splitSkippingEmpty(std::string_view text, char separator);

// The leading decimal number of a text (an optional sign, then digits), 0 when there is none:
// "12AB" gives 12, "A1" gives 0. Leading blanks are skipped.
long long leadingInteger(std::string_view text);

// A strict whole-text conversion: optional blanks, an optional sign and digits, nothing else.
std::optional<long long> parseInteger(std::string_view text);

// The message shown when a number conversion fails, naming the offending text.
std::string conversionErrorText(std::string_view text);

// Name and value of a TAG=value line: the name is the text before the first "=", the value all
// after it, unchanged. A line without "=" has no name.
struct TagLine {
    std::string name;
    std::string value;
};
std::optional<TagLine> splitTagLine(std::string_view line);

}  // namespace tarvex
