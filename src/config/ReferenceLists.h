#pragma once
// The shipped vocabularies of the contests: section, state/province, NAQP location and power
// lists, and the full-name to abbreviation mappings. Read only, read anew at every call. Lines
// are used as they stand (no trimming, no comments; an empty line is an empty entry).
// Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class Prompter;

// The message for a missing list file: the system's own text for the three name lists, the
// platform's file error for any other.
std::string missingListMessage(const std::filesystem::path& file);
// The platform's file error for a file that cannot be opened.
std::string fileOpenErrorText(const std::filesystem::path& file);

// The lines of a list file; when it is missing, its message is shown (error box, OK and Cancel)
// and nothing is returned, so the caller leaves its list unchanged.
std::optional<std::vector<std::string>> fillList(const std::filesystem::path& file, Prompter& prompter);

// The text after the first "=" of the first line whose part before it equals the full name
// ignoring case; empty when there is none; nothing when the mapping file cannot be read.
std::optional<std::string> abbreviationOf(const std::filesystem::path& mappingFile, std::string_view fullName);

// The section abbreviations: from each line the text between the first "=" and a further "="
// (if any), trimmed, sorted and without duplicates; a line without "=" gives an empty entry.
// A missing file gives an empty list.
std::vector<std::string> loadSectionAbbreviations(const std::filesystem::path& file);

}  // namespace tarvex
