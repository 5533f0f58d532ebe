/*
 * Reads the shipped list and mapping files from disk on every call and turns them into plain
 * string lists or single lookups. Only fillList talks to the operator, through the Prompter, with
 * the text missingListMessage picks. The other functions answer silently when a file cannot be
 * read, with nullopt or an empty list.
 */
#include "config/ReferenceLists.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/Prompter.h"
#include "common/Text.h"
#include "common/TextFile.h"

namespace tarvex {

namespace fs = std::filesystem;

std::string fileOpenErrorText(const fs::path& file)
{
    // The reason given is always the system's text for ENOENT, whatever actually stopped the open.
    return "Cannot open file \"" + file.string() + "\". " + std::strerror(ENOENT);
}

std::string missingListMessage(const fs::path& file)
{
    // Only the bare file name is compared, exactly and with case, so a list of that name in any
    // folder gets the same message.
    const std::string name = file.filename().string();
    if (name == "ARRL_Sections.txt")
        return "SectionFullNames file is missing";
    if (name == "StateProvinces.txt")
        return "ERROR:State Provinces FullNames file is missing";
    if (name == "NAQP-Qths.txt")
        return "NAQP Qth file is missing";
    return fileOpenErrorText(file);
}

std::optional<std::vector<std::string>> fillList(const fs::path& file, Prompter& prompter)
{
    auto lines = readTextLines(file);
    if (!lines)
        prompter.error(missingListMessage(file));
    return lines;
}

std::optional<std::string> abbreviationOf(const fs::path& mappingFile, std::string_view fullName)
{
    const auto lines = readTextLines(mappingFile);
    if (!lines)
        return std::nullopt;
    for (const auto& line : *lines) {
        const auto tag = splitTagLine(line);
        if (tag && equalsIgnoreCase(tag->name, fullName))
            return tag->value;
    }
    // A readable file with no matching line gives an empty string, which callers can tell apart
    // from the nullopt of an unreadable file.
    return std::string();
}

std::vector<std::string> loadSectionAbbreviations(const fs::path& file)
{
    std::vector<std::string> sections;
    for (const auto& line : readLinesOrEmpty(file)) {
        const std::size_t first = line.find('=');
        if (first == std::string::npos) {
            sections.emplace_back();
            continue;
        }
        // The slice stops before a second "=": "X= AB =Y" gives first 1, further 6, length 4, " AB
        // ", trimmed to "AB"; "Alabama=AL" gives "AL".
        const std::size_t further = line.find('=', first + 1);
        sections.push_back(trim(std::string_view(line).substr(first + 1, further == std::string::npos
                                                                              ? std::string::npos
                                                                              : further - first - 1)));
    }
    // Case-insensitive order and uniqueness, as a sorted list that ignores duplicates keeps them.
    const auto less = [](const std::string& a, const std::string& b) { return toUpper(a) < toUpper(b); };
    // The sort is stable and unique keeps the first of each run, so among entries equal ignoring
    // case the earliest in the file survives; all empty entries sort first and collapse into one.
    std::stable_sort(sections.begin(), sections.end(), less);
    sections.erase(std::unique(sections.begin(), sections.end(),
                               [](const std::string& a, const std::string& b) { return equalsIgnoreCase(a, b); }),
                   sections.end());
    return sections;
}

}  // namespace tarvex
