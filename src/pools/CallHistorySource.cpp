#include "pools/CallHistorySource.h"

#include <array>

#include "common/Text.h"
#include "common/TextFile.h"
#include "pools/CallUtilities.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// The first three non-empty pieces of a line split at commas (",," is one separator, a leading
// "," is ignored); later pieces are never read. Views into the line, so a long source costs no
// allocation per field.
struct LineFields {
    std::array<std::string_view, 3> piece;
    std::size_t count = 0;
};

LineFields firstThreeFields(std::string_view line)
{
    LineFields fields;
    std::size_t start = 0;
    while (fields.count < fields.piece.size() && start < line.size()) {
        std::size_t end = line.find(',', start);
        if (end == std::string_view::npos)
            end = line.size();
        if (end > start)
            fields.piece[fields.count++] = line.substr(start, end - start);
        start = end + 1;
    }
    return fields;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

// A field as the pool line will carry it: trimmed, cut to its width, trimmed again (a cut may
// end in a blank). Nothing when that leaves no text (a blank field is as missing as an empty
// one: written into a pool line it would vanish under the comma tokenizer and shift the fields
// after it) or when it holds a frame bracket, which would split the caller's device frame.
std::optional<std::string> usableField(std::string_view piece, std::size_t width)
{
    const std::string_view field = trimmed(trimmed(piece).substr(0, width));
    if (field.empty() || field.find_first_of("<>") != std::string_view::npos)
        return std::nullopt;
    return std::string(field);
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

std::optional<SourceCandidate> candidateFromLine(ContestId contest, std::string_view line,
                                                 const std::vector<std::string>& sections)
{
    if (!isContestNumber(toNumber(contest)) || isHeaderOrComment(line))
        return std::nullopt;
    if ((contest == ContestId::Cwt || contest == ContestId::CwOpen) && containsText(line, "(SK)"))
        return std::nullopt;

    const LineFields fields = firstThreeFields(line);
    const auto field = [&fields](std::size_t index, std::size_t width) -> std::optional<std::string> {
        if (index >= fields.count)
            return std::nullopt;
        return usableField(fields.piece[index], width);
    };

    SourceCandidate candidate;
    const auto call = field(0, kSourceCallWidth);
    if (!call)
        return std::nullopt;
    candidate.call = *call;

    std::optional<std::string> second;
    std::optional<std::string> third;
    switch (contest) {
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
        if (!second || !third || !isInList(*third, sections))
            return std::nullopt;
        break;
    case ContestId::ArrlSs:
        second = field(1, kSourceCheckWidth);
        third = field(2, kSourceSectionWidth);
        if (!second || !third)
            return std::nullopt;
        if (second->size() == 1)
            second = "0" + *second;
        break;
    case ContestId::Wpx:
        second = field(1, kSourceNumberWidth);
        if (!second)
            return std::nullopt;
        break;
    }
    candidate.field2 = second.value_or(std::string());
    candidate.field3 = third.value_or(std::string());
    return candidate;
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
    candidates.reserve(lines->size());
    for (const std::string& line : *lines)
        if (auto candidate = candidateFromLine(contest, line, sections))
            candidates.push_back(std::move(*candidate));
    return candidates;
}

}  // namespace tarvex
