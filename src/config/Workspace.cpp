/*
 * Derives every workspace and install path from two root folders, builds the folder tree and seeds
 * it from the install folder, and reads and writes the start-up state file. computeWorkspacePaths
 * only computes; prepareWorkspace calls it and then touches the disk. It writes the configurations
 * and empty attendee files before seeding, so seeded files never replace them. Per-contest paths
 * sit in arrays indexed through slot, the same conversion WorkspacePaths::index uses.
 * writeStartupState and readStartupState share the key names and the version-key order, so a
 * written file is read back key for key.
 */
#include "config/Workspace.h"

#include <algorithm>

#include "common/Prompter.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

// Order of the score-history version keys in the start-up state file.
constexpr std::array<ContestId, kContestCount> kVersionKeyOrder{
    ContestId::ArrlDx, ContestId::ArrlFd, ContestId::ArrlSs, ContestId::Cwt,
    ContestId::CwOpen, ContestId::Naqp,   ContestId::Bwqp,   ContestId::Wpx};

// Order in which the scored-log folders are created.
constexpr std::array<ContestId, kContestCount> kLogFolderOrder = kVersionKeyOrder;

// The per-contest arrays have kContestCount entries, so toNumber of every contest must stay below
// that count.
std::size_t slot(ContestId id) { return static_cast<std::size_t>(toNumber(id)); }

void createFolder(const fs::path& folder)
{
    // Reports nothing: a folder that cannot be created makes the later reads and writes fail there.
    std::error_code ec;
    fs::create_directories(folder, ec);
}

void seedFolder(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    // A missing or unreadable source folder sets ec and nothing is copied; an error while
    // advancing ends the loop early.
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        // Only plain files are copied; subfolders of the source are not descended into.
        if (!it->is_regular_file(ec))
            continue;
        const fs::path target = to / it->path().filename();
        // Existing files are never replaced, so the operator's edits to a seeded file survive
        // every start.
        if (!fs::exists(target, ec))
            copyFileReplacing(it->path(), target);
    }
}

void applyContest(StartupSelection& selection, const std::vector<std::string>& lines)
{
    selection.contestName = lookupConfigValue(lines, "THE_CONTEST");
    selection.contest = contestIdFromName(selection.contestName);
    // Only the exact text "YES" turns competition on; "yes" or a missing key gives false.
    selection.competition = lookupConfigValue(lines, "COMPETITION") == "YES";
    const bool listed = std::any_of(kContestListOrder.begin(), kContestListOrder.end(), [&](ContestId id) {
        return contestInfo(id).canonicalName == selection.contestName;
    });
    // A name that is not one of the catalogue's canonical names leaves contestChoice and
    // resumeCaption at their defaults, while contestName still holds that text.
    if (listed) {
        selection.contestChoice = ContestChoice::ResumePrevious;
        selection.resumeCaption = "Resume Previous Contest: " + selection.contestName;
    }
}

std::string styleOf(const std::vector<std::string>& lines)
{
    const std::string style = lookupConfigValue(lines, "THE_STYLE");
    // An empty or missing THE_STYLE gives kFallbackStyle, so a read state file always yields a
    // style to apply.
    return style.empty() ? std::string(kFallbackStyle) : style;
}

}  // namespace

WorkspacePaths computeWorkspacePaths(const fs::path& documentsFolder, const fs::path& installFolder)
{
    WorkspacePaths p;
    // Every workspace path hangs off this root; the install paths hang off the program's folder as
    // given.
    p.workspace = documentsFolder / "N0CALL" / "Tarvex";
    p.install = installFolder;
    const fs::path& w = p.workspace;
    const fs::path& i = p.install;

    p.callHistories = w / "CallHistories";
    p.databases = w / "Databases";
    p.callerPools = w / "CallerPools";
    p.logs = w / "Logs";
    p.documents = w / "Documents";
    p.exports = w / "Exports";
    p.restarts = w / "Restarts";
    p.configs = w / "Configs";
    p.scoreBoards = w / "ScoreBoards";

    p.installArduino = i / "Arduino";
    p.installData = i / "Data";
    p.installDocuments = i / "Documents";
    p.installDatabases = i / "Databases";
    p.installCallHistories = i / "CallHistories";
    p.installInitialPools = i / "InitialPools";
    p.installRestarts = i / "Restarts";
    p.installConfigs = i / "Configs";

    p.startupState = w / "TarvexStartUp.rst";
    p.installStartupState = i / "TarvexStartUp.rst";
    p.currentConfig = p.restarts / "TarvexConfigRestart.rst";
    p.defaultConfig = p.restarts / "DefaultConfiguration.txt";
    p.arduinoRestart = p.restarts / "TarvexArduinoRestart.rst";
    p.historyRestart = p.restarts / "HistoryRestart.rst";

    p.configTags = p.installData / "ConfigTags.txt";
    p.arrlSections = p.installData / "ARRL_Sections.txt";
    p.arrlSectionAbbreviations = p.installData / "ARRL_SEC-FullToAbbrev.txt";
    p.stateProvinces = p.installData / "StateProvinces.txt";
    p.stateProvinceAbbreviations = p.installData / "StateProvFullToAbbrev.txt";
    p.naqpQths = p.installData / "NAQP-Qths.txt";
    p.arrlDxPowers = p.installData / "ARRL-DX-Powers.txt";
    p.logColumnHeaders = p.installData / "LogColumnHeaders.csv";

    p.focMembers = p.callHistories / "FOCMembersData.csv";
    p.cwopsMembers = p.callHistories / "CWOpsMembersData.csv";

    // Fills the per-contest slots from the catalogue: a board tag "DX" would give
    // ScoreBoards/ScoreBoard-DX.csv and, in the workspace root itself, Attendees-DX.csv.
    for (ContestId id : kAllContests) {
        const ContestInfo& info = contestInfo(id);
        const std::size_t k = slot(id);
        p.poolFiles[k] = p.callerPools / info.poolFile;
        p.sessionCallerFiles[k] = p.callerPools / info.sessionCallerFile;
        p.scoredLogFolders[k] = p.logs / info.scoredLogFolder;
        p.scoreBoardFiles[k] = p.scoreBoards / ("ScoreBoard-" + info.boardTag + ".csv");
        p.attendeeFiles[k] = w / ("Attendees-" + info.boardTag + ".csv");
        p.signInStates[k] = p.restarts / ("SignInRestart_" + info.fileTag + ".rst");
        p.scoreBoardStates[k] = p.restarts / ("ScoreBoardRestart_" + info.fileTag + ".rst");
        p.defaultSources[k] = p.callHistories / info.defaultSourceName;
    }
    return p;
}

WorkspacePaths prepareWorkspace(const fs::path& documentsFolder, const fs::path& installFolder)
{
    const WorkspacePaths p = computeWorkspacePaths(documentsFolder, installFolder);

    // Any failure here is silent, including for the install folders created below under the
    // program's folder.
    createFolder(p.workspace);
    createFolder(p.callHistories);
    createFolder(p.databases);
    createFolder(p.callerPools);
    createFolder(p.logs);
    for (ContestId id : kLogFolderOrder)
        createFolder(p.scoredLogFolder(id));
    createFolder(p.documents);
    createFolder(p.exports);
    createFolder(p.restarts);
    createFolder(p.configs);
    createFolder(p.installArduino);
    createFolder(p.scoreBoards);
    createFolder(p.installData);
    createFolder(p.installDocuments);
    for (const fs::path* folder : {&p.installDatabases, &p.installCallHistories, &p.installInitialPools,
                                   &p.installRestarts, &p.installConfigs})
        createFolder(*folder);

    // The two configurations exist before the install Restarts folder is copied, so shipped files
    // of those names never replace them.
    if (!fileExists(p.defaultConfig))
        writeDefaultConfig(p.defaultConfig);
    // The current configuration starts as a copy of the default ensured just above, so this step
    // must follow that write.
    if (!fileExists(p.currentConfig))
        copyFileReplacing(p.defaultConfig, p.currentConfig);
    // Each contest gets an empty attendee file on first start; an existing one is left as it is.
    for (const fs::path& attendees : p.attendeeFiles)
        if (!fileExists(attendees))
            writeLinesAtomically(attendees, {});

    // Seeding runs last; the install Data, Documents and Arduino folders are created but never
    // copied from.
    seedFolder(p.installDatabases, p.databases);
    seedFolder(p.installCallHistories, p.callHistories);
    seedFolder(p.installRestarts, p.restarts);
    seedFolder(p.installConfigs, p.configs);
    seedFolder(p.installInitialPools, p.callerPools);
    return p;
}

fs::path scoreHistoryPath(const WorkspacePaths& paths, ContestId id, int version)
{
    // Version 3 for a history name "H" gives Databases/H_v3.txt; the number is written as given,
    // without padding.
    return paths.databases / (contestInfo(id).historyName + "_v" + std::to_string(version) + ".txt");
}

fs::path signInStatePath(const WorkspacePaths& paths, ContestId id)
{
    return paths.signInStates[slot(id)];
}

fs::path attendeesPath(const WorkspacePaths& paths, ContestId id)
{
    return paths.attendeeFiles[slot(id)];
}

bool writeStartupState(const fs::path& file, const StartupState& state, std::string* error)
{
    // Style, contest and competition come first, then one line per contest in kVersionKeyOrder,
    // then the configuration keys; readStartupState looks each key up by name.
    std::vector<std::string> lines{
        "THE_STYLE=" + state.style,
        "THE_CONTEST=" + state.contestName,
        std::string("COMPETITION=") + (state.competition ? "YES" : "NO"),
    };
    for (ContestId id : kVersionKeyOrder)
        lines.push_back(contestInfo(id).versionKey + "=" + std::to_string(state.versions[slot(id)]));
    lines.push_back("CONFIG_INDEX=" + std::to_string(state.configIndex));
    // Any index other than 3 writes "None" here, whatever previousSaved holds.
    lines.push_back("PREV_SAVED=" + (state.configIndex == 3 ? state.previousSaved : std::string("None")));
    return writeLinesAtomically(file, lines, error);
}

StartupSelection readStartupState(const WorkspacePaths& paths, Prompter& prompter)
{
    StartupSelection selection;
    // The list's first contest is the one named when no state file can be read.
    selection.contestName = contestInfo(kContestListOrder.front()).canonicalName;

    if (const auto lines = readTextLines(paths.startupState)) {
        selection.style = styleOf(*lines);
        applyContest(selection, *lines);
        for (ContestId id : kVersionKeyOrder) {
            const std::string text = lookupConfigValue(*lines, contestInfo(id).versionKey);
            // A missing or empty version key leaves that contest's version at 0.
            if (text.empty())
                continue;
            const auto version = parseInteger(text);
            if (!version) {
                // A bad version stops the reading. Later versions stay 0, and configChoice keeps
                // its default of 1 because the reset below is not reached.
                prompter.error(conversionErrorText(text));
                return selection;
            }
            selection.versions[slot(id)] = static_cast<int>(*version);
        }
        // From here, an index outside 0 to 3 leaves configChoice empty, clearing all four choices:
        // "CONFIG_INDEX=5" gives nothing, while a missing key counts as 0.
        selection.configChoice.reset();
        selection.savedPath.clear();
        const std::string index = lookupConfigValue(*lines, "CONFIG_INDEX");
        const auto number = index.empty() ? std::optional<long long>(0) : parseInteger(index);
        if (!number) {
            // A non-numeric index returns with configChoice already emptied and no saved path.
            prompter.error(conversionErrorText(index));
            return selection;
        }
        if (*number >= 0 && *number <= 3)
            selection.configChoice = static_cast<int>(*number);
        if (*number == 3)
            selection.savedPath = lookupConfigValue(*lines, "PREV_SAVED");
        return selection;
    }

    if (const auto lines = readTextLines(paths.installStartupState)) {
        selection.style = styleOf(*lines);
        applyContest(selection, *lines);
        // Versions and configChoice keep their defaults on this path. The copy into the workspace
        // happens only when no file exists there, so an unreadable workspace file is not replaced.
        if (!fileExists(paths.startupState))
            copyFileReplacing(paths.installStartupState, paths.startupState);
        return selection;
    }

    // With neither file readable: a new contest, configuration choice 2, and no style change.
    selection.contestChoice = ContestChoice::StartNew;
    selection.contest = kContestListOrder.front();
    selection.configChoice = 2;
    selection.competition = false;
    return selection;
}

}  // namespace tarvex
