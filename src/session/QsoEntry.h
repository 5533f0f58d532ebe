#pragma once
// The rules of the four entry fields: which characters each field takes, where the focus goes
// next, when Enter finds nothing entered, only the call, or a complete QSO, which entries a logged
// QSO hands to its caller, and the row the QSO log window gets. Stateless; main thread only.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "session/Callers.h"
#include "session/ContestCatalogue.h"

namespace tarvex {

using EntryTexts = std::array<std::string, 4>;  // ebQso1 .. ebQso4 as typed

// The reference lists the entry checks use: NAQP locations (CWT, NAQP) and ARRL sections (FD, SS).
struct EntryLists {
    std::vector<std::string> qths;
    std::vector<std::string> sections;
};

// A typed character that a field drops (Backspace is always taken and never asked about).
bool acceptsCharacter(ContestId contest, int field, char character);

// The field the focus moves to from `from`, or nothing when it stays.
std::optional<int> nextEntryField(ContestId contest, int from);
// BWQP fills "599" into the RST field when the focus leaves the call field.
bool stepFillsReport(ContestId contest, int from);

bool nothingEntered(ContestId contest, const EntryTexts& fields);
bool onlyCallEntered(ContestId contest, const EntryTexts& fields);
bool qsoComplete(ContestId contest, const EntryTexts& fields, const EntryLists& lists);

// The entries handed to the current caller (blanks removed). The bonus name is handed upper-cased.
LogEntries logEntriesFor(ContestId contest, const EntryTexts& fields, std::string_view bonusName,
                         const std::vector<std::string>& sections);

// The QSO log window's row: date, time and the contest's cells, from the fields as typed before the
// wipe, the operator's own call and EX message.
std::vector<std::string> qsoLogRow(ContestId contest, const CivilTime& utc, const EntryTexts& fields,
                                   std::string_view ownCall, std::string_view ex, const LogEntries& handedOver);

// The name field watched for the name-entry bonus, or kNoField.
int watchedNameField(ContestId contest);

}  // namespace tarvex
