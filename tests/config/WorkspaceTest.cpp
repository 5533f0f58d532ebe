/*
 * These tests cover workspace preparation and the startup state file. prepareWorkspace builds the
 * folder tree under Documents/N0CALL/Tarvex and the install folders, seeds files from the install
 * folder, and returns the WorkspacePaths that later calls take. writeStartupState and
 * readStartupState round-trip the startup file, and the reader reports bad values through the
 * prompter. Each test gets its own temporary folder from the fixture, so nothing carries over
 * between tests.
 */
#include <gtest/gtest.h>

#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "config/Workspace.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;
using testing::readRaw;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::writeRaw;
using Lines = std::vector<std::string>;

// Neither Documents nor install exists when a test starts, so every folder a test relies on is
// created by the code under test.
class WorkspaceTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path documents = dir / "Documents";
    fs::path install = dir / "install";
    ScriptedPrompter prompter;
};

TEST_F(WorkspaceTest, FirstStartBuildsTheWholeTreeWithTheDefaultConfiguration)
{
    // The install folder is absent here, yet the second loop below expects its subfolders
    // afterwards, so preparation creates them as well.
    const WorkspacePaths paths = prepareWorkspace(documents, install);
    const fs::path w = documents / "N0CALL" / "Tarvex";
    EXPECT_EQ(paths.workspace, w);
    for (const char* folder : {"CallHistories", "Databases", "CallerPools", "Logs", "Logs/ARRLDXLogs", "Logs/ARRLFDLogs",
                               "Logs/ARRLSSLogs", "Logs/CWOpenLogs", "Logs/CWTLogs", "Logs/NAQPLogs", "Logs/BWQPLogs",
                               "Logs/WPXLogs", "Documents", "Exports", "Restarts", "Configs", "ScoreBoards"})
        EXPECT_TRUE(fs::is_directory(w / folder)) << folder;
    for (const char* folder : {"Arduino", "Data", "Documents", "Databases", "CallHistories", "InitialPools", "Restarts",
                               "Configs"})
        EXPECT_TRUE(fs::is_directory(install / folder)) << folder;

    // The restart configuration must be byte-identical to the freshly written default
    // configuration, which has 101 lines.
    EXPECT_EQ(readLinesOrEmpty(w / "Restarts" / "DefaultConfiguration.txt").size(), 101u);
    EXPECT_EQ(readRaw(w / "Restarts" / "TarvexConfigRestart.rst"), readRaw(w / "Restarts" / "DefaultConfiguration.txt"));
    for (const char* tag : {"ARRLDX", "ARRLFD", "ARRLSS", "CWT", "CWO", "NAQP", "BWQP", "WPX"}) {
        const fs::path attendees = w / (std::string("Attendees-") + tag + ".csv");
        EXPECT_TRUE(fs::exists(attendees)) << tag;
        EXPECT_EQ(fs::file_size(attendees), 0u) << tag;
    }
    // With no startup file, readStartupState falls back to its defaults (start new, ARRL DX CW,
    // configuration choice 2, no competition, no style) and shows no message.
    EXPECT_FALSE(fs::exists(w / "TarvexStartUp.rst"));

    const StartupSelection selection = readStartupState(paths, prompter);
    EXPECT_EQ(selection.contestChoice, ContestChoice::StartNew);
    EXPECT_EQ(selection.contestName, "ARRL DX CW");
    EXPECT_EQ(selection.contest, ContestId::ArrlDx);
    EXPECT_EQ(selection.configChoice, 2);
    EXPECT_FALSE(selection.competition);
    EXPECT_FALSE(selection.style);
    EXPECT_TRUE(prompter.boxes.empty());
}

// Only top-level files are seeded: the nested folder is not copied, and a shipped configuration
// never replaces the one the workspace writes itself, which keeps USER_CALL=N0CALL.
TEST_F(WorkspaceTest, SeedingCopiesTopLevelFilesWhenMissingAndNeverOverwrites)
{
    fs::create_directories(install / "CallHistories" / "nested");
    fs::create_directories(install / "Restarts");
    fs::create_directories(install / "InitialPools");
    writeRaw(install / "CallHistories" / "CWT.txt", "shipped\r\n");
    writeRaw(install / "CallHistories" / "nested" / "deep.txt", "deep\r\n");
    writeRaw(install / "Restarts" / "TarvexConfigRestart.rst", "USER_CALL=SHIPPED\r\n");
    writeRaw(install / "Restarts" / "DefaultConfiguration.txt", "USER_CALL=SHIPPED\r\n");
    writeRaw(install / "InitialPools" / "CallerPool-CWT.csv", "SIZE=100\r\n");

    const WorkspacePaths paths = prepareWorkspace(documents, install);
    EXPECT_EQ(readRaw(paths.callHistories / "CWT.txt"), "shipped\r\n");
    EXPECT_FALSE(fs::exists(paths.callHistories / "nested"));
    EXPECT_EQ(readRaw(paths.poolFile(ContestId::Cwt)), "SIZE=100\r\n");
    EXPECT_EQ(readConfigValue(paths.currentConfig, "USER_CALL"), "N0CALL") << "shipped configuration replaced ours";
    EXPECT_EQ(readConfigValue(paths.defaultConfig, "USER_CALL"), "N0CALL");

    // A second preparation after user edits keeps the edited files but restores a seed file that
    // was deleted.
    writeRaw(paths.callHistories / "CWT.txt", "edited by the user\r\n");
    writeRaw(paths.currentConfig, "USER_CALL=K1ABC\r\n");
    fs::remove(paths.poolFile(ContestId::Cwt));
    prepareWorkspace(documents, install);
    EXPECT_EQ(readRaw(paths.callHistories / "CWT.txt"), "edited by the user\r\n");
    EXPECT_EQ(readRaw(paths.currentConfig), "USER_CALL=K1ABC\r\n");
    EXPECT_EQ(readRaw(paths.poolFile(ContestId::Cwt)), "SIZE=100\r\n") << "a deleted seed file comes back";
}

TEST_F(WorkspaceTest, PathsFollowTheContestTags)
{
    const WorkspacePaths paths = computeWorkspacePaths(documents, install);
    // File names join a contest tag and the version. For example, Cwt with version 3 gives
    // Databases/CWT_Scores_v3.txt. CwOpen is spelled "CWOpen" in score and sign-in names but "CWO"
    // in attendee and scoreboard names.
    EXPECT_EQ(scoreHistoryPath(paths, ContestId::Cwt, 3), paths.workspace / "Databases" / "CWT_Scores_v3.txt");
    EXPECT_EQ(scoreHistoryPath(paths, ContestId::CwOpen, 0), paths.databases / "CWOpen_Scores_v0.txt");
    EXPECT_EQ(signInStatePath(paths, ContestId::CwOpen), paths.restarts / "SignInRestart_CWOpen.rst");
    EXPECT_EQ(attendeesPath(paths, ContestId::CwOpen), paths.workspace / "Attendees-CWO.csv");
    EXPECT_EQ(paths.scoreBoardFile(ContestId::CwOpen), paths.scoreBoards / "ScoreBoard-CWO.csv");
    EXPECT_EQ(paths.poolFile(ContestId::ArrlDx), paths.callerPools / "CallerPool-ARRLDX.csv");
    EXPECT_EQ(paths.sessionCallerFile(ContestId::ArrlDx), paths.callerPools / "DXCallerTest.csv");
    // CwOpen has no call history source of its own and uses the CWT file.
    EXPECT_EQ(paths.defaultSource(ContestId::CwOpen), paths.callHistories / "CWT-CallHistory-From-W0DATA-1852.txt");
    EXPECT_EQ(paths.configTags, install / "Data" / "ConfigTags.txt");
}

TEST_F(WorkspaceTest, StartupStateRoundTripsWithItsKeysInOrder)
{
    const WorkspacePaths paths = prepareWorkspace(documents, install);
    StartupState state;
    state.style = "Slate Classico";
    state.contestName = "NAQP CW";
    state.competition = true;
    // Versions are indexed by toNumber of the contest id.
    state.versions[toNumber(ContestId::Cwt)] = 2;
    state.versions[toNumber(ContestId::Wpx)] = 7;
    state.configIndex = 3;
    state.previousSaved = "/home/op/Configs/contest.txt";
    ASSERT_TRUE(writeStartupState(paths.startupState, state));
    // The writer emits every version key in a fixed order, including those left at 0.
    EXPECT_EQ(readLinesOrEmpty(paths.startupState),
              (Lines{"THE_STYLE=Slate Classico", "THE_CONTEST=NAQP CW", "COMPETITION=YES", "SCORES_ARRLDX_VER=0",
                     "SCORES_ARRLFD_VER=0", "SCORES_ARRLSS_VER=0", "SCORES_CWT_VER=2", "SCORES_CWOpen_VER=0",
                     "SCORES_NAQP_VER=0", "SCORES_BWQP_VER=0", "SCORES_WPX_VER=7", "CONFIG_INDEX=3",
                     "PREV_SAVED=/home/op/Configs/contest.txt"}));

    const StartupSelection selection = readStartupState(paths, prompter);
    EXPECT_EQ(selection.style, "Slate Classico");
    // A recognised contest name turns the choice into resume, and the caption names the contest.
    EXPECT_EQ(selection.contestChoice, ContestChoice::ResumePrevious);
    EXPECT_EQ(selection.resumeCaption, "Resume Previous Contest: NAQP CW");
    EXPECT_EQ(selection.contest, ContestId::Naqp);
    EXPECT_TRUE(selection.competition);
    EXPECT_EQ(selection.versions, state.versions);
    EXPECT_EQ(selection.configChoice, 3);
    EXPECT_EQ(selection.savedPath, state.previousSaved);

    // With configuration index 1, PREV_SAVED is written as "None" and not as the stored path.
    state.configIndex = 1;
    writeStartupState(paths.startupState, state);
    EXPECT_EQ(readConfigValue(paths.startupState, "PREV_SAVED"), "None");
}

TEST_F(WorkspaceTest, StartupStateDefaultsAndOddValues)
{
    const WorkspacePaths paths = prepareWorkspace(documents, install);
    // The empty style falls back to "Slate Classico". An unknown contest name gives the bare
    // caption and Cwt. Lowercase "yes" is not accepted. CONFIG_INDEX=9 is out of range.
    writeLinesAtomically(paths.startupState, {"THE_STYLE=", "THE_CONTEST=Some Other Contest", "COMPETITION=yes",
                                              "SCORES_CWT_VER=4", "CONFIG_INDEX=9"});
    const StartupSelection selection = readStartupState(paths, prompter);
    EXPECT_EQ(selection.style, "Slate Classico");
    EXPECT_EQ(selection.resumeCaption, "Resume Previous Contest");
    EXPECT_EQ(selection.contest, ContestId::Cwt);
    EXPECT_FALSE(selection.competition) << "only exactly YES ticks competition mode";
    EXPECT_EQ(selection.versions[toNumber(ContestId::Cwt)], 4);
    EXPECT_EQ(selection.versions[toNumber(ContestId::Wpx)], 0);
    EXPECT_FALSE(selection.configChoice) << "an unknown index clears all four choices";
}

TEST_F(WorkspaceTest, AVersionThatIsNotANumberIsReportedAndStopsTheReading)
{
    const WorkspacePaths paths = prepareWorkspace(documents, install);
    // Reading stops at "two": the ARRLDX version before it is applied, while ARRLSS=3 and
    // CONFIG_INDEX=0 after it are not, so configChoice stays 1. THE_CONTEST, read first, still
    // sets the caption.
    writeLinesAtomically(paths.startupState, {"THE_CONTEST=BWQP", "SCORES_ARRLDX_VER=1", "SCORES_ARRLFD_VER=two",
                                              "SCORES_ARRLSS_VER=3", "CONFIG_INDEX=0"});
    const StartupSelection selection = readStartupState(paths, prompter);
    EXPECT_EQ(prompter.texts(), (Lines{"'two' is not a valid integer value"}));
    EXPECT_EQ(selection.versions[toNumber(ContestId::ArrlDx)], 1);
    EXPECT_EQ(selection.versions[toNumber(ContestId::ArrlSs)], 0);
    EXPECT_EQ(selection.configChoice, 1) << "the configuration choice after the bad value is not applied";
    EXPECT_EQ(selection.resumeCaption, "Resume Previous Contest: BWQP");
}

TEST_F(WorkspaceTest, TheInstallFoldersStartupStateGivesStyleContestAndCompetitionAndIsCopied)
{
    fs::create_directories(install);
    // With no workspace startup file, the install folder's copy is copied over byte for byte. Only
    // style, contest and competition are taken from it, though: the WPX version stays 0 and the
    // choice is 1 despite CONFIG_INDEX=3.
    writeLinesAtomically(install / "TarvexStartUp.rst",
                         {"THE_STYLE=Sky", "THE_CONTEST=CQ WW WPX", "COMPETITION=YES", "SCORES_WPX_VER=5",
                          "CONFIG_INDEX=3", "PREV_SAVED=x"});
    const WorkspacePaths paths = prepareWorkspace(documents, install);
    const StartupSelection selection = readStartupState(paths, prompter);
    EXPECT_EQ(selection.style, "Sky");
    EXPECT_EQ(selection.contest, ContestId::Wpx);
    EXPECT_TRUE(selection.competition);
    EXPECT_EQ(selection.versions[toNumber(ContestId::Wpx)], 0);
    EXPECT_EQ(selection.configChoice, 1);
    EXPECT_EQ(readRaw(paths.startupState), readRaw(install / "TarvexStartUp.rst"));
}

}  // namespace
}  // namespace tarvex
