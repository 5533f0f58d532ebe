/*
 * Keeps the program's configuration as plain TAG=value text lines and every function reads the
 * file again instead of holding state. The built-in defaults are built once and feed both the
 * default file writer and the full key list. Lookups match the tag name ignoring case, and the
 * session getters turn the text into numbers or YES flags. Rewrites load all lines, filter or
 * replace them and write the whole file back with writeLinesAtomically. Import and Export run
 * their dialogs through a Prompter, validating a file against the tag list before copying it over
 * the current configuration.
 */
#include "config/ConfigStore.h"

#include <algorithm>
#include <limits>

#include "common/Prompter.h"
#include "common/Text.h"
#include "common/TextFile.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// Entry order is file order. allConfigKeys anchors extra keys on "SIG_SENDING_SPEED" and
// "MSG_BWQP_RPTNAME", so renaming either entry would silently drop those extra keys from the list.
std::vector<ConfigEntry> buildDefaults()
{
    std::vector<ConfigEntry> entries{
        {"USER_CALL", "N0CALL"},
        {"USER_CWT_NAME", "PAT"},
        {"USER_CWOPS_NUMBER", "777"},
        {"USER_FD_CLASS", "2A"},
        {"USER_ARRL_SECTION", "Louisiana"},
        {"USER_ARRLSS_PREC", "A"},
        {"USER_ARRLSS_CKYR", "57"},
        {"USER_STATE_PROVINCE", "Louisiana"},
        {"USER_NAQP_QTH", "LA"},

        {"MSG_ARRLDX_CQ", "CQ TEST N0CALL N0CALL TEST"},
        {"MSG_ARRLDX_EX", "LA"},
        {"MSG_ARRLDX_TU", "TU"},
        {"MSG_ARRLDX_ATU", "TU N0CALL TEST"},
        {"MSG_ARRLDX_ATUTRIG", "0"},
        {"MSG_ARRLDX_REQCALL", "CL?"},
        {"MSG_ARRLDX_REQPWR", "NR?"},
        {"MSG_ARRLDX_RPTQTH", "LA"},

        {"MSG_ARRLFD_CQ", "FD FD W0CLUB FD"},
        {"MSG_ARRLFD_EX", "2A LA"},
        {"MSG_ARRLFD_TU", "TU FD"},
        {"MSG_ARRLFD_ATU", "TU W0CLUB"},
        {"MSG_ARRLFD_ATUTRIG", "0"},
        {"MSG_ARRLFD_REQCALL", "CL?"},
        {"MSG_ARRLFD_REQCLASS", "CLASS?"},
        {"MSG_ARRLFD_REQSECT", "SEC?"},
        {"MSG_ARRLFD_RPTCLASS", "2A"},
        {"MSG_ARRLFD_RPTSECT", "LA  LA"},

        {"MSG_ARRLSS_CQ", "SS SS N0CALL N0CALL SS"},
        {"MSG_ARRLSS_EX", "A N0CALL 57 LA"},
        {"MSG_ARRLSS_TU", "TU SS"},
        {"MSG_ARRLSS_ATU", "TU N0CALL"},
        {"MSG_ARRLSS_ATUTRIG", "0"},
        {"MSG_ARRLSS_REQCALL", "CL?"},
        {"MSG_ARRLSS_REQNUMBER", "NR?"},
        {"MSG_ARRLSS_REQPREC", "PREC?"},
        {"MSG_ARRLSS_REQCKYR", "CK?"},
        {"MSG_ARRLSS_REQSECT", "SEC?"},
        {"MSG_ARRLSS_RPTNUMBER", "#"},
        {"MSG_ARRLSS_RPTPREC", "A A"},
        {"MSG_ARRLSS_RPTCKYR", "57"},
        {"MSG_ARRLSS_RPTSECT", "LA"},

        {"MSG_CWT_CQ", "CWT N0CALL N0CALL CWT"},
        {"MSG_CWT_EX", "PAT 777"},
        {"MSG_CWT_TU", "TU"},
        {"MSG_CWT_ATU", "TU N0CALL"},
        {"MSG_CWT_ATUTRIG", "0"},
        {"MSG_CWT_REQCALL", "CL?"},
        {"MSG_CWT_REQNUMBER", "NR?"},
        {"MSG_CWT_REQNAME", "NA?"},
        {"MSG_CWT_RPTNUMBER", "777"},
        {"MSG_CWT_RPTNAME", "PAT"},

        {"MSG_CWO_CQ", "CWO CWO N0CALL N0CALL CWO"},
        {"MSG_CWO_EX", "PAT"},
        {"MSG_CWO_TU", "TU N0CALL CWO"},
        {"MSG_CWO_ATU", "TU N0CALL"},
        {"MSG_CWO_ATUTRIG", "0"},
        {"MSG_CWO_REQCALL", "CL?"},
        {"MSG_CWO_REQNUMBER", "NR?"},
        {"MSG_CWO_REQNAME", "NA?"},
        {"MSG_CWO_RPTNUMBER", "777"},
        {"MSG_CWO_RPTNAME", "PAT"},

        {"MSG_NAQP_CQ", "NA NA N0CALL N0CALL NA"},
        {"MSG_NAQP_EX", "PAT LA"},
        {"MSG_NAQP_TU", "TU"},
        {"MSG_NAQP_ATU", "TU N0CALL"},
        {"MSG_NAQP_ATUTRIG", "0"},
        {"MSG_NAQP_REQCALL", "CL?"},
        {"MSG_NAQP_REQNAME", "NAME?"},
        {"MSG_NAQP_REQQTH", "ST?"},
        {"MSG_NAQP_RPTNAME", "PAT"},
        {"MSG_NAQP_RPTQTH", "LA"},

        {"MSG_BWQP_CQ", "BW N0CALL BW"},
        {"MSG_BWQP_EX", "5NN Pat 1234"},
        {"MSG_BWQP_TU", "TU"},
        {"MSG_BWQP_ATU", "TU N0CALL"},
        {"MSG_BWQP_ATUTRIG", "0"},
        {"MSG_BWQP_REQCALL", "CL?"},
        {"MSG_BWQP_REQNUMBER", "NR?"},
        {"MSG_BWQP_REQNAME", "NAME?"},
        {"MSG_BWQP_RPTNUMBER", "1234"},
        {"MSG_BWQP_RPTNAME", "Pat"},

        {"SIG_STONE_PITCH", "550"},
        {"SIG_STONE_LEVEL", "20"},
        {"SIG_SENDING_SPEED", "32"},

        {"SES_DURATION_MINS", "5"},
        {"SES_ALLOW_ENDQSO", "NO"},
        {"SES_TRACK_NAME_ENTRY", "YES"},
        {"SES_RANDOM_CALLERS", "YES"},
        {"SES_FARNSWORTH_PERCENT", "100"},

        {"POOL_SOURCE", "C:"},
        {"POOL_SIZE", "500"},
        {"POOL_BANDWIDTH", "200"},
        {"POOL_MINVOL", "5"},
        {"POOL_MAXVOL", "40"},
        {"POOL_MINSPEED", "34"},
        {"POOL_MAXSPEED", "40"},

        {"PORT_NAME", ""},
        {"PORT_BAUD", "9600"},
        {"PORT_DATA", "8"},
        {"PORT_STOP", "1"},
        {"PORT_PARITY", "None"},
    };
    return entries;
}

// Key and value are joined with "=" and no spaces, so an empty value gives a line such as
// "PORT_NAME=".
std::vector<std::string> lineTexts(const std::vector<ConfigEntry>& entries)
{
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const auto& entry : entries)
        lines.push_back(entry.key + "=" + entry.value);
    return lines;
}

// A copy the operator asked for: a failure is told, never passed over as if it had worked.
bool copyReporting(const fs::path& from, const fs::path& to, Prompter& prompter)
{
    std::string error;
    if (copyFileReplacing(from, to, &error))
        return true;
    prompter.error(error);
    return false;
}

}  // namespace

// The function-local static is built on the first call only, so the returned reference stays valid
// for the rest of the program.
const std::vector<ConfigEntry>& defaultConfigEntries()
{
    static const std::vector<ConfigEntry> entries = buildDefaults();
    return entries;
}

// The KEY_ and MSG_WPX_ keys are not defaults and are never written by writeDefaultConfig. For
// example, "SIG_SENDING_SPEED" is followed by KEY_KEYING_MODE and KEY_PADDLE_POLARITY, and only
// then by "SES_DURATION_MINS".
std::vector<std::string> allConfigKeys()
{
    std::vector<std::string> keys;
    for (const auto& entry : defaultConfigEntries()) {
        keys.push_back(entry.key);
        // The keyer keys follow the signaling keys; the WPX messages follow the BWQP group.
        if (entry.key == "SIG_SENDING_SPEED") {
            keys.push_back("KEY_KEYING_MODE");
            keys.push_back("KEY_PADDLE_POLARITY");
        }
        if (entry.key == "MSG_BWQP_RPTNAME") {
            for (const char* slot : {"CQ", "EX", "TU", "ATU", "ATUTRIG", "REQCALL", "REQNUMBER", "RPTNUMBER"})
                keys.push_back(std::string("MSG_WPX_") + slot);
        }
    }
    return keys;
}

// The first matching line wins and later duplicates are ignored. Lines for which splitTagLine
// yields nothing are skipped.
std::string lookupConfigValue(const std::vector<std::string>& lines, std::string_view key)
{
    for (const auto& line : lines) {
        const auto tag = splitTagLine(line);
        if (tag && equalsIgnoreCase(tag->name, key))
            return tag->value;
    }
    return {};
}

std::string readConfigValue(const fs::path& file, std::string_view key)
{
    return lookupConfigValue(readLinesOrEmpty(file), key);
}

bool isYes(std::string_view value)
{
    return equalsIgnoreCase(value, "YES");
}

// parseInteger's result is range-checked before it is narrowed to int. A value below or above
// int's limits fails like text that is not a number. error is written only on failure.
std::optional<int> readConfigInteger(const fs::path& file, std::string_view key, std::string* error)
{
    const std::string text = readConfigValue(file, key);
    const auto number = parseInteger(text);
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
        if (error)
            *error = conversionErrorText(text);
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

// A missing file is not an error and gives 0. A file that exists but lacks the key passes empty
// text to readConfigInteger.
std::optional<int> sessionDurationMinutes(const fs::path& file, std::string* error)
{
    if (!fileExists(file))
        return 0;
    return readConfigInteger(file, "SES_DURATION_MINS", error);
}

// A missing file or missing key gives empty text, which is not "YES", so each of these returns
// false.
bool sessionRandomCallers(const fs::path& file) { return isYes(readConfigValue(file, "SES_RANDOM_CALLERS")); }
bool sessionAllowEndQso(const fs::path& file) { return isYes(readConfigValue(file, "SES_ALLOW_ENDQSO")); }
bool sessionTrackNameEntry(const fs::path& file) { return isYes(readConfigValue(file, "SES_TRACK_NAME_ENTRY")); }

// As with the duration, only a file that exists has its value parsed.
std::optional<int> sessionFarnsworthPercent(const fs::path& file, std::string* error)
{
    if (!fileExists(file))
        return 100;
    return readConfigInteger(file, "SES_FARNSWORTH_PERCENT", error);
}

// Markers match anywhere in a line, values included. Replacements are appended at the end instead
// of taking the removed lines' places. A missing file reads as empty, so the result holds only the
// new lines.
bool replaceConfigGroup(const fs::path& file, const std::vector<std::string>& markers,
                        const std::vector<std::string>& newLines, std::string* error)
{
    std::vector<std::string> kept;
    for (auto& line : readLinesOrEmpty(file)) {
        const bool inGroup = std::any_of(markers.begin(), markers.end(),
                                         [&](const std::string& marker) { return containsText(line, marker); });
        if (!inGroup)
            kept.push_back(std::move(line));
    }
    kept.insert(kept.end(), newLines.begin(), newLines.end());
    return writeLinesAtomically(file, kept, error);
}

// When no line contains the key, nothing is added and the lines are written back unchanged.
bool replaceConfigLine(const fs::path& file, std::string_view key, std::string_view value, std::string* error)
{
    std::vector<std::string> lines = readLinesOrEmpty(file);
    const std::string replacement = std::string(key) + "=" + std::string(value);
    for (auto& line : lines)
        if (containsText(line, key))
            line = replacement;
    return writeLinesAtomically(file, lines, error);
}

// The file is checked before the tag list, and checking stops at the first unknown name with a
// notice. Each tag-list line is compared whole against the trimmed name, ignoring case.
bool validateConfigFile(const fs::path& file, const fs::path& tagsFile, Prompter& prompter)
{
    if (!fileExists(file)) {
        prompter.error("Error:Specified file is missing");
        return false;
    }
    if (!fileExists(tagsFile)) {
        prompter.error("Fatal Error:ConfigTagsFile is missing");
        return false;
    }
    // The tag list is loaded once and reused for every line of the file.
    const std::vector<std::string> tags = readLinesOrEmpty(tagsFile);
    for (const auto& line : readLinesOrEmpty(file)) {
        const auto tag = splitTagLine(line);
        const std::string name = tag ? trim(tag->name) : std::string();
        if (name.empty())
            continue;  // a line without "=" has no name
        const bool known =
            std::any_of(tags.begin(), tags.end(), [&](const std::string& tag) { return equalsIgnoreCase(tag, name); });
        if (!known) {
            prompter.notice("Invalid config tag=" + name);
            return false;
        }
    }
    return true;
}

// Each invalid file checked before the first valid one shows its own notice through
// validateConfigFile. Sorting fixes the order in which files are checked and notices appear.
bool folderHasValidConfig(const fs::path& folder, const fs::path& tagsFile, Prompter& prompter)
{
    std::error_code ec;
    std::vector<fs::path> files;
    // The error_code overloads end the walk on a directory error without throwing, and whatever
    // was collected so far is still checked.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return std::any_of(files.begin(), files.end(),
                       [&](const fs::path& file) { return validateConfigFile(file, tagsFile, prompter); });
}

bool writeDefaultConfig(const fs::path& file, std::string* error)
{
    return writeLinesAtomically(file, lineTexts(defaultConfigEntries()), error);
}

// Runs of "=" and spaces collapse into one break, so an "=" inside a value also becomes a space.
// Example: "MSG_CWT_CQ=CWT N0CALL  N0CALL CWT" with old "n0call" and new "K1ABC" gives
// "MSG_CWT_CQ=CWT K1ABC K1ABC CWT".
std::string replaceConfigWord(std::string_view line, std::string_view oldWord, std::string_view newWord)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : line) {
        if (c == '=' || c == ' ') {
            if (!piece.empty())
                pieces.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    // An empty line, or one made only of separators, has no key and comes back as a bare "=".
    if (pieces.empty())
        return "=";

    // The key piece is kept as it is, even when it equals the old word. trimRight then drops the
    // blank after the last piece, and "FOO=" stays "FOO=".
    std::string result = pieces.front() + "=";
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        result += equalsIgnoreCase(pieces[i], oldWord) ? std::string(newWord) : pieces[i];
        result += ' ';
    }
    return trimRight(result);
}

bool importConfiguration(const ConfigFiles& files, Prompter& prompter)
{
    // Nothing is asked when the Configs folder holds no valid file.
    if (!folderHasValidConfig(files.configsFolder, files.tags, prompter))
        return false;

    // Cancel, or closing the save dialog, ends the import before anything is changed.
    const PromptAnswer save = prompter.confirm("Save the current configuration?", PromptButtons::YesNoCancel);
    if (save == PromptAnswer::Cancel)
        return false;
    if (save == PromptAnswer::Yes) {
        FileDialogRequest request;
        request.folder = files.configsFolder;
        const auto target = prompter.saveFile(request);
        if (!target)
            return false;
        std::string error;
        if (!copyFileReplacing(files.current, *target, &error)) {
            // The operator asked for a safe copy first; going on without it could lose his settings.
            prompter.error(error);
            return false;
        }
    }

    FileDialogRequest request;
    request.folder = files.configsFolder;
    request.filter = std::string(kConfigFileFilter);
    const auto chosen = prompter.openFile(request);
    if (!chosen)
        return false;
    // The chosen file is validated before the copy, so the current configuration is only ever
    // replaced by a file that passed.
    if (!validateConfigFile(*chosen, files.tags, prompter)) {
        prompter.error("File is not a valid config file");
        return false;
    }
    return copyReporting(*chosen, files.current, prompter);
}

bool exportConfiguration(const ConfigFiles& files, Prompter& prompter)
{
    FileDialogRequest request;
    request.folder = files.configsFolder;
    request.filter = "All files(*.*)|*.*";
    const auto target = prompter.saveFile(request);
    if (!target) {
        // This only informs the operator. The answer is ignored and the export reports failure
        // either way.
        prompter.confirm("Config has not been saved/exported", PromptButtons::OkCancel);
        return false;
    }
    return copyReporting(files.current, *target, prompter);
}

}  // namespace tarvex
