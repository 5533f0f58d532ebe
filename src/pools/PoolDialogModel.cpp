/*
 * Backs the pool dialog: fixed lists, defaults, keys and hints for the six property boxes, the
 * boxes' starting selections from the configuration, and the source-file list. The "Populate Pool"
 * path runs checkPoolRequest first, and only settings that pass reach buildPool; any refusal or
 * build error goes to the prompter. On close, the boxes' texts are written back as the POOL group.
 * Every lookup indexes a six-entry table by the enum's value, so each table must keep the enum's
 * order.
 */
#include "pools/PoolDialogModel.h"

#include <algorithm>
#include <limits>

#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// The enum's position is the index into both kProperties and the item table, so neither may be
// reordered apart from PoolProperty.
std::size_t indexOf(PoolProperty property)
{
    return static_cast<std::size_t>(property);
}

// The leading values come first, then from, from+step, … up to `to` inclusive; e.g. ({10,15}, 20,
// 40, 2) gives 10, 15, 20, 22, …, 40, which is 13 items.
std::vector<std::string> numbers(std::initializer_list<int> leading, int from, int to, int step)
{
    std::vector<std::string> items;
    for (const int value : leading)
        items.push_back(std::to_string(value));
    for (int value = from; value <= to; value += step)
        items.push_back(std::to_string(value));
    return items;
}

struct PropertyTable {
    std::string_view key;
    std::string_view defaultItem;
    std::string_view hint;
};

// Rows follow the enum order Size, Bandwidth, MinVolume, MaxVolume, MinSpeed, MaxSpeed.
constexpr std::array<PropertyTable, kPoolPropertyCount> kProperties{{
    {"POOL_SIZE", "100", "Number of stations in the pool"},
    {"POOL_BANDWIDTH", "200", "Pitch of the caller will be offset from sidetone by as much as +/- this value"},
    {"POOL_MINVOL", "50", "Minimum signal level of the callers"},
    {"POOL_MAXVOL", "75", "Maximum signal level of the callers"},
    {"POOL_MINSPEED", "20", "Minimum code speed of the callers"},
    {"POOL_MAXSPEED", "25", "Maximum code speed of the callers"},
}};

}  // namespace

const std::vector<std::string>& poolPropertyItems(PoolProperty property)
{
    // Built once on first call; the sizes yield 10…40 then 50…1000 (24 items), 50…200, 5…100
    // twice, and speeds with leading 10/15 or 15/18.
    static const std::array<std::vector<std::string>, kPoolPropertyCount> items{
        numbers({10, 20, 30, 40}, 50, 1000, 50),
        numbers({}, 50, 200, 50),
        numbers({}, 5, 100, 5),
        numbers({}, 5, 100, 5),
        numbers({10, 15}, 20, 40, 2),
        numbers({15, 18}, 20, 40, 2),
    };
    return items[indexOf(property)];
}

std::string_view poolPropertyDefault(PoolProperty property)
{
    return kProperties[indexOf(property)].defaultItem;
}

std::string_view poolPropertyKey(PoolProperty property)
{
    return kProperties[indexOf(property)].key;
}

std::string_view poolPropertyHint(PoolProperty property)
{
    return kProperties[indexOf(property)].hint;
}

std::string poolDialogCaption(ContestId contest)
{
    return std::string(kPoolDialogCaptionPrefix) + contestInfo(contest).canonicalName;
}

std::string recommendedSourceLine(ContestId contest)
{
    return contestInfo(contest).recommendedSource;
}

std::optional<std::array<std::string, kPoolPropertyCount>> poolSelectionsFromConfig(const fs::path& configFile)
{
    const auto lines = readTextLines(configFile);
    if (!lines)
        return std::nullopt;
    std::array<std::string, kPoolPropertyCount> selections;
    for (const PoolProperty property : kAllPoolProperties) {
        std::string& selection = selections[indexOf(property)];
        // The default stands unless the saved text equals an item ignoring case, so a saved value
        // outside the list (for example "55") leaves the default.
        selection = poolPropertyDefault(property);
        const std::string saved = lookupConfigValue(*lines, poolPropertyKey(property));
        const auto& items = poolPropertyItems(property);
        const auto match = std::find_if(items.begin(), items.end(),
                                        [&saved](const std::string& item) { return equalsIgnoreCase(item, saved); });
        if (match != items.end())
            selection = *match;
    }
    return selections;
}

std::optional<std::vector<fs::path>> listSourceFiles(const fs::path& folder)
{
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error)
        return std::nullopt;
    std::vector<fs::path> files;
    // Errors from advancing are checked both inside the loop and after it, so a failure on the
    // last step still yields nothing instead of a partial list.
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error)
            return std::nullopt;
        const fs::path& path = entries->path();
        const std::string extension = path.extension().string();
        // The extension test is case-sensitive, so ".CSV" is skipped; fileExists must also accept
        // the path.
        if ((extension == ".csv" || extension == ".txt") && fileExists(path))
            files.push_back(path);
    }
    if (error)
        return std::nullopt;
    // All paths share the folder, so sorting whole paths orders them by file name.
    std::sort(files.begin(), files.end());
    return files;
}

PoolRequestCheck checkPoolRequest(int contestNumber, const PoolDialogValues& values)
{
    const auto refuse = [](std::string message, PromptKind kind, PromptButtons buttons) {
        return PoolRequestCheck{std::nullopt, PoolRequestProblem{std::move(message), kind, buttons}};
    };
    // This refusal offers only OK, while the range refusals below offer OK/Cancel.
    if (!isContestNumber(contestNumber))
        return refuse(std::string(kInvalidContestPrefix) + std::to_string(contestNumber), PromptKind::Error,
                      PromptButtons::Ok);

    std::array<int, kPoolPropertyCount> number{};
    // The first box that fails to parse or does not fit an int stops the check and its text goes
    // into the message.
    for (const PoolProperty property : kAllPoolProperties) {
        const std::string& text = values[property];
        const auto parsed = parseInteger(text);
        if (!parsed || *parsed < std::numeric_limits<int>::min() || *parsed > std::numeric_limits<int>::max())
            return refuse(conversionErrorText(text), PromptKind::Error, PromptButtons::Ok);
        number[indexOf(property)] = static_cast<int>(*parsed);
    }
    // The aggregate's field order matches the enum order, so number[0..5] lands in size,
    // bandwidth, volumes and speeds.
    const PoolSettings settings{number[0], number[1], number[2], number[3], number[4], number[5]};
    // Equal ends pass; only minimum strictly above maximum is refused, e.g. 80 and 75.
    if (settings.minVolume > settings.maxVolume)
        return refuse(std::string(kVolumeRangeError), PromptKind::Error, PromptButtons::OkCancel);
    if (settings.minWpm > settings.maxWpm)
        return refuse(std::string(kSpeedRangeError), PromptKind::Error, PromptButtons::OkCancel);
    return PoolRequestCheck{settings, std::nullopt};
}

bool populatePool(int contestNumber, const PoolDialogValues& values, const PoolBuildInputs& inputs,
                  Prompter& prompter, Random& random, const Clock& clock)
{
    const PoolRequestCheck check = checkPoolRequest(contestNumber, values);
    if (check.problem) {
        prompter.ask(check.problem->kind, check.problem->message, check.problem->buttons);
        return false;
    }
    std::string error;
    // contestFromNumber is only reached after isContestNumber accepted the number in
    // checkPoolRequest.
    if (!buildPool(contestFromNumber(contestNumber), values.source, inputs.poolFile, inputs.sections,
                   inputs.powersFile, *check.settings, random, clock, &error)) {
        prompter.error(error);
        return false;
    }
    return true;
}

std::vector<std::string> poolConfigLines(const PoolDialogValues& values)
{
    std::vector<std::string> lines{std::string(kPoolSourceKey) + "=" + values.source};
    for (const PoolProperty property : kAllPoolProperties)
        lines.push_back(std::string(poolPropertyKey(property)) + "=" + values[property]);
    return lines;
}

// A missing configuration file counts as success and nothing is created.
bool savePoolSettings(const fs::path& configFile, const PoolDialogValues& values, std::string* error)
{
    if (!fileExists(configFile))
        return true;
    return replaceConfigGroup(configFile, {std::string(kPoolConfigMarker)}, poolConfigLines(values), error);
}

}  // namespace tarvex
