/*
 * Tests the configuration-store functions on a file of NAME=value lines. These write the default
 * file, look up values and typed session settings, replace single lines, groups and words,
 * validate files against a tag list, and import or export configurations through a prompter.
 * ConfigFileTest gives each test a temporary folder, a tag file holding every known key and a
 * config path that tests fill with write(). ScriptedPrompter records every message box and file
 * dialog and replays queued answers and file choices. The tests can therefore check both the files
 * left behind and the exact dialogs shown, in order.
 */
#include <gtest/gtest.h>

#include <set>

#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using testing::readRaw;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::writeRaw;
using Lines = std::vector<std::string>;

// Writing every key from allConfigKeys() as the tag file means validation accepts any known key in
// these tests.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeLinesAtomically(tags, allConfigKeys());
    }
    void write(const Lines& lines) { writeLinesAtomically(config, lines); }

    TempDir dir;
    std::filesystem::path config = dir / "TarvexConfigRestart.rst";
    std::filesystem::path tags = dir / "ConfigTags.txt";
    ScriptedPrompter prompter;
};

// The default file has 101 CRLF-terminated lines, the last one included. It contains no MSG_WPX_
// or KEY_ lines, although the tag list below holds such keys.
TEST(DefaultConfiguration, HasExactlyTheHundredAndOneDefaultLinesInOrder)
{
    TempDir dir;
    ASSERT_TRUE(writeDefaultConfig(dir / "d.txt"));
    const std::string text = readRaw(dir / "d.txt");
    const Lines lines = readLinesOrEmpty(dir / "d.txt");
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines.front(), "USER_CALL=N0CALL");
    EXPECT_EQ(lines[8], "USER_NAQP_QTH=LA");
    EXPECT_EQ(lines[9], "MSG_ARRLDX_CQ=CQ TEST N0CALL N0CALL TEST");
    EXPECT_EQ(lines.back(), "PORT_PARITY=None");
    // Searching with CRLF on both sides matches whole lines, so the empty value and the doubled
    // blank are checked exactly.
    EXPECT_NE(text.find("\r\nPORT_NAME=\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nMSG_ARRLFD_RPTSECT=LA  LA\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nMSG_BWQP_EX=5NN Pat 1234\r\n"), std::string::npos);
    EXPECT_EQ(text.find("MSG_WPX_"), std::string::npos);
    EXPECT_EQ(text.find("KEY_"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

// Building a set from the 111 keys and getting 111 again shows that no key repeats.
TEST(DefaultConfiguration, TheTagListHoldsTheHundredAndElevenKeysOnce)
{
    const Lines keys = allConfigKeys();
    EXPECT_EQ(keys.size(), 111u);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 111u);
    for (const char* key : {"KEY_KEYING_MODE", "KEY_PADDLE_POLARITY", "MSG_WPX_RPTNUMBER", "MSG_WPX_ATUTRIG"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
}

// "ses_duration_mins=5" matches ignoring case and wins over the later "=10". "CWT = TEST" survives
// because only the first '=' splits. A line without '=' gives "", as does a missing file. "
// USER_CALL" is not trimmed, so the later "USER_CALL=N0CALL" is the match.
TEST_F(ConfigFileTest, LookupIsCaseInsensitiveFirstWinsAndSplitsAtTheFirstEquals)
{
    write({"ses_duration_mins=5", "SES_DURATION_MINS=10", "MSG_CWT_CQ=CWT = TEST", "NOEQUALS", " USER_CALL=K1ABC",
           "USER_CALL=N0CALL"});
    EXPECT_EQ(readConfigValue(config, "SES_DURATION_MINS"), "5");
    EXPECT_EQ(readConfigValue(config, "msg_cwt_cq"), "CWT = TEST");
    EXPECT_EQ(readConfigValue(config, "NOEQUALS"), "");
    EXPECT_EQ(readConfigValue(config, "USER_CALL"), "N0CALL") << "a name with a blank before it is another name";
    EXPECT_EQ(readConfigValue(dir / "missing.rst", "USER_CALL"), "");
}

// Values keep their trailing and doubled blanks, and an empty value reads as "".
TEST_F(ConfigFileTest, ValuesAreKeptUntrimmed)
{
    write({"MSG_ARRLFD_RPTSECT=LA  LA ", "PORT_NAME="});
    EXPECT_EQ(readConfigValue(config, "MSG_ARRLFD_RPTSECT"), "LA  LA ");
    EXPECT_EQ(readConfigValue(config, "PORT_NAME"), "");
}

// Expected getter results for one file; nullopt in minutes or farnsworth means the text did not
// convert.
struct SessionCase {
    Lines lines;
    std::optional<int> minutes;
    bool random, allowEndQso, trackNames;
    std::optional<int> farnsworth;
    friend void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.lines.front(); }
};

class SessionGetters : public ConfigFileTest, public ::testing::WithParamInterface<SessionCase> {};

TEST_P(SessionGetters, ReadTheSessionKeys)
{
    const auto& c = GetParam();
    write(c.lines);
    std::string error;
    EXPECT_EQ(sessionDurationMinutes(config, &error), c.minutes);
    EXPECT_EQ(sessionRandomCallers(config), c.random);
    EXPECT_EQ(sessionAllowEndQso(config), c.allowEndQso);
    EXPECT_EQ(sessionTrackNameEntry(config), c.trackNames);
    EXPECT_EQ(sessionFarnsworthPercent(config), c.farnsworth);
}

// The flags are true for "yes" in any case, while "Y", "NO" and an empty value give false. A
// non-numeric duration and an empty Farnsworth value give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Files, SessionGetters,
    ::testing::Values(
        SessionCase{{"SES_DURATION_MINS=10", "SES_RANDOM_CALLERS=yes", "SES_ALLOW_ENDQSO=YES",
                     "SES_TRACK_NAME_ENTRY=Yes", "SES_FARNSWORTH_PERCENT=75"},
                    10, true, true, true, 75},
        SessionCase{{"SES_DURATION_MINS=60", "SES_RANDOM_CALLERS=Y", "SES_ALLOW_ENDQSO=NO",
                     "SES_TRACK_NAME_ENTRY=", "SES_FARNSWORTH_PERCENT=100"},
                    60, false, false, false, 100},
        SessionCase{{"SES_DURATION_MINS=five", "SES_FARNSWORTH_PERCENT="}, std::nullopt, false, false, false,
                    std::nullopt}));

// A missing file gives defaults (0 minutes, 100 percent, all flags off), unlike the nullopt an
// unconvertible value gives.
TEST_F(ConfigFileTest, SessionGettersGiveTheMissingFileDefaults)
{
    const auto missing = dir / "none.rst";
    EXPECT_EQ(sessionDurationMinutes(missing), 0);
    EXPECT_EQ(sessionFarnsworthPercent(missing), 100);
    EXPECT_FALSE(sessionRandomCallers(missing));
    EXPECT_FALSE(sessionAllowEndQso(missing));
    EXPECT_FALSE(sessionTrackNameEntry(missing));
}

// "5x" is refused as a whole instead of being read as 5, and the error quotes the text.
TEST_F(ConfigFileTest, AConversionFailureNamesTheText)
{
    write({"SES_DURATION_MINS=5x"});
    std::string error;
    EXPECT_FALSE(sessionDurationMinutes(config, &error));
    EXPECT_EQ(error, "'5x' is not a valid integer value");
}

// A line goes if any marker appears anywhere in it, value included, so "MSG_CWT_CQ=CQ POOL TEST"
// is dropped for "POOL". The surviving lines keep their order and the new group is appended at the
// end. The second call removes the lines for both markers at once.
TEST_F(ConfigFileTest, GroupReplacementDropsEveryLineContainingAMarkerAndAppendsTheGroup)
{
    write({"USER_CALL=N0CALL", "POOL_SIZE=500", "MSG_CWT_CQ=CQ POOL TEST", "SIG_STONE_PITCH=550", "KEY_KEYING_MODE=A",
           "SES_DURATION_MINS=5"});
    ASSERT_TRUE(replaceConfigGroup(config, {"POOL"}, {"POOL_SOURCE=x", "POOL_SIZE=100"}));
    EXPECT_EQ(readLinesOrEmpty(config), (Lines{"USER_CALL=N0CALL", "SIG_STONE_PITCH=550", "KEY_KEYING_MODE=A",
                                               "SES_DURATION_MINS=5", "POOL_SOURCE=x", "POOL_SIZE=100"}));

    ASSERT_TRUE(replaceConfigGroup(config, {"SIG_", "KEY_"}, {"SIG_STONE_PITCH=600"}));
    EXPECT_EQ(readLinesOrEmpty(config),
              (Lines{"USER_CALL=N0CALL", "SES_DURATION_MINS=5", "POOL_SOURCE=x", "POOL_SIZE=100", "SIG_STONE_PITCH=600"}));
}

// The key match is case-sensitive: "sig_sending_speed=20" is left alone, and the rewritten line
// keeps its position.
TEST_F(ConfigFileTest, LineReplacementRewritesEveryLineContainingTheKeyInPlace)
{
    write({"SIG_STONE_PITCH=550", "SIG_SENDING_SPEED=32", "sig_sending_speed=20", "USER_CALL=N0CALL"});
    ASSERT_TRUE(replaceConfigLine(config, "SIG_SENDING_SPEED", "26"));
    EXPECT_EQ(readLinesOrEmpty(config),
              (Lines{"SIG_STONE_PITCH=550", "SIG_SENDING_SPEED=26", "sig_sending_speed=20", "USER_CALL=N0CALL"}));
}

// name also becomes the test-name suffix through the lambda in the instantiation, so it must be a
// valid identifier.
struct ValidationCase {
    const char* name;
    Lines lines;
    bool valid;
    Lines messages;
    friend void PrintTo(const ValidationCase& c, std::ostream* os) { *os << c.name; }
};

class Validation : public ConfigFileTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(Validation, ChecksEveryNamedLineAgainstTheTagList)
{
    write(GetParam().lines);
    EXPECT_EQ(validateConfigFile(config, tags, prompter), GetParam().valid);
    EXPECT_EQ(prompter.texts(), GetParam().messages);
}

// Blank, whitespace-only, '='-less and empty-name lines are skipped. Names are trimmed and
// compared ignoring case. The first unknown name fails the file with one message, so "ABC" after
// "XYZ" is never reported.
INSTANTIATE_TEST_SUITE_P(
    Files, Validation,
    ::testing::Values(ValidationCase{"known", {"USER_CALL=N0CALL", "", "   ", "no equals", "=orphan"}, true, {}},
                      ValidationCase{"caseAndBlanks", {"user_call=X", "  SES_DURATION_MINS =5"}, true, {}},
                      ValidationCase{"unknown", {"USER_CALL=N0CALL", "XYZ=1", "ABC=2"}, false, {"Invalid config tag=XYZ"}},
                      ValidationCase{"unknownTrimmed", {" XYZ =1"}, false, {"Invalid config tag=XYZ"}}),
    [](const auto& info) { return info.param.name; });

// A missing config file shows an Error box with OK and Cancel; a missing tag list shows a "Fatal
// Error:" message. Both calls return false.
TEST_F(ConfigFileTest, ValidationReportsAMissingFileAndAMissingTagList)
{
    EXPECT_FALSE(validateConfigFile(dir / "none.rst", tags, prompter));
    write({"USER_CALL=N0CALL"});
    EXPECT_FALSE(validateConfigFile(config, dir / "none.txt", prompter));
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[0].text, "Error:Specified file is missing");
    EXPECT_EQ(prompter.boxes[0].kind, PromptKind::Error);
    EXPECT_EQ(prompter.boxes[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompter.boxes[1].text, "Fatal Error:ConfigTagsFile is missing");
}

// Only files directly in the folder count, so an empty folder or one with a valid file only in
// "sub" fails. The foreign file still shows its bad-tag message even though the folder passes.
TEST_F(ConfigFileTest, AFolderHasAValidConfigWhenAnyFileDirectlyInItPasses)
{
    const auto folder = dir / "Configs";
    std::filesystem::create_directories(folder / "sub");
    EXPECT_FALSE(folderHasValidConfig(folder, tags, prompter));
    writeLinesAtomically(folder / "sub" / "valid.txt", {"USER_CALL=N0CALL"});
    EXPECT_FALSE(folderHasValidConfig(folder, tags, prompter)) << "sub-folders are not searched";

    writeLinesAtomically(folder / "a-foreign.csv", {"Name=Value"});
    writeLinesAtomically(folder / "b-valid.txt", {"USER_CALL=N0CALL"});
    EXPECT_TRUE(folderHasValidConfig(folder, tags, prompter));
    EXPECT_EQ(prompter.texts(), (Lines{"Invalid config tag=Name"}));
}

// Words are replaced whole and ignoring case, so "N0CALLX" stays. Doubled blanks collapse to one,
// a second '=' in the value becomes a blank, and an empty value is left as it is.
TEST(ReplaceConfigWord, ReplacesWholeWordsIgnoringCaseAndCollapsesBlanks)
{
    EXPECT_EQ(replaceConfigWord("MSG_CWT_CQ=CWT N0CALL N0CALL CWT", "N0CALL", "W0CLUB"),
              "MSG_CWT_CQ=CWT W0CLUB W0CLUB CWT");
    EXPECT_EQ(replaceConfigWord("MSG_ARRLFD_RPTSECT=LA  LA", "la", "TX"), "MSG_ARRLFD_RPTSECT=TX TX");
    EXPECT_EQ(replaceConfigWord("MSG_X=A=B N0CALLX", "N0CALL", "W0CLUB"), "MSG_X=A B N0CALLX");
    EXPECT_EQ(replaceConfigWord("PORT_NAME=", "x", "y"), "PORT_NAME=");
}

// Every import or export test starts with an empty Configs folder and a one-line valid
// configuration.
class ImportExport : public ConfigFileTest {
protected:
    void SetUp() override
    {
        ConfigFileTest::SetUp();
        std::filesystem::create_directory(configs);
        write({"USER_CALL=N0CALL"});
    }
    // The paths in the order ConfigFiles takes them: current config, tag list, configurations
    // folder.
    ConfigFiles files() const { return {config, tags, configs}; }
    std::filesystem::path configs = dir / "Configs";
};

// The first call takes the queued file and copies the config byte for byte. The second call finds
// no file queued, which the prompter treats as a cancelled dialog, so a Confirmation box appears
// and the config stays unchanged.
TEST_F(ImportExport, ExportCopiesTheCurrentConfigurationOrSaysItWasNotSaved)
{
    prompter.files.push_back(configs / "mine.txt");
    EXPECT_TRUE(exportConfiguration(files(), prompter));
    EXPECT_EQ(readRaw(configs / "mine.txt"), readRaw(config));
    EXPECT_EQ(prompter.saveRequests.at(0).filter, "All files(*.*)|*.*");
    EXPECT_EQ(prompter.saveRequests.at(0).folder, configs);

    EXPECT_FALSE(exportConfiguration(files(), prompter));  // dialog cancelled
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, "Config has not been saved/exported");
    EXPECT_EQ(prompter.boxes[0].kind, PromptKind::Confirmation);
    EXPECT_EQ(readLinesOrEmpty(config), (Lines{"USER_CALL=N0CALL"}));
}

// With no valid configuration in the folder, import returns before showing any box or open dialog.
TEST_F(ImportExport, ImportDoesNothingWithoutAValidConfigurationInTheFolder)
{
    EXPECT_FALSE(importConfiguration(files(), prompter));
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_TRUE(prompter.openRequests.empty());
}

// After a Yes answer, a save dialog with an empty filter takes the first queued file as the backup
// of the current config. The open dialog then takes saved.txt, whose content replaces the config.
TEST_F(ImportExport, ImportSavesTheCurrentOneFirstWhenAskedThenCopiesTheChosenFile)
{
    writeLinesAtomically(configs / "saved.txt", {"USER_CALL=K1ABC"});
    prompter.answers = {PromptAnswer::Yes};
    prompter.files = {configs / "backup.txt", configs / "saved.txt"};
    EXPECT_TRUE(importConfiguration(files(), prompter));
    EXPECT_EQ(prompter.boxes.at(0).text, "Save the current configuration?");
    EXPECT_EQ(prompter.boxes.at(0).buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompter.saveRequests.at(0).filter, "");
    EXPECT_EQ(prompter.openRequests.at(0).filter,
              "All files (*.*)|*.*|CSV files (*.csv)|*.CSV|Text files (*.txt)|*.TXT");
    EXPECT_EQ(readLinesOrEmpty(configs / "backup.txt"), (Lines{"USER_CALL=N0CALL"}));
    EXPECT_EQ(readLinesOrEmpty(config), (Lines{"USER_CALL=K1ABC"}));
}

// After a No answer nothing is backed up. The chosen file fails validation, so its tag message and
// an Error box appear and the config keeps its old line.
TEST_F(ImportExport, ImportOfAnInvalidFileLeavesTheCurrentConfiguration)
{
    writeLinesAtomically(configs / "saved.txt", {"USER_CALL=K1ABC"});
    writeLinesAtomically(dir / "bad.txt", {"USER_CALL=K1ABC", "BOGUS=1"});
    prompter.answers = {PromptAnswer::No};
    prompter.files = {dir / "bad.txt"};
    EXPECT_FALSE(importConfiguration(files(), prompter));
    EXPECT_EQ(prompter.texts(), (Lines{"Save the current configuration?", "Invalid config tag=BOGUS",
                                       "File is not a valid config file"}));
    EXPECT_EQ(prompter.boxes.back().kind, PromptKind::Error);
    EXPECT_EQ(readLinesOrEmpty(config), (Lines{"USER_CALL=N0CALL"}));
}

// Cancel stops the first import before any dialog. On the second import, Yes leads to a save
// dialog that returns nullopt, which stops the import before any open dialog.
TEST_F(ImportExport, ImportStopsOnCancelAndOnACancelledSaveDialog)
{
    writeLinesAtomically(configs / "saved.txt", {"USER_CALL=K1ABC"});
    prompter.answers = {PromptAnswer::Cancel, PromptAnswer::Yes};
    prompter.files = {std::nullopt, configs / "saved.txt"};
    EXPECT_FALSE(importConfiguration(files(), prompter));
    EXPECT_FALSE(importConfiguration(files(), prompter));
    EXPECT_TRUE(prompter.openRequests.empty());
    EXPECT_EQ(readLinesOrEmpty(config), (Lines{"USER_CALL=N0CALL"}));
}

}  // namespace
}  // namespace tarvex
