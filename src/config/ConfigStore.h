#pragma once
// The configuration format: files of TAG=value lines. Lookups, the editors' rewrite idioms,
// validation against the tag list, the built-in default configuration, and the Import and Export
// commands. Nothing is cached: every operation reads the file afresh, so the file on disk is the
// single source of truth. Main thread only (writers replace the whole file atomically).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

class Prompter;

struct ConfigEntry {
    std::string key;
    std::string value;
};

// The default configuration: exactly the 101 lines `writeDefaultConfig` writes, in file order.
const std::vector<ConfigEntry>& defaultConfigEntries();
// Every key the program reads or writes (111), the content of the tag list.
std::vector<std::string> allConfigKeys();

// The value of the first line whose name equals `key` ignoring case; empty when absent or when
// the file is missing.
std::string readConfigValue(const std::filesystem::path& file, std::string_view key);
// The same lookup over lines already loaded.
std::string lookupConfigValue(const std::vector<std::string>& lines, std::string_view key);
// True only for "YES" in any letter case.
bool isYes(std::string_view value);

// Reads a key that must hold a whole number. Empty `error` on success; otherwise the conversion
// message to show, and nothing is returned.
std::optional<int> readConfigInteger(const std::filesystem::path& file, std::string_view key,
                                     std::string* error = nullptr);

// Session getters; each loads the file afresh. Missing file: 0 minutes, 100 percent, false.
std::optional<int> sessionDurationMinutes(const std::filesystem::path& file, std::string* error = nullptr);
bool sessionRandomCallers(const std::filesystem::path& file);
bool sessionAllowEndQso(const std::filesystem::path& file);
bool sessionTrackNameEntry(const std::filesystem::path& file);
std::optional<int> sessionFarnsworthPercent(const std::filesystem::path& file, std::string* error = nullptr);

// Keeps every line that contains none of the markers (plain case-sensitive substring test), then
// appends the new lines and writes the file.
bool replaceConfigGroup(const std::filesystem::path& file, const std::vector<std::string>& markers,
                        const std::vector<std::string>& newLines, std::string* error = nullptr);
// Replaces every line that contains the key text, at its place, by key=value.
bool replaceConfigLine(const std::filesystem::path& file, std::string_view key, std::string_view value,
                       std::string* error = nullptr);

// Validation with the system's messages (missing file, missing tag list, first unknown tag).
bool validateConfigFile(const std::filesystem::path& file, const std::filesystem::path& tagsFile,
                        Prompter& prompter);
// True at the first file directly in the folder that passes validation (files in name order).
bool folderHasValidConfig(const std::filesystem::path& folder, const std::filesystem::path& tagsFile,
                          Prompter& prompter);

// Writes the 101 default lines, replacing any existing file.
bool writeDefaultConfig(const std::filesystem::path& file, std::string* error = nullptr);

// The global replacement of one word in a line: split at "=" and spaces, the first piece the key,
// each further piece followed by one blank (a piece equal to the old word, ignoring case, replaced).
std::string replaceConfigWord(std::string_view line, std::string_view oldWord, std::string_view newWord);

// The files the Import and Export commands work with.
struct ConfigFiles {
    std::filesystem::path current;        // "TarvexConfigRestart.rst"
    std::filesystem::path tags;           // "ConfigTags.txt"
    std::filesystem::path configsFolder;  // the workspace Configs folder
};

// "Import a Configuration": offers to save the current configuration, then copies a valid chosen
// file over it. Returns true when the current configuration was replaced.
bool importConfiguration(const ConfigFiles& files, Prompter& prompter);
// "Export Current Configuration": copies the current configuration to a chosen file.
bool exportConfiguration(const ConfigFiles& files, Prompter& prompter);

inline constexpr std::string_view kConfigFileFilter =
    "All files (*.*)|*.*|CSV files (*.csv)|*.CSV|Text files (*.txt)|*.TXT";

}  // namespace tarvex
