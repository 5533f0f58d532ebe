#include "pools/CallHistorySource.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "common/Text.h"
#include "common/TextFile.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// The first three non-empty pieces of a line split at commas (",," is one separator, a leading
// "," is ignored); later pieces are never read. Where they lie in the line, so a long source
// costs no allocation per field. Starts and lengths are kept apart, each stored and read back
// whole: a view stored as one wide value and read back in halves stalls the processor.
struct LineFields {
    std::array<std::size_t, 3> start;  // the first `count` are set
    std::array<std::size_t, 3> length;
    std::size_t count = 0;
    bool mayHoldBracket = false;  // a "<" or ">" in the line up to the end of the third piece

    void add(std::size_t from, std::size_t to)
    {
        start[count] = from;
        length[count] = to - from;
        ++count;
    }
};

// A source is searched eight characters at a time: its lines are short, and a loop per
// character spends more on its own branches than on the characters.
constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
constexpr std::uint64_t kLowSevenBits = 0x7F7F7F7F7F7F7F7Full;

// The bytes of `word` equal to `byte`, each marked by its top bit. Exact, unlike the shorter
// zero-byte test: a byte of x is zero when neither its top bit nor its low seven bits are set
// (Hacker's Delight, 6-1).
std::uint64_t bytesEqual(std::uint64_t word, unsigned char byte)
{
    const std::uint64_t x = word ^ (kEachByte * byte);
    return ~(((x & kLowSevenBits) + kLowSevenBits) | x | kLowSevenBits);
}

// Bytes read from memory as one number, the first in the lowest byte.
template <typename Unsigned>
Unsigned littleEndianAt(const char* text)
{
    Unsigned value;
    std::memcpy(&value, text, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        Unsigned reversed = 0;
        for (std::size_t k = 0; k < sizeof value; ++k, value >>= 8)
            reversed = static_cast<Unsigned>((reversed << 8) | (value & 0xFF));
        value = reversed;
    }
    return value;
}

// Eight characters as a word, the first in the lowest byte.
std::uint64_t wholeWordOf(const char* text)
{
    return littleEndianAt<std::uint64_t>(text);
}

// One to seven characters as a word, the first in the lowest byte, the rest zero. Read as two
// overlapping pieces, not character by character: a loop over a length that changes from line
// to line is mispredicted.
std::uint64_t shortWordOf(const char* text, std::size_t count)
{
    if (count >= 4) {
        const std::uint64_t low = littleEndianAt<std::uint32_t>(text);
        const std::uint64_t high = littleEndianAt<std::uint32_t>(text + count - 4);
        return low | (high << (8 * (count - 4)));
    }
    const auto at = [text](std::size_t k) { return std::uint64_t{static_cast<unsigned char>(text[k])} << (8 * k); };
    return at(0) | at(count / 2) | at(count - 1);
}

LineFields firstThreeFields(std::string_view line)
{
    LineFields fields;
    std::size_t start = 0;  // of the piece the next comma closes
    std::uint64_t brackets = 0;
    // The commas of eight characters from `base` on; true once the third piece is complete.
    // Frame brackets are looked for on the way: hardly a line holds one, so the fields need no
    // search of their own. "<" and ">" differ in one bit only.
    const auto takeCommas = [&](std::uint64_t word, std::size_t base) {
        brackets |= bytesEqual(word | (kEachByte * 2), '>');
        for (std::uint64_t commas = bytesEqual(word, ','); commas != 0; commas &= commas - 1) {
            const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(commas)) / 8;
            if (at > start) {
                fields.add(start, at);
                if (fields.count == fields.start.size())
                    return true;
            }
            start = at + 1;
        }
        return false;
    };

    bool complete = false;
    std::size_t base = 0;
    for (; !complete && base + 8 <= line.size(); base += 8)
        complete = takeCommas(wholeWordOf(line.data() + base), base);
    if (!complete && base < line.size()) {
        // The last characters: the line's last eight, shifted past those already taken.
        const std::size_t rest = line.size() - base;
        const std::uint64_t word = line.size() >= 8 ? wholeWordOf(line.data() + line.size() - 8) >> (8 * (8 - rest))
                                                    : shortWordOf(line.data(), rest);
        complete = takeCommas(word, base);
    }
    if (!complete && start < line.size())
        fields.add(start, line.size());
    fields.mayHoldBracket = brackets != 0;
    return fields;
}

bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlankOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlankOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

bool holdsBracket(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '<' || c == '>'; });
}

// A field as the pool line will carry it: trimmed, cut to its width, trimmed again (a cut may
// end in a blank). Empty, that is missing, when that leaves no text (a blank field is as missing
// as an empty one: written into a pool line it would vanish under the comma tokenizer and shift
// the fields after it) or when it holds a frame bracket, which would split the caller's device
// frame. The helpers of the line filter return plain values, not optionals: they run for every
// line of a large source, and an optional comes back through memory.
std::string_view usableField(std::string_view piece, std::size_t width, bool mayHoldBracket)
{
    const std::string_view field = trimmed(trimmed(piece).substr(0, width));
    return mayHoldBracket && holdsBracket(field) ? std::string_view() : field;
}

// Most fields are short, have no blank at either end and no bracket near: the piece itself,
// without a call.
inline std::string_view usableFieldQuickly(std::string_view piece, std::size_t width, bool mayHoldBracket)
{
    if (!mayHoldBracket && !piece.empty() && piece.size() <= width && !isBlankOrControl(piece.front()) &&
        !isBlankOrControl(piece.back()))
        return piece;
    return usableField(piece, width, mayHoldBracket);
}

// A short text, upper-cased and packed with its length; 0 (no key) for an empty text or one
// longer than four characters, the section width.
std::uint64_t sectionKey(std::string_view text)
{
    if (text.empty() || text.size() > kSourceSectionWidth)
        return 0;
    std::uint64_t key = text.size();
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        key = (key << 8) | (u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u);
    }
    return key;
}

// The slot where a key's search in the section table starts (Fibonacci hashing).
std::size_t sectionSlot(std::uint64_t key, std::size_t mask)
{
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

bool isHeaderOrComment(std::string_view line)
{
    // Blanks at the end cannot change how a line starts: only those in front are passed.
    std::size_t first = 0;
    while (first < line.size() && isBlankOrControl(line[first]))
        ++first;
    const std::string_view text = line.substr(first);
    // The first line of the common call-history layout names its columns ("!!Order!!,Call,...");
    // "#" starts a comment line in that layout.
    return text.starts_with('#') || (text.starts_with('!') && text.starts_with("!!Order!!"));
}

}  // namespace

fs::path defaultSourceFile(ContestId contest, const fs::path& callHistoriesFolder)
{
    if (!isContestNumber(toNumber(contest)))
        return {};
    return callHistoriesFolder / contestInfo(contest).defaultSourceName;
}

SourceCandidate SourceCandidateView::toCandidate() const
{
    return SourceCandidate{std::string(call), (zeroPadField2 ? "0" : "") + std::string(field2), std::string(field3)};
}

SourceLineFilter::SourceLineFilter(ContestId contest, const std::vector<std::string>& sections)
    : m_contest(contest), m_valid(isContestNumber(toNumber(contest)))
{
    // Open addressing, at most half full, so that a search ends at the first or second slot.
    std::size_t slots = 16;
    while (slots < 2 * sections.size())
        slots *= 2;
    m_sectionSlots.assign(slots, 0);
    m_sectionMask = slots - 1;
    for (const std::string& section : sections) {
        const std::uint64_t key = sectionKey(section);
        if (key == 0)
            continue;
        std::size_t slot = sectionSlot(key, m_sectionMask);
        while (m_sectionSlots[slot] != 0 && m_sectionSlots[slot] != key)
            slot = (slot + 1) & m_sectionMask;
        m_sectionSlots[slot] = key;
    }
}

bool SourceLineFilter::isListedSection(std::string_view field) const
{
    const std::uint64_t key = sectionKey(field);
    if (key == 0)
        return false;
    for (std::size_t slot = sectionSlot(key, m_sectionMask);; slot = (slot + 1) & m_sectionMask) {
        if (m_sectionSlots[slot] == key)
            return true;
        if (m_sectionSlots[slot] == 0)
            return false;
    }
}

std::optional<SourceCandidateView> SourceLineFilter::operator()(std::string_view line) const
{
    // Filled where it is returned: copied out of a helper's result, a candidate cost more than
    // the reading of its line.
    std::optional<SourceCandidateView> candidate(std::in_place);
    if (!readCandidate(line, *candidate))
        candidate.reset();
    return candidate;
}

bool SourceLineFilter::readCandidate(std::string_view line, SourceCandidateView& candidate) const
{
    if (!m_valid || isHeaderOrComment(line))
        return false;
    if ((m_contest == ContestId::Cwt || m_contest == ContestId::CwOpen) && containsText(line, "(SK)"))
        return false;

    const LineFields fields = firstThreeFields(line);
    // Empty when missing or unusable.
    const auto field = [&fields, line](std::size_t index, std::size_t width) {
        return index < fields.count
                   ? usableFieldQuickly(std::string_view(line.data() + fields.start[index], fields.length[index]),
                                        width, fields.mayHoldBracket)
                   : std::string_view();
    };

    candidate.call = field(0, kSourceCallWidth);
    if (candidate.call.empty())
        return false;

    std::string_view& second = candidate.field2;
    std::string_view& third = candidate.field3;
    switch (m_contest) {
    case ContestId::Cwt:
    case ContestId::Bwqp:
        second = field(1, kSourceNameWidth);
        third = field(2, kSourceNumberWidth);
        if (second.empty() || third.empty())
            return false;
        break;
    case ContestId::CwOpen:
        second = field(1, kSourceNameWidth);
        if (second.empty())
            return false;
        break;
    case ContestId::ArrlDx:
        break;
    case ContestId::Naqp:
        second = field(1, kSourceNameWidth);
        third = field(2, kSourceSectionWidth);
        if (second.empty() || third.empty())
            return false;
        break;
    case ContestId::ArrlFd:
        second = field(1, kSourceClassWidth);
        third = field(2, kSourceSectionWidth);
        if (second.empty() || third.empty() || !isListedSection(third))
            return false;
        break;
    case ContestId::ArrlSs:
        second = field(1, kSourceCheckWidth);
        third = field(2, kSourceSectionWidth);
        if (second.empty() || third.empty())
            return false;
        candidate.zeroPadField2 = second.size() == 1;
        break;
    case ContestId::Wpx:
        second = field(1, kSourceNumberWidth);
        if (second.empty())
            return false;
        break;
    }
    return true;
}

std::optional<SourceCandidate> candidateFromLine(ContestId contest, std::string_view line,
                                                 const std::vector<std::string>& sections)
{
    const auto view = SourceLineFilter(contest, sections)(line);
    return view ? std::optional<SourceCandidate>(view->toCandidate()) : std::nullopt;
}

std::vector<SourceCandidate> readSourceCandidates(ContestId contest, const fs::path& source,
                                                  const std::vector<std::string>& sections)
{
    std::vector<SourceCandidate> candidates;
    if (!isContestNumber(toNumber(contest)))
        return candidates;
    const auto lines = readTextLines(source);
    if (!lines)
        return candidates;
    const SourceLineFilter filter(contest, sections);
    candidates.reserve(lines->size());
    for (const std::string& line : *lines)
        if (const auto candidate = filter(line))
            candidates.push_back(candidate->toCandidate());
    return candidates;
}

}  // namespace tarvex
