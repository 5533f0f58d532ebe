/*
 * Checks the contest catalogue: name and number lookup with their fallbacks, titles and column
 * keys, the log headings, function-key request slots, entry-field settings and the default message
 * entries in the configuration store. Most tests read contestInfo(id), the shared record for each
 * contest. Each record must carry its own id and a canonical name that maps back to it.
 */
#include <gtest/gtest.h>

#include "config/ConfigStore.h"
#include "session/ContestCatalogue.h"

namespace tarvex {
namespace {

struct NameCase {
    const char* name;
    ContestId id;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }
};

class NameToNumber : public ::testing::TestWithParam<NameCase> {};

// Lookup ignores case but needs the whole canonical name; empty text and shortened names such as
// "WPX" or "ARRL DX" fall back to CWT.
TEST_P(NameToNumber, MatchesTheCanonicalNamesIgnoringCase)
{
    EXPECT_EQ(contestIdFromName(GetParam().name), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P(Names, NameToNumber,
                         ::testing::Values(NameCase{"CWOps CWT", ContestId::Cwt}, NameCase{"arrl dx cw", ContestId::ArrlDx},
                                           NameCase{"CWOPS CWOPEN", ContestId::CwOpen}, NameCase{"NAQP CW", ContestId::Naqp},
                                           NameCase{"ARRL Field Day", ContestId::ArrlFd},
                                           NameCase{"ARRL Sweepstakes", ContestId::ArrlSs}, NameCase{"bwqp", ContestId::Bwqp},
                                           NameCase{"CQ WW WPX", ContestId::Wpx}, NameCase{"", ContestId::Cwt},
                                           NameCase{"WPX", ContestId::Cwt}, NameCase{"ARRL DX", ContestId::Cwt}));

TEST(ContestCatalogue, NumbersKeepTheirStoredValues)
{
    EXPECT_EQ(toNumber(ContestId::Cwt), 0);
    EXPECT_EQ(toNumber(ContestId::Wpx), 7);
    for (ContestId id : kAllContests) {
        EXPECT_EQ(contestInfo(id).id, id);
        EXPECT_EQ(contestIdFromName(contestInfo(id).canonicalName), id);
    }
    // Numbers outside the stored range, such as 8 or -1, also fall back to CWT.
    EXPECT_EQ(contestFromNumber(8), ContestId::Cwt);
    EXPECT_EQ(contestFromNumber(-1), ContestId::Cwt);
}

TEST(ContestCatalogue, WpxIsTitledByItsShortName)
{
    // The log title uses the short name "WPX", while the canonical name stays "CQ WW WPX".
    EXPECT_EQ(qsoLogTitle(ContestId::Wpx), "QSO Log: WPX");
    EXPECT_EQ(contestInfo(ContestId::Wpx).canonicalName, "CQ WW WPX");
    EXPECT_EQ(logColumnKeyOf(ContestId::Wpx), "CQWWWPX_ID");
    EXPECT_EQ(upperNameOf(ContestId::ArrlSs), "ARRL SS CW");
    EXPECT_EQ(upperNameOf(ContestId::CwOpen), "CWOPS CWOPEN");
}

TEST(ContestCatalogue, HeadingsAreTheirThreePiecesJoined)
{
    // Each heading has the true-data columns, a ":", the logged columns, then speed, pitch, VOL%,
    // REPCALL and AGAINS. Column widths differ per contest.
    EXPECT_EQ(logHeadingOf(ContestId::Cwt),
              "---DATE----UTC--CALL----------NAME---------NUMBER--:CALL----------NAME---------NUMBER------"
              "SPEED--PITCH--VOL%--REPCALL--AGAINS");
    EXPECT_EQ(logHeadingOf(ContestId::ArrlSs),
              "---DATE----UTC--CALL----------NR----PREC-CHECK---SECT-:CALL---------NR---PREC-CHECK---SECT--"
              "SPEED---PITCH--VOL%--REPCALL--AGAINS");
    EXPECT_EQ(logHeadingOf(ContestId::Wpx),
              "---DATE----UTC--CALL--------NUMBER--:CALL----------NUMBER-----SPEED-PITCH-VOL%--REPCALL--AGAINS");
}

TEST(ContestCatalogue, RequestKeysFollowTheContest)
{
    const ContestInfo& dx = contestInfo(ContestId::ArrlDx);
    // ARRL DX leaves F8 unused: the slot is empty, and the caption and hint say so.
    EXPECT_EQ(dx.f8.caption, "F8 Not used");
    EXPECT_EQ(dx.f8.slot, "");
    EXPECT_EQ(dx.f8.hint, "Not Used in ARRL DX");
    const ContestInfo& wpx = contestInfo(ContestId::Wpx);
    EXPECT_EQ(wpx.f8.slot, "REQNUMBER");
    EXPECT_EQ(wpx.f9.slot, "REQNUMBER");
    const ContestInfo& ss = contestInfo(ContestId::ArrlSs);
    EXPECT_EQ(ss.f10.caption, "F10 PREC?");
    // messageKey turns a slot name into its configuration key. The last test relies on these keys
    // starting with the contest's messagePrefix.
    EXPECT_EQ(ss.messageKey(ss.f11.slot), "MSG_ARRLSS_REQCKYR");
    EXPECT_EQ(contestInfo(ContestId::Cwt).f10.caption, "F10");
    EXPECT_EQ(contestInfo(ContestId::Cwt).f10.slot, "");
}

TEST(ContestCatalogue, EntryFieldsFollowTheContest)
{
    EXPECT_EQ(contestInfo(ContestId::Wpx).sentField, SentFieldMode::FiveNineSerial);
    EXPECT_EQ(contestInfo(ContestId::CwOpen).sentField, SentFieldMode::SerialNumber);
    EXPECT_EQ(contestInfo(ContestId::ArrlSs).fieldLabels[3], "Prec Check Section");
    int withFourthField = 0;
    for (ContestId id : kAllContests)
        withFourthField += contestInfo(id).fourthFieldUsed;
    EXPECT_EQ(withFourthField, 4);  // ARRL DX, CW Open, ARRL SS, BWQP
}

TEST(ContestCatalogue, EveryMessageSlotButWpxsHasItsDefaultInTheSameOrder)
{
    for (ContestId id : kAllContests) {
        const ContestInfo& info = contestInfo(id);
        std::vector<std::string> defaults;
        for (const auto& entry : defaultConfigEntries())
            if (entry.key.rfind(info.messagePrefix, 0) == 0)
                defaults.push_back(entry.key);
        std::vector<std::string> expected;
        // WPX has no default message entries, so its expected list stays empty. Every other
        // contest must match messageSlots one for one and in order.
        if (id != ContestId::Wpx)
            for (const auto& slot : info.messageSlots)
                expected.push_back(info.messageKey(slot));
        EXPECT_EQ(defaults, expected) << info.canonicalName;
    }
}

}  // namespace
}  // namespace tarvex
