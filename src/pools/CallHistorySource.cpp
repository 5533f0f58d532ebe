#include "pools/CallHistorySource.h"

#include <algorithm>
#include <array>

#include "common/Text.h"
#include "common/TextFile.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// The first three non-empty pieces of a line split at commas (",," is one separator, a leading
// "," is ignored); later pieces are never read. Views into the line, so a long source costs no
// allocation per field.
struct LineFields {
    std::array<std::string_view, 3> piece;
    std::size_t count = 0;
    bool mayHoldBracket = false;  // a "<" or ">" in the line up to the end of the third piece
};

LineFields firstThreeFields(std::string_view line)
{
    // One pass over the characters: source fields are short, so a plain loop beats a library
    // search per field. Frame brackets are looked for on the way: hardly a line holds one, so the
    // fields themselves need no search of their own.
    LineFields fields;
    const char* const end = line.data() + line.size();
    const char* start = line.data();
    bool bracket = false;
    for (const char* c = start; c != end; ++c) {
        bracket |= (*c == '<') | (*c == '>');
        if (*c != ',')
            continue;
        if (c != start) {
            fields.piece[fields.count++] = std::string_view(start, static_cast<std::size_t>(c - start));
            if (fields.count == fields.piece.size()) {
                fields.mayHoldBracket = bracket;
                return fields;
            }
        }
        start = c + 1;
    }
    if (start != end)
        fields.piece[fields.count++] = std::string_view(start, static_cast<std::size_t>(end - start));
    fields.mayHoldBracket = bracket;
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

// A field as the pool line will carry it: trimmed, cut to its width, trimmed again (a cut may
// end in a blank). Nothing when that leaves no text (a blank field is as missing as an empty
// one: written into a pool line it would vanish under the comma tokenizer and shift the fields
// after it) or when it holds a frame bracket, which would split the caller's device frame.
std::optional<std::string_view> usableField(std::string_view piece, std::size_t width, bool mayHoldBracket)
{
    std::string_view field = piece;
    // Most fields are short and have no blank at either end: nothing to cut or trim.
    if (field.empty() || field.size() > width || isBlankOrControl(field.front()) || isBlankOrControl(field.back()))
        field = trimmed(trimmed(piece).substr(0, width));
    if (field.empty() ||
        (mayHoldBracket && std::any_of(field.begin(), field.end(), [](char c) { return c == '<' || c == '>'; })))
        return std::nullopt;
    return field;
}

// A short text, upper-cased and packed with its length; only texts of up to four characters
// (the section width) have a key, and never 0.
std::optional<std::uint64_t> sectionKey(std::string_view text)
{
    if (text.empty() || text.size() > kSourceSectionWidth)
        return std::nullopt;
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
    const std::string_view text = trimmed(line);
    // The first line of the common call-history layout names its columns ("!!Order!!,Call,...");
    // "#" starts a comment line in that layout.
    return text.starts_with("!!Order!!") || text.starts_with('#');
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
        const auto key = sectionKey(section);
        if (!key)
            continue;
        std::size_t slot = sectionSlot(*key, m_sectionMask);
        while (m_sectionSlots[slot] != 0 && m_sectionSlots[slot] != *key)
            slot = (slot + 1) & m_sectionMask;
        m_sectionSlots[slot] = *key;
    }
}

bool SourceLineFilter::isListedSection(std::string_view field) const
{
    const auto key = sectionKey(field);
    if (!key)
        return false;
    for (std::size_t slot = sectionSlot(*key, m_sectionMask);; slot = (slot + 1) & m_sectionMask) {
        if (m_sectionSlots[slot] == *key)
            return true;
        if (m_sectionSlots[slot] == 0)
            return false;
    }
}

std::optional<SourceCandidateView> SourceLineFilter::operator()(std::string_view line) const
{
    if (!m_valid || isHeaderOrComment(line))
        return std::nullopt;
    if ((m_contest == ContestId::Cwt || m_contest == ContestId::CwOpen) && containsText(line, "(SK)"))
        return std::nullopt;

    const LineFields fields = firstThreeFields(line);
    const auto field = [&fields](std::size_t index, std::size_t width) -> std::optional<std::string_view> {
        if (index >= fields.count)
            return std::nullopt;
        return usableField(fields.piece[index], width, fields.mayHoldBracket);
    };

    const auto call = field(0, kSourceCallWidth);
    if (!call)
        return std::nullopt;
    SourceCandidateView candidate{*call, {}, {}};

    std::optional<std::string_view> second;
    std::optional<std::string_view> third;
    switch (m_contest) {
    case ContestId::Cwt:
    case ContestId::Bwqp:
        second = field(1, kSourceNameWidth);
        third = field(2, kSourceNumberWidth);
        if (!second || !third)
            return std::nullopt;
        break;
    case ContestId::CwOpen:
        second = field(1, kSourceNameWidth);
        if (!second)
            return std::nullopt;
        break;
    case ContestId::ArrlDx:
        break;
    case ContestId::Naqp:
        second = field(1, kSourceNameWidth);
        third = field(2, kSourceSectionWidth);
        if (!second || !third)
            return std::nullopt;
        break;
    case ContestId::ArrlFd:
        second = field(1, kSourceClassWidth);
        third = field(2, kSourceSectionWidth);
        if (!second || !third || !isListedSection(*third))
            return std::nullopt;
        break;
    case ContestId::ArrlSs:
        second = field(1, kSourceCheckWidth);
        third = field(2, kSourceSectionWidth);
        if (!second || !third)
            return std::nullopt;
        candidate.zeroPadField2 = second->size() == 1;
        break;
    case ContestId::Wpx:
        second = field(1, kSourceNumberWidth);
        if (!second)
            return std::nullopt;
        break;
    }
    candidate.field2 = second.value_or(std::string_view());
    candidate.field3 = third.value_or(std::string_view());
    return candidate;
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
