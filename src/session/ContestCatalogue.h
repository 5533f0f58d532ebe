#pragma once
// The single table of per-contest facts: names, file and folder names, message slots, entry-field
// labels and states, function-key captions and request slots, log headings, and the tags other
// files are named by. Other modules name a contest and a property of it instead of repeating the
// table. Immutable data; callable from any thread.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// Stored in files and restart state: the numbers must keep these values.
enum class ContestId : int { Cwt = 0, ArrlDx = 1, CwOpen = 2, Naqp = 3, ArrlFd = 4, ArrlSs = 5, Bwqp = 6, Wpx = 7 };

inline constexpr int kContestCount = 8;
inline constexpr std::array<ContestId, kContestCount> kAllContests{
    ContestId::Cwt, ContestId::ArrlDx, ContestId::CwOpen, ContestId::Naqp,
    ContestId::ArrlFd, ContestId::ArrlSs, ContestId::Bwqp, ContestId::Wpx};

// The order of the New Contest menu and of the start-up dialog's list (also the order in which a
// name is matched to its number).
inline constexpr std::array<ContestId, kContestCount> kContestListOrder{
    ContestId::ArrlDx, ContestId::ArrlFd, ContestId::ArrlSs, ContestId::CwOpen,
    ContestId::Cwt, ContestId::Naqp, ContestId::Bwqp, ContestId::Wpx};

constexpr int toNumber(ContestId id) { return static_cast<int>(id); }
bool isContestNumber(int number);
// A number outside 0..7 yields CWT.
ContestId contestFromNumber(int number);

// How the second entry field behaves in a contest.
enum class SentFieldMode {
    Entry,              // enabled, the operator types into it
    SerialNumber,       // disabled, shows the operator's serial number
    FiveNineSerial,     // enabled, shows "5NN " and the operator's serial number
};

struct FunctionKeyRequest {
    std::string caption;   // "F8 Name?"
    std::string slot;      // message slot whose text the key sends ("REQNAME"); empty: sends nothing
    std::string hint;      // fixed hint; empty: "SEND: " followed by the text
};

struct ContestInfo {
    ContestId id;
    std::string canonicalName;      // menu caption, status bar, start-up state
    std::string upperName;          // sent to the device in the contest-selection frame
    std::string shortName;          // QSO log window title
    std::string messagePrefix;      // "MSG_CWT_"
    std::string logColumnKey;       // line key in "LogColumnHeaders.csv"
    std::string callerClass;        // "TCWTCaller"
    std::string poolFile;           // "CallerPool-CWT.csv"
    std::string sessionCallerFile;  // "CWTCallerTest.csv"
    std::string scoredLogFolder;    // "CWTLogs"
    std::string fileTag;            // restart-file and pool tag: "CWT", "CWOpen", "ARRLDX", ...
    std::string boardTag;           // scoreboard and attendee tag: "CWT", "CWO", ...
    std::string historyName;        // "CWT_Scores"
    std::string versionKey;         // start-up state key of the score-history version
    std::string defaultSourceName;  // default call-history file, in the CallHistories folder
    std::string recommendedSource;  // the pool dialog's status line
    std::array<std::string, 3> logHeadingPieces;
    std::array<std::string, 4> fieldLabels;  // lblQso1 .. lblQso4
    SentFieldMode sentField;
    bool fourthFieldUsed;           // ebQso4 enabled and visible
    std::vector<std::string> messageSlots;   // every slot of the contest, in file order
    FunctionKeyRequest f8, f9, f10, f11;

    std::string logHeading() const { return logHeadingPieces[0] + logHeadingPieces[1] + logHeadingPieces[2]; }
    std::string messageKey(std::string_view slot) const { return messagePrefix + std::string(slot); }
};

const ContestInfo& contestInfo(ContestId id);

// Compares, ignoring case, with the canonical names in list order; no match (or empty) gives CWT.
ContestId contestIdFromName(std::string_view name);

// The plain lookups of the catalogue.
std::string shortNameOf(ContestId id);
std::string logColumnKeyOf(ContestId id);
std::string upperNameOf(ContestId id);
std::string poolFileOf(ContestId id);
std::string scoredLogFolderOf(ContestId id);
std::string callerClassOf(ContestId id);
std::string logHeadingOf(ContestId id);

// The contests whose exchange holds a name, and with it the name-entry bonus: CWT, CW Open, NAQP
// and BWQP.
bool isNameContest(ContestId id);

// "QSO Log: " followed by the short name.
std::string qsoLogTitle(ContestId id);

// The fixed captions of the function keys that do not depend on the contest.
inline constexpr std::string_view kF1Caption = "F1 CQ";
inline constexpr std::string_view kF2Caption = "F2 Exch";
inline constexpr std::string_view kF3Caption = "F3 TU";
inline constexpr std::string_view kF4CaptionPrefix = "F4 ";
inline constexpr std::string_view kF5Caption = "F5 His Call";
inline constexpr std::string_view kF6Caption = "F6 AGN?";
inline constexpr std::string_view kF7Caption = "F7 Call?";
inline constexpr std::string_view kF12Caption = "F12 Wipe";
inline constexpr std::string_view kF12Hint = "Clears the QSO Entry windows";
inline constexpr std::string_view kEscCaption = "Esc: Not Used";
inline constexpr std::string_view kEnterCaption = "Ent: Send Msg";
inline constexpr std::string_view kLogQsoCaption = "Log QSO";
inline constexpr std::string_view kHintPrefix = "SEND: ";

}  // namespace tarvex
