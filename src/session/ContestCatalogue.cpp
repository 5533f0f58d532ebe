/*
 * Holds one table of per-contest facts and answers lookups over it. The table is built on first
 * use as a function-local static array indexed by the contest's number. contestFromNumber turns
 * any out-of-range number into CWT, and contestInfo sends every id through it, so even a stray
 * cast value picks a real entry. Name lookup walks kContestListOrder and compares
 * case-insensitively with the canonical names. The small accessors copy one field, or a text
 * derived from it, out of the chosen entry.
 */
#include "session/ContestCatalogue.h"

#include "common/Text.h"

namespace tarvex {

namespace {

// The heading piece shared by most contests.
const std::string kSpeedPiece = "SPEED--PITCH--VOL%--REPCALL--AGAINS";

// Entries must stay in ContestId order, because contestInfo indexes the array by the id's number.
// Entry i must carry the id whose value is i: Cwt at 0 through Wpx at 7. Reordering rows would
// silently pair an id with another contest's facts.
const std::array<ContestInfo, kContestCount>& table()
{
    // Each row fills ContestInfo in declaration order: the name and file fields, then the three
    // log-heading pieces, the four field labels, the sent-field mode, the fourth-field flag, the
    // message slots, and the F8 to F11 requests. The static is initialised once, and the language
    // makes that first initialisation thread-safe.
    static const std::array<ContestInfo, kContestCount> contests{{
        {ContestId::Cwt, "CWOps CWT", "CWOPS CWT", "CWOps CWT", "MSG_CWT_", "CWT_ID", "TCWTCaller",
         "CallerPool-CWT.csv", "CWTCallerTest.csv", "CWTLogs", "CWT", "CWT", "CWT_Scores", "SCORES_CWT_VER",
         "CWT-CallHistory-From-W0DATA-1852.txt", "Recommended source: CWT-CallHistory-...",
         {"---DATE----UTC--CALL----------NAME---------", "NUMBER--:CALL----------NAME---------NUMBER------",
          kSpeedPiece},
         {"Call", "Name", "Number", ""}, SentFieldMode::Entry, false,
         {"CQ", "EX", "TU", "ATU", "ATUTRIG", "REQCALL", "REQNUMBER", "REQNAME", "RPTNUMBER", "RPTNAME"},
         {"F8 Name?", "REQNAME", ""}, {"F9 NR?", "REQNUMBER", ""}, {"F10", "", ""}, {"F11", "", ""}},
        {ContestId::ArrlDx, "ARRL DX CW", "ARRL DX CW", "ARRL DX CW", "MSG_ARRLDX_", "ARRLDX_ID", "TArrlDXCaller",
         "CallerPool-ARRLDX.csv", "DXCallerTest.csv", "ARRLDXLogs", "ARRLDX", "ARRLDX", "ARRLDX_Scores",
         "SCORES_ARRLDX_VER", "ARRL-DX-Calls.txt", "Recommended source: ARRL-DX-Calls...",
         {"---DATE----UTC--CALL---------RST--", "POWER--:CALL----------RST-POWER-",
          "SPEED-PITCH-VOL%--REPCALL--AGAINS"},
         {"Call", "Sent RST", "Rcvd RST", "Power"}, SentFieldMode::Entry, true,
         {"CQ", "EX", "TU", "ATU", "ATUTRIG", "REQCALL", "REQPWR", "RPTQTH"},
         {"F8 Not used", "", "Not Used in ARRL DX"}, {"F9 PWR?", "REQPWR", ""}, {"F10", "", ""}, {"F11", "", ""}},
        {ContestId::CwOpen, "CWOps CWOpen", "CWOPS CWOPEN", "CWOps CWOpen", "MSG_CWO_", "CWO_ID", "TCWOCaller",
         "CallerPool-CWOpen.csv", "CWOCallerTest.csv", "CWOpenLogs", "CWOpen", "CWO", "CWOpen_Scores",
         "SCORES_CWOpen_VER", "CWT-CallHistory-From-W0DATA-1852.txt", "Recommended source: CWT-CallHistory-...",
         {"---DATE----UTC--CALL----------NAME---------", "NUMBER--:CALL----------NAME--------NUMBER-------",
          kSpeedPiece},
         {"Call", "SentNr", "RcvdNr", "RcvdName"}, SentFieldMode::SerialNumber, true,
         {"CQ", "EX", "TU", "ATU", "ATUTRIG", "REQCALL", "REQNUMBER", "REQNAME", "RPTNUMBER", "RPTNAME"},
         {"F8 Name?", "REQNAME", ""}, {"F9 NR?", "REQNUMBER", ""}, {"F10", "", ""}, {"F11", "", ""}},
        {ContestId::Naqp, "NAQP CW", "NAQP CW", "NAQP CW", "MSG_NAQP_", "NAQP_ID", "TNAQPCaller",
         "CallerPool-NAQP.csv", "NAQPCallerTest.csv", "NAQPLogs", "NAQP", "NAQP", "NAQP_Scores",
         "SCORES_NAQP_VER", "NAQP-CallHistory.csv", "Recommended source: NAQP-CallHistory-...",
         {"---DATE----UTC--CALL---------NAME----------", "QTH----:CALL----------NAME--------QTH--------",
          kSpeedPiece},
         {"Call", "Name", "S/P/C", ""}, SentFieldMode::Entry, false,
         {"CQ", "EX", "TU", "ATU", "ATUTRIG", "REQCALL", "REQNAME", "REQQTH", "RPTNAME", "RPTQTH"},
         {"F8 Name?", "REQNAME", ""}, {"F9 QTH?", "REQQTH", ""}, {"F10", "", ""}, {"F11", "", ""}},
        {ContestId::ArrlFd, "ARRL Field Day", "ARRL FIELD DAY", "ARRL Field Day", "MSG_ARRLFD_", "ARRLFD_ID",
         "TArrlFDCaller", "CallerPool-ARRLFD.csv", "FDCallerTest.csv", "ARRLFDLogs", "ARRLFD", "ARRLFD",
         "ARRLFD_Scores", "SCORES_ARRLFD_VER", "FieldDay-CallHistory.csv",
         "Recommended source: FieldDay-CallHistory-...",
         {"---DATE----UTC--CALL---------CLASS--", "SECT---:CALL---------CLASS--SECT--", kSpeedPiece},
         {"Call", "Class", "Section", ""}, SentFieldMode::Entry, false,
         {"CQ", "EX", "TU", "ATU", "ATUTRIG", "REQCALL", "REQCLASS", "REQSECT", "RPTCLASS", "RPTSECT"},
         {"F8 Class?", "REQCLASS", ""}, {"F9 Sect?", "REQSECT", ""}, {"F10", "", ""}, {"F11", "", ""}},
        {ContestId::ArrlSs, "ARRL Sweepstakes", "ARRL SS CW", "ARRL Sweepstakes", "MSG_ARRLSS_", "ARRLSS_ID",
         "TArrlSSCaller", "CallerPool-ARRLSS.csv", "SSCallerTest.csv", "ARRLSSLogs", "ARRLSS", "ARRLSS",
         "ARRLSS_Scores", "SCORES_ARRLSS_VER", "ARRLSS-CallHistory-From-AOCC.csv",
         "Recommended source: ARRLSS-CallHistory-...",
         {"---DATE----UTC--CALL----------NR----PREC-CHECK", "---SECT-:CALL---------NR---PREC-CHECK---SECT--",
          "SPEED---PITCH--VOL%--REPCALL--AGAINS"},
         {"Call", "SentNr", "RcvdNr", "Prec Check Section"}, SentFieldMode::SerialNumber, true,
         {"CQ", "EX", "TU", "ATU", "ATUTRIG", "REQCALL", "REQNUMBER", "REQPREC", "REQCKYR", "REQSECT", "RPTNUMBER",
          "RPTPREC", "RPTCKYR", "RPTSECT"},
         {"F8 NR?", "REQNUMBER", ""}, {"F9 Sect?", "REQSECT", ""}, {"F10 PREC?", "REQPREC", ""},
         {"F11 CHECK?", "REQCKYR", ""}},
        {ContestId::Bwqp, "BWQP", "BWQP", "BWQP", "MSG_BWQP_", "BWQP_ID", "TBWQPCaller", "CallerPool-BWQP.csv",
         "BWQPCallerTest.csv", "BWQPLogs", "BWQP", "BWQP", "BWQP_Scores", "SCORES_BWQP_VER",
         "FOCMembersData-ByCall.csv", "Recommended source: FOCMembersData-ByCall...",
         {"---DATE----UTC--CALL----------NAME---------", "NUMBER--:CALL----------NAME---------NUMBER------",
          kSpeedPiece},
         {"Call", "Rcvd RST", "Name", "Number"}, SentFieldMode::Entry, true,
         {"CQ", "EX", "TU", "ATU", "ATUTRIG", "REQCALL", "REQNUMBER", "REQNAME", "RPTNUMBER", "RPTNAME"},
         {"F8 Name?", "REQNAME", ""}, {"F9 NR?", "REQNUMBER", ""}, {"F10", "", ""}, {"F11", "", ""}},
        {ContestId::Wpx, "CQ WW WPX", "CQ WW WPX", "WPX", "MSG_WPX_", "CQWWWPX_ID", "TWPXCaller",
         "CallerPool-WPX.csv", "WPXCallerTest.csv", "WPXLogs", "WPX", "WPX", "WPX_Scores", "SCORES_WPX_VER",
         "WPX-CallHistory.csv", "Recommended source: WPX-CallHistory-...",
         {"---DATE----UTC--CALL--------", "NUMBER--:CALL----------NUMBER-----", "SPEED-PITCH-VOL%--REPCALL--AGAINS"},
         {"Call", "Sent Ex", "Rcvd NR", ""}, SentFieldMode::FiveNineSerial, false,
         {"CQ", "EX", "TU", "ATU", "ATUTRIG", "REQCALL", "REQNUMBER", "RPTNUMBER"},
         {"F8 NR?", "REQNUMBER", ""}, {"F9 NR?", "REQNUMBER", ""}, {"F10", "", ""}, {"F11", "", ""}},
    }};
    // The reference is to static storage, so callers may keep it for the life of the program.
    return contests;
}

}  // namespace

// Accepts exactly 0 through kContestCount - 1. For example, 7 passes, while 8 and -1 fail.
bool isContestNumber(int number)
{
    return number >= 0 && number < kContestCount;
}

// For example, 5 gives ArrlSs, while 12 or -3 give Cwt.
ContestId contestFromNumber(int number)
{
    return isContestNumber(number) ? static_cast<ContestId>(number) : ContestId::Cwt;
}

const ContestInfo& contestInfo(ContestId id)
{
    // The id is converted to a number and back so that an id holding a value outside the enum is
    // clamped to Cwt. For example, static_cast<ContestId>(9) ends at index 0, so the array index
    // is always in range.
    return table()[static_cast<std::size_t>(toNumber(contestFromNumber(toNumber(id))))];
}

ContestId contestIdFromName(std::string_view name)
{
    // The first canonical name equal to the input wins. No canonical name is empty, so an empty or
    // unknown name falls through to Cwt. For example, "arrl dx cw" returns ArrlDx.
    for (ContestId id : kContestListOrder)
        if (equalsIgnoreCase(name, contestInfo(id).canonicalName))
            return id;
    return ContestId::Cwt;
}

// Each accessor returns its own std::string copy of the table field.
std::string shortNameOf(ContestId id) { return contestInfo(id).shortName; }
std::string logColumnKeyOf(ContestId id) { return contestInfo(id).logColumnKey; }
std::string upperNameOf(ContestId id) { return contestInfo(id).upperName; }
std::string poolFileOf(ContestId id) { return contestInfo(id).poolFile; }
std::string scoredLogFolderOf(ContestId id) { return contestInfo(id).scoredLogFolder; }
std::string callerClassOf(ContestId id) { return contestInfo(id).callerClass; }
// Joins the three heading pieces in order, with no separator.
std::string logHeadingOf(ContestId id) { return contestInfo(id).logHeading(); }

bool isNameContest(ContestId id)
{
    // This set is written out separately from the table, so a new contest whose exchange holds a
    // name must also be added here.
    return id == ContestId::Cwt || id == ContestId::CwOpen || id == ContestId::Naqp || id == ContestId::Bwqp;
}

// For example, Wpx gives "QSO Log: WPX".
std::string qsoLogTitle(ContestId id) { return "QSO Log: " + shortNameOf(id); }

}  // namespace tarvex
