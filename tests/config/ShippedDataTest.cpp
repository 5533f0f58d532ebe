// The reference lists and the tag list shipped in data/Data.

#include <gtest/gtest.h>

#include <set>

#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "config/ReferenceLists.h"
#include "session/ContestCatalogue.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using Lines = std::vector<std::string>;

// Points at the copy shipped in the source tree's Data folder, not at any workspace copy.
std::filesystem::path dataFile(const char* name)
{
    return testing::sourceDataFolder() / "Data" / name;
}

// A failed read is a non-fatal failure tagged with the file name and yields an empty list, so the
// count checks that follow fail as well.
Lines lines(const char* name)
{
    const auto read = readTextLines(dataFile(name));
    EXPECT_TRUE(read) << name;
    return read.value_or(Lines{});
}

TEST(ShippedData, TheTagListIsEveryConfigurationKey)
{
    // The comparison is ordered, so the tag file must list the keys exactly in allConfigKeys
    // order, with no extras or gaps.
    EXPECT_EQ(lines("ConfigTags.txt"), allConfigKeys());
}

TEST(ShippedData, TheDefaultConfigurationPassesValidationAgainstTheShippedTags)
{
    // The scripted prompter takes any message the validation would show instead of blocking.
    testing::TempDir dir;
    writeDefaultConfig(dir / "d.txt");
    testing::ScriptedPrompter prompter;
    EXPECT_TRUE(validateConfigFile(dir / "d.txt", dataFile("ConfigTags.txt"), prompter));
}

TEST(ShippedData, SectionsAndStatesMapEveryFullNameToAUniqueAbbreviation)
{
    // Pairs a list of full names with the file mapping them to abbreviations, plus the number of
    // entries expected in both.
    struct Pair {
        const char* names;
        const char* mapping;
        std::size_t count;
    };
    for (const Pair& pair : {Pair{"ARRL_Sections.txt", "ARRL_SEC-FullToAbbrev.txt", 85},
                             Pair{"StateProvinces.txt", "StateProvFullToAbbrev.txt", 64}}) {
        const Lines names = lines(pair.names);
        EXPECT_EQ(names.size(), pair.count) << pair.names;
        std::set<std::string> abbreviations;
        for (const auto& name : names) {
            // A name with no mapping stops this whole test at the ASSERT.
            const auto abbreviation = abbreviationOf(dataFile(pair.mapping), name);
            ASSERT_TRUE(abbreviation);
            EXPECT_FALSE(abbreviation->empty()) << name;
            abbreviations.insert(*abbreviation);
        }
        // The set drops duplicates, so this size proves the abbreviations are distinct. The line
        // count below proves the mapping file has no extra lines.
        EXPECT_EQ(abbreviations.size(), pair.count) << pair.mapping;
        EXPECT_EQ(lines(pair.mapping).size(), pair.count);
    }
    // The same full name must give the same abbreviation in both mapping files.
    EXPECT_EQ(abbreviationOf(dataFile("ARRL_SEC-FullToAbbrev.txt"), "Louisiana"), "LA");
    EXPECT_EQ(abbreviationOf(dataFile("StateProvFullToAbbrev.txt"), "Louisiana"), "LA");
    // Loading must give one abbreviation per mapping line, in sorted order.
    const Lines sections = loadSectionAbbreviations(dataFile("ARRL_SEC-FullToAbbrev.txt"));
    EXPECT_EQ(sections.size(), 85u);
    EXPECT_TRUE(std::is_sorted(sections.begin(), sections.end()));
}

TEST(ShippedData, NaqpLocationsAreTheHundredAndElevenMultipliers)
{
    const Lines qths = lines("NAQP-Qths.txt");
    EXPECT_EQ(qths.size(), 111u);
    // Converting to a set and recounting catches any repeated location.
    EXPECT_EQ(std::set<std::string>(qths.begin(), qths.end()).size(), 111u);
    for (const char* code : {"LA", "DC", "ON", "YT", "XE", "KP4", "VP9"})
        EXPECT_NE(std::find(qths.begin(), qths.end(), code), qths.end()) << code;
}

TEST(ShippedData, PowersAreShortPowerTexts)
{
    const Lines powers = lines("ARRL-DX-Powers.txt");
    // Expects at least eight power texts, each non-empty and at most five characters long.
    EXPECT_GE(powers.size(), 8u);
    for (const auto& power : powers) {
        EXPECT_LE(power.size(), 5u) << power;
        EXPECT_FALSE(power.empty());
    }
}

TEST(ShippedData, EveryContestHasItsLogColumnCaptions)
{
    const Lines headers = lines("LogColumnHeaders.csv");
    for (ContestId id : kAllContests) {
        std::string value;
        // If a key appears on several lines, the last one wins. A contest with no line leaves
        // value empty, so it gets zero captions and fails.
        for (const auto& line : headers) {
            const auto tag = splitTagLine(line);
            if (tag && tag->name == logColumnKeyOf(id))
                value = tag->value;
        }
        // Empty fields are skipped, so only non-empty captions are counted.
        const auto captions = splitSkippingEmpty(value, ',');
        // Date, time and six cells per row; Sweepstakes has ten.
        EXPECT_EQ(captions.size(), id == ContestId::ArrlSs ? 12u : 8u) << logColumnKeyOf(id);
    }
}

}  // namespace
}  // namespace tarvex
