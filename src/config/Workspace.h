#pragma once
// The per-user workspace W (under the documents folder) and the install folder I (the program's
// own folder): every folder and file path other modules use, computed once; the preparation at
// each start (folders created, seed files copied when missing, never overwritten); and the
// start-up state file "TarvexStartUp.rst". Main thread only.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "session/ContestCatalogue.h"

namespace tarvex {

class Prompter;

struct WorkspacePaths {
    std::filesystem::path workspace;  // W: documents + "N0CALL/Tarvex"
    std::filesystem::path install;    // I: the program's folder

    // Workspace folders.
    std::filesystem::path callHistories, databases, callerPools, logs, documents, exports, restarts, configs,
        scoreBoards;
    // Install folders.
    std::filesystem::path installArduino, installData, installDocuments, installDatabases, installCallHistories,
        installInitialPools, installRestarts, installConfigs;

    // Fixed files.
    std::filesystem::path startupState, installStartupState, currentConfig, defaultConfig, arduinoRestart,
        historyRestart;
    std::filesystem::path configTags, arrlSections, arrlSectionAbbreviations, stateProvinces,
        stateProvinceAbbreviations, naqpQths, arrlDxPowers, logColumnHeaders;
    std::filesystem::path focMembers, cwopsMembers;

    // Per contest, indexed by contest number.
    std::array<std::filesystem::path, kContestCount> poolFiles, sessionCallerFiles, scoredLogFolders, scoreBoardFiles,
        attendeeFiles, signInStates, scoreBoardStates, defaultSources;

    std::filesystem::path poolFile(ContestId id) const { return poolFiles[index(id)]; }
    std::filesystem::path sessionCallerFile(ContestId id) const { return sessionCallerFiles[index(id)]; }
    std::filesystem::path scoredLogFolder(ContestId id) const { return scoredLogFolders[index(id)]; }
    std::filesystem::path scoreBoardFile(ContestId id) const { return scoreBoardFiles[index(id)]; }
    std::filesystem::path defaultSource(ContestId id) const { return defaultSources[index(id)]; }

private:
    static std::size_t index(ContestId id) { return static_cast<std::size_t>(toNumber(id)); }
};

// Computes every path; touches nothing on disk.
WorkspacePaths computeWorkspacePaths(const std::filesystem::path& documentsFolder,
                                     const std::filesystem::path& installFolder);

// Creates the folder tree, writes the default configuration when missing, copies it to the
// current configuration when that is missing, creates the missing attendee files, then seeds the
// workspace from the install folder without overwriting anything. Returns the paths.
WorkspacePaths prepareWorkspace(const std::filesystem::path& documentsFolder,
                                const std::filesystem::path& installFolder);

// W"Databases/" + history name + "_v" + version + ".txt".
std::filesystem::path scoreHistoryPath(const WorkspacePaths& paths, ContestId id, int version);
std::filesystem::path signInStatePath(const WorkspacePaths& paths, ContestId id);
std::filesystem::path attendeesPath(const WorkspacePaths& paths, ContestId id);

inline constexpr std::string_view kFallbackStyle = "Slate Classico";

// The start-up state as written: keys in file order.
struct StartupState {
    std::string style;
    std::string contestName;
    bool competition = false;
    std::array<int, kContestCount> versions{};  // indexed by contest number
    int configIndex = 1;
    std::string previousSaved = "None";
};

bool writeStartupState(const std::filesystem::path& file, const StartupState& state, std::string* error = nullptr);

// What the start-up dialog shows after reading the state.
enum class ContestChoice { ResumePrevious, StartNew };

struct StartupSelection {
    std::optional<std::string> style;  // a style to apply; nothing: keep the one in effect
    ContestChoice contestChoice = ContestChoice::ResumePrevious;
    std::string resumeCaption = "Resume Previous Contest";
    std::string contestName;           // the contest named by the state, or the list's first on a first start
    ContestId contest = ContestId::ArrlDx;
    bool competition = false;
    std::array<int, kContestCount> versions{};
    std::optional<int> configChoice = 1;  // nothing: all four configuration choices cleared
    std::string savedPath;
};

// Reads W"TarvexStartUp.rst", else I's copy (taking only style, contest and competition, then
// copying it into W), else gives the first-start choices. A version that is not a number is
// reported and the keys after it are not applied.
StartupSelection readStartupState(const WorkspacePaths& paths, Prompter& prompter);

}  // namespace tarvex
