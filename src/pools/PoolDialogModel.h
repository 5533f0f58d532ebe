#pragma once
// Everything the pool dialog (and the wizard's callers page) shows or decides, kept out of the
// window: the six property lists with their defaults, keys and hints, the fixed texts, the
// selection taken from the configuration, the source-file list, the "Populate Pool" checks and
// the POOL group written back on close. Stateless; main thread.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/Random.h"
#include "pools/PoolBuilder.h"
#include "session/ContestCatalogue.h"

namespace tarvex {

// The six property boxes, in the order of the dialog and of the POOL group.
enum class PoolProperty { Size, Bandwidth, MinVolume, MaxVolume, MinSpeed, MaxSpeed };
inline constexpr std::size_t kPoolPropertyCount = 6;
inline constexpr std::array<PoolProperty, kPoolPropertyCount> kAllPoolProperties{
    PoolProperty::Size,      PoolProperty::Bandwidth, PoolProperty::MinVolume,
    PoolProperty::MaxVolume, PoolProperty::MinSpeed,  PoolProperty::MaxSpeed};

// The fixed items of a property box, in list order.
const std::vector<std::string>& poolPropertyItems(PoolProperty property);
// The item a box shows before the configuration is applied.
std::string_view poolPropertyDefault(PoolProperty property);
// "POOL_SIZE", "POOL_BANDWIDTH", ...
std::string_view poolPropertyKey(PoolProperty property);
// The hint over the property's label.
std::string_view poolPropertyHint(PoolProperty property);

inline constexpr std::string_view kPoolSourceKey = "POOL_SOURCE";
inline constexpr std::string_view kPoolConfigMarker = "POOL";
inline constexpr std::string_view kPoolDialogIntro =
    "Use this form to build a pool of possible callers from a specified source file.";
// The caption the dialog is designed with, before the main window names the contest.
inline constexpr std::string_view kPoolDialogDesignCaption = "Building a Pool of Callers for";
inline constexpr std::string_view kPoolDialogCaptionPrefix = "Building a pool of callers for ";
inline constexpr std::string_view kSourceFolderError = "Incorrect path or search mask";
inline constexpr std::string_view kVolumeRangeError = "Minimum volume cannot be greater than maximum volume";
inline constexpr std::string_view kSpeedRangeError = "Minimum speed cannot be greater than maximum speed";
inline constexpr std::string_view kInvalidContestPrefix = "Invalid TheContestID=";

// "Building a pool of callers for " + the contest's name.
std::string poolDialogCaption(ContestId contest);
// The status line naming the recommended source ("Recommended source: CWT-CallHistory-...").
std::string recommendedSourceLine(ContestId contest);

// The texts of the dialog's boxes: the source box and the six property boxes (an empty text is
// a box without a selection).
struct PoolDialogValues {
    std::string source;
    std::array<std::string, kPoolPropertyCount> properties;

    std::string& operator[](PoolProperty p) { return properties[static_cast<std::size_t>(p)]; }
    const std::string& operator[](PoolProperty p) const { return properties[static_cast<std::size_t>(p)]; }
};

// The six selections at activation: each box's default, replaced by the configuration's value
// when that is one of the box's items (whole text, any case; the item's own spelling is shown).
// Nothing when the configuration file does not exist: the boxes keep what they show.
std::optional<std::array<std::string, kPoolPropertyCount>> poolSelectionsFromConfig(
    const std::filesystem::path& configFile);

// Full paths of the files directly in the folder whose extension is exactly ".csv" or ".txt",
// in name order; nothing when the folder cannot be listed ("Incorrect path or search mask").
std::optional<std::vector<std::filesystem::path>> listSourceFiles(const std::filesystem::path& folder);

// A refusal of "Populate Pool": the text and the box to show it in.
struct PoolRequestProblem {
    std::string message;
    PromptKind kind = PromptKind::Error;
    PromptButtons buttons = PromptButtons::OkCancel;
};

// The "Populate Pool" checks in order: a contest number outside the eight, a box whose text is
// not a number, minimum volume above maximum, minimum speed above maximum. Gives the settings
// to build with, or the problem to show (and nothing is built).
struct PoolRequestCheck {
    std::optional<PoolSettings> settings;
    std::optional<PoolRequestProblem> problem;
};
PoolRequestCheck checkPoolRequest(int contestNumber, const PoolDialogValues& values);

// What "Populate Pool" builds from besides the dialog's values.
struct PoolBuildInputs {
    std::filesystem::path poolFile;
    std::filesystem::path powersFile;
    std::vector<std::string> sections;
};

// "Populate Pool": the checks, then `buildPool` with the dialog's values; every refusal or
// failure is shown through the prompter. True when the pool file was written (the dialog closes).
bool populatePool(int contestNumber, const PoolDialogValues& values, const PoolBuildInputs& inputs,
                  Prompter& prompter, Random& random, const Clock& clock);

// The seven lines of the POOL group, in order: POOL_SOURCE, POOL_SIZE, POOL_BANDWIDTH,
// POOL_MINVOL, POOL_MAXVOL, POOL_MINSPEED, POOL_MAXSPEED, each with its box's text.
std::vector<std::string> poolConfigLines(const PoolDialogValues& values);

// Closing the dialog in any way: the POOL group replaces every line containing "POOL" in the
// current configuration, when that file exists. True when nothing needed writing or it was
// written.
bool savePoolSettings(const std::filesystem::path& configFile, const PoolDialogValues& values,
                      std::string* error = nullptr);

}  // namespace tarvex
