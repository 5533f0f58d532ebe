#pragma once
// Reads a call-history source: one station per line, comma-separated, in the layout of one
// contest. Decides which lines may become callers and cuts each field to the width the rest of
// the system holds. A source is only read, never written. Stateless; main thread in practice,
// but callable from any thread.

#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/ContestCatalogue.h"

namespace tarvex {

// Field widths of a source line.
inline constexpr std::size_t kSourceCallWidth = 12;
inline constexpr std::size_t kSourceNameWidth = 12;
inline constexpr std::size_t kSourceNumberWidth = 5;
inline constexpr std::size_t kSourceClassWidth = 4;
inline constexpr std::size_t kSourceSectionWidth = 4;
inline constexpr std::size_t kSourceCheckWidth = 2;

// One station of a source, its fields trimmed and cut to their widths. What the two exchange
// fields hold depends on the contest:
//   CWT, BWQP     name, member number (CWT: or the location a non-member gives)
//   CW Open       name, -
//   ARRL DX       -, -
//   NAQP          name, location
//   Field Day     class, section (one of the section list)
//   Sweepstakes   check (two characters, "7" becomes "07"), section
//   WPX           highest serial number, -
struct SourceCandidate {
    std::string call;
    std::string field2;
    std::string field3;

    friend bool operator==(const SourceCandidate&, const SourceCandidate&) = default;
};

// A candidate as views into its source line, valid while the line lives: how a large source is
// filtered without copying every field. The Sweepstakes check of one character is still to be
// given its leading "0" (`zeroPadField2`).
struct SourceCandidateView {
    std::string_view call;
    std::string_view field2;
    std::string_view field3;
    bool zeroPadField2 = false;

    SourceCandidate toCandidate() const;
};

// The pass-over rules of one contest, prepared once for a whole source (the section list is
// turned into a hash table). Immutable after construction.
class SourceLineFilter {
public:
    SourceLineFilter(ContestId contest, const std::vector<std::string>& sections);
    // The candidate of one line, or nothing when the line is passed over.
    std::optional<SourceCandidateView> operator()(std::string_view line) const;

private:
    // Fills `candidate` (found with empty fields) from the line; false when it is passed over.
    bool readCandidate(std::string_view line, SourceCandidateView& candidate) const;
    bool isListedSection(std::string_view field) const;

    ContestId m_contest;
    bool m_valid;
    std::vector<std::uint64_t> m_sectionSlots;  // upper-cased text and length packed; 0 is a free slot
    std::size_t m_sectionMask = 0;
};

// The contest's default source in the CallHistories folder; empty for a number outside the eight.
std::filesystem::path defaultSourceFile(ContestId contest, const std::filesystem::path& callHistoriesFolder);

// The candidate one source line gives, or nothing when the line is passed over: a field the
// contest needs is missing or blank, a CWT or CW Open line is marked "(SK)", a Field Day section
// is not in the list, a field holds a frame bracket ("<" or ">"), or the line is a header
// ("!!Order!!...") or a comment ("#...").
std::optional<SourceCandidate> candidateFromLine(ContestId contest, std::string_view line,
                                                 const std::vector<std::string>& sections);

// Every candidate of the source file in file order, duplicates kept; empty when the file is
// missing or the contest number is outside the eight.
std::vector<SourceCandidate> readSourceCandidates(ContestId contest, const std::filesystem::path& source,
                                                  const std::vector<std::string>& sections);

}  // namespace tarvex
