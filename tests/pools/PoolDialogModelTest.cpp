// What the pool dialog shows and decides: lists, selections from the configuration, source
// files, the "Populate Pool" checks and the POOL group saved on close.

#include <gtest/gtest.h>

#include <ostream>

#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "pools/PoolDialogModel.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

TEST(PoolProperties, ListsHoldTheirDefaultsAndEndWhereTheyShould)
{
    // Each list is checked by its first items, its length and its last item rather than in full;
    // the size list has 24 items, starting at 10 and ending at 1000.
    const auto& sizes = poolPropertyItems(PoolProperty::Size);
    EXPECT_EQ(Lines(sizes.begin(), sizes.begin() + 6), (Lines{"10", "20", "30", "40", "50", "100"}));
    EXPECT_EQ(sizes.size(), 4u + 20u);
    EXPECT_EQ(sizes.back(), "1000");
    EXPECT_EQ(poolPropertyItems(PoolProperty::Bandwidth), (Lines{"50", "100", "150", "200"}));
    EXPECT_EQ(poolPropertyItems(PoolProperty::MinVolume).size(), 20u);
    EXPECT_EQ(poolPropertyItems(PoolProperty::MaxVolume).front(), "5");
    EXPECT_EQ(poolPropertyItems(PoolProperty::MaxVolume).back(), "100");
    const auto& minSpeeds = poolPropertyItems(PoolProperty::MinSpeed);
    EXPECT_EQ(Lines(minSpeeds.begin(), minSpeeds.begin() + 4), (Lines{"10", "15", "20", "22"}));
    EXPECT_EQ(minSpeeds.back(), "40");
    const auto& maxSpeeds = poolPropertyItems(PoolProperty::MaxSpeed);
    EXPECT_EQ(Lines(maxSpeeds.begin(), maxSpeeds.begin() + 4), (Lines{"15", "18", "20", "22"}));
    EXPECT_EQ(maxSpeeds.size(), 2u + 11u);

    Lines defaults;
    // Defaults are collected in the order kAllPoolProperties gives them, and the expected list
    // after the loop follows that same order.
    for (const PoolProperty property : kAllPoolProperties) {
        defaults.emplace_back(poolPropertyDefault(property));
        const auto& items = poolPropertyItems(property);
        const bool listed = std::find(items.begin(), items.end(), defaults.back()) != items.end();
        // The maximum speed's default 25 is not one of its items; the box shows it as its text.
        EXPECT_EQ(listed, property != PoolProperty::MaxSpeed) << poolPropertyKey(property);
    }
    // Size 100, bandwidth 200, volume 50 to 75 and speed 20 to 25, in the property order used by
    // the loop above.
    EXPECT_EQ(defaults, (Lines{"100", "200", "50", "75", "20", "25"}));
    EXPECT_EQ(poolPropertyHint(PoolProperty::Bandwidth),
              "Pitch of the caller will be offset from sidetone by as much as +/- this value");
}

TEST(PoolProperties, CaptionAndRecommendedSourceNameTheContest)
{
    // The caption and the recommended-source line both depend only on the contest id passed in.
    EXPECT_EQ(poolDialogCaption(ContestId::Cwt), "Building a pool of callers for CWOps CWT");
    EXPECT_EQ(recommendedSourceLine(ContestId::CwOpen), "Recommended source: CWT-CallHistory-...");
    EXPECT_EQ(recommendedSourceLine(ContestId::Bwqp), "Recommended source: FOCMembersData-ByCall...");
    EXPECT_EQ(recommendedSourceLine(ContestId::ArrlDx), "Recommended source: ARRL-DX-Calls...");
}

class PoolDialogFiles : public ::testing::Test {
protected:
    testing::TempDir m_dir;
    fs::path m_config = m_dir / "TarvexConfigRestart.rst";
};

TEST_F(PoolDialogFiles, SelectionsTakeOnlyConfigurationValuesThatAreItems)
{
    // A value is kept only if it matches an item exactly. Size 500, minimum volume 5 and minimum
    // speed 34 are kept. Bandwidth 175, maximum speed 41 and " 40" (which has a leading space)
    // fall back to their defaults.
    ASSERT_TRUE(writeLinesAtomically(m_config, {"POOL_SIZE=500", "POOL_BANDWIDTH=175", "POOL_MINVOL=5",
                                                "POOL_MAXVOL= 40", "POOL_MINSPEED=34", "POOL_MAXSPEED=41"}));
    const auto selections = poolSelectionsFromConfig(m_config);
    ASSERT_TRUE(selections);
    // The result is 500, 200, 5, 75, 34, 25. The 200, 75 and 25 are the defaults that replaced
    // rejected values.
    EXPECT_EQ(*selections, (std::array<std::string, kPoolPropertyCount>{"500", "200", "5", "75", "34", "25"}));
    // A configuration file that does not exist gives an empty result, not an array of defaults.
    EXPECT_FALSE(poolSelectionsFromConfig(m_dir / "missing.rst"));
}

TEST_F(PoolDialogFiles, TheDefaultConfigurationSelectsItsOwnPoolSettings)
{
    ASSERT_TRUE(writeDefaultConfig(m_config));
    // The default configuration's pool values are all list items, so every one of them is taken as
    // it stands.
    EXPECT_EQ(*poolSelectionsFromConfig(m_config),
              (std::array<std::string, kPoolPropertyCount>{"500", "200", "5", "40", "34", "40"}));
}

TEST_F(PoolDialogFiles, SourceListHoldsLowerCaseCsvAndTxtFilesOnly)
{
    // Only a.csv and b.txt qualify: c.CSV fails on case, d.text and e.csv.bak fail on extension,
    // and noext has none.
    for (const char* name : {"b.txt", "a.csv", "c.CSV", "d.text", "e.csv.bak", "noext"})
        testing::writeRaw(m_dir / name, "x\r\n");
    // A directory with a .csv name must be skipped, so entries are filtered by type as well as by
    // extension.
    fs::create_directory(m_dir / "folder.csv");
    // Paths come back sorted by name, so a.csv comes before b.txt whatever order the directory
    // listing gives.
    EXPECT_EQ(listSourceFiles(m_dir.path()), (std::vector<fs::path>{m_dir / "a.csv", m_dir / "b.txt"}));
    // A folder that does not exist gives an empty result rather than an empty list.
    EXPECT_FALSE(listSourceFiles(m_dir / "missing"));
}

// One row of the populate check: contest number, the six box texts in property order, and the
// expected refusal.
struct CheckCase {
    std::string what;
    int contest;
    std::array<std::string, kPoolPropertyCount> boxes;
    std::string message;  // empty: accepted
    // Range refusals use OkCancel. The invalid contest and the unparsable box expect Ok instead.
    PromptButtons buttons = PromptButtons::OkCancel;
};

// Lets gtest name each parameter by its label and outcome instead of dumping raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os)
{
    *os << c.what << " -> " << (c.message.empty() ? "accepted" : c.message);
}

class PopulateCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PopulateCheck, RefusesWithTheExactMessage)
{
    PoolDialogValues values;
    values.properties = GetParam().boxes;
    const PoolRequestCheck check = checkPoolRequest(GetParam().contest, values);
    // An accepted request must yield settings and no problem; a refused one must yield the
    // reverse, with an Error prompt.
    if (GetParam().message.empty()) {
        ASSERT_TRUE(check.settings);
        EXPECT_FALSE(check.problem);
        return;
    }
    EXPECT_FALSE(check.settings);
    ASSERT_TRUE(check.problem);
    EXPECT_EQ(check.problem->message, GetParam().message);
    EXPECT_EQ(check.problem->kind, PromptKind::Error);
    EXPECT_EQ(check.problem->buttons, GetParam().buttons);
}

// The volume check runs before the speed check, so a request failing both reports volume. Equal
// minimum and maximum pass. An empty box fails integer parsing before any range check.
INSTANTIATE_TEST_SUITE_P(
    Requests, PopulateCheck,
    ::testing::Values(
        CheckCase{"valid", 0, {"500", "200", "5", "40", "34", "40"}, ""},
        CheckCase{"equal ranges", 7, {"10", "50", "40", "40", "30", "30"}, ""},
        CheckCase{"contest 8", 8, {"500", "200", "5", "40", "34", "40"}, "Invalid TheContestID=8", PromptButtons::Ok},
        CheckCase{"volume", 0, {"500", "200", "75", "50", "34", "40"},
                  "Minimum volume cannot be greater than maximum volume"},
        CheckCase{"speed", 0, {"500", "200", "5", "40", "40", "34"}, "Minimum speed cannot be greater than maximum speed"},
        CheckCase{"volume before speed", 0, {"500", "200", "75", "50", "40", "34"},
                  "Minimum volume cannot be greater than maximum volume"},
        CheckCase{"box without selection", 0, {"500", "", "5", "40", "34", "40"}, "'' is not a valid integer value",
                  PromptButtons::Ok}));

class Populate : public PoolDialogFiles {
protected:
    // Builds dialog values whose source is source.txt in the scratch folder and whose volumes
    // vary; the other boxes keep valid values.
    PoolDialogValues values(const std::string& minVolume, const std::string& maxVolume)
    {
        PoolDialogValues v;
        v.source = (m_dir / "source.txt").string();
        v.properties = {"500", "200", minVolume, maxVolume, "34", "40"};
        return v;
    }
    // The pool is built into CallerPool-CWT.csv, and ARRL-DX-Powers.txt is never created in this
    // fixture.
    PoolBuildInputs m_inputs{m_dir / "CallerPool-CWT.csv", m_dir / "ARRL-DX-Powers.txt", {}};
    testing::ScriptedPrompter m_prompter;
    StdRandom m_random;
    testing::FakeClock m_clock;
};

TEST_F(Populate, BuildsThePoolWhenTheChecksPass)
{
    testing::writeRaw(m_dir / "source.txt", "N0CALL,PAT,777\r\n");
    // Nine lines: eight header lines plus one caller for the single source line. No prompt is
    // shown on success.
    EXPECT_TRUE(populatePool(0, values("5", "40"), m_inputs, m_prompter, m_random, m_clock));
    EXPECT_TRUE(m_prompter.boxes.empty());
    EXPECT_EQ(readLinesOrEmpty(m_inputs.poolFile).size(), 9u);
}

TEST_F(Populate, AVolumeRangeRefusalLeavesThePoolUntouchedAndCloseStillSaves)
{
    testing::writeRaw(m_inputs.poolFile, "OLD\r\n");
    ASSERT_TRUE(writeLinesAtomically(m_config, {"USER_CALL=N0CALL", "POOL_MINVOL=5"}));
    // A refused request shows exactly one box and returns before writing, so the old pool content
    // survives.
    EXPECT_FALSE(populatePool(0, values("75", "50"), m_inputs, m_prompter, m_random, m_clock));
    ASSERT_EQ(m_prompter.boxes.size(), 1u);
    EXPECT_EQ(m_prompter.boxes[0].text, "Minimum volume cannot be greater than maximum volume");
    EXPECT_EQ(m_prompter.boxes[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(readLinesOrEmpty(m_inputs.poolFile), Lines{"OLD"});

    // Closing the dialog saves the boxes even though populate refused them; the configuration then
    // holds 75 over 50.
    ASSERT_TRUE(savePoolSettings(m_config, values("75", "50")));
    EXPECT_EQ(readConfigValue(m_config, "POOL_MINVOL"), "75");
    EXPECT_EQ(readConfigValue(m_config, "POOL_MAXVOL"), "50");
}

TEST_F(Populate, ABuildFailureIsShown)
{
    // Contest 1 fails here, and its message names the powers file, which does not exist in this
    // folder. No pool file is left behind.
    EXPECT_FALSE(populatePool(1, values("5", "40"), m_inputs, m_prompter, m_random, m_clock));
    ASSERT_EQ(m_prompter.boxes.size(), 1u);
    EXPECT_NE(m_prompter.boxes[0].text.find("ARRL-DX-Powers.txt"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_inputs.poolFile));
}

TEST_F(PoolDialogFiles, SavingReplacesEveryLineContainingPoolByTheSevenLinesInOrder)
{
    // MSG_CWT_CQ is dropped too, because its value contains POOL. Matching is on the whole line,
    // not only the key.
    ASSERT_TRUE(writeLinesAtomically(m_config, {"USER_CALL=N0CALL", "POOL_SIZE=100", "MSG_CWT_CQ=CQ POOL TEST",
                                                "SES_DURATION_MINS=10", "POOL_SOURCE=C:"}));
    PoolDialogValues values;
    values.source = "/home/op/CallHistories/NAQP-CallHistory.csv";
    values.properties = {"500", "200", "5", "40", "34", "40"};
    ASSERT_TRUE(savePoolSettings(m_config, values));
    // Non-pool lines keep their order. The seven pool lines are appended at the end: source first,
    // then the six properties in order.
    EXPECT_EQ(readLinesOrEmpty(m_config),
              (Lines{"USER_CALL=N0CALL", "SES_DURATION_MINS=10",
                     "POOL_SOURCE=/home/op/CallHistories/NAQP-CallHistory.csv", "POOL_SIZE=500", "POOL_BANDWIDTH=200",
                     "POOL_MINVOL=5", "POOL_MAXVOL=40", "POOL_MINSPEED=34", "POOL_MAXSPEED=40"}));
}

TEST_F(PoolDialogFiles, SavingWithoutAConfigurationWritesNothing)
{
    // With no configuration file, saving reports success and creates no file.
    EXPECT_TRUE(savePoolSettings(m_config, PoolDialogValues{}));
    EXPECT_FALSE(fs::exists(m_config));
}

}  // namespace
}  // namespace tarvex
