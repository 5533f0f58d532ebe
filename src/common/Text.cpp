/*
 * Byte-wise text helpers: trimming by byte value, case folding through the C library, a separator
 * splitter, and two integer readers, a lenient one that takes a leading number and a strict one
 * that takes the whole text. Bytes are handled one at a time, so case folding acts on single bytes
 * only.
 */
#include "common/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tarvex {

namespace {
// Only space and tab count here, unlike trim, which also drops control characters.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
// The cast to unsigned char keeps bytes above 127 from reaching std::toupper as negative values.
char upperOf(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
char lowerOf(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
}  // namespace

std::string trim(std::string_view text)
{
    // Blanks and control characters, as the system's trim removes them.
    std::size_t first = 0;
    std::size_t last = text.size();
    // Any byte up to 0x20 counts, so "\t ab\r\n" trims to "ab"; an all-blank text gives an empty
    // string.
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return std::string(text.substr(first, last - first));
}

std::string trimRight(std::string_view text)
{
    std::size_t last = text.size();
    while (last > 0 && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return std::string(text.substr(0, last));
}

std::string toUpper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), upperOf);
    return result;
}

std::string toLower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), lowerOf);
    return result;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // The size check comes first, so std::equal never reads past the end of b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upperOf(x) == upperOf(y); });
}

bool containsText(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

std::string cutTo(std::string_view text, std::size_t width)
{
    return std::string(text.substr(0, std::min(width, text.size())));
}

std::vector<std::string> splitSkippingEmpty(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Running to the size inclusive picks up the piece after the last separator; "a,,b," yields
    // "a" and "b", and an empty text yields nothing.
    while (start <= text.size()) {
        // A missing separator gives npos, which is clamped to the end of the text.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

long long leadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    // A sign counts only right after the blanks: "  -42x" gives -42 and "- 5" gives 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        if (value > 99'999'999'999'999LL)
            break;  // far beyond any number the system stores: keep the first 15 digits
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::optional<long long> parseInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    std::string_view rest = text.substr(i);
    // std::from_chars accepts a minus but not a plus, so a plus is dropped by hand.
    if (!rest.empty() && rest.front() == '+')
        rest.remove_prefix(1);
    if (rest.empty())
        return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // Trailing characters, blanks included, or a value out of range reject the whole text: "12 "
    // gives nothing.
    if (error != std::errc{} || end != rest.data() + rest.size())
        return std::nullopt;
    return value;
}

std::string conversionErrorText(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid integer value";
}

std::optional<TagLine> splitTagLine(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    // "=x" gives an empty name and the value "x".
    return TagLine{std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))};
}

}  // namespace tarvex
