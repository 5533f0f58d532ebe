#pragma once
// The current contest's score history as the main window keeps it: which file it lives in, the
// Index the next record gets, whether any record exists, and the record being saved. Opening
// creates a missing file empty; appending only ever adds one line at the end, and a failed append
// leaves the file as it was and the next Index where it was. Owned by the main window; main
// thread only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "config/Workspace.h"
#include "session/ContestCatalogue.h"
#include "session/SessionResult.h"

namespace tarvex {

class ScoreHistory {
public:
    // The history file of a contest at its current datafile version, in the workspace's
    // "Databases" folder. Creates the file empty when missing and reads the next Index from its
    // last record. False, with the reason, when the file can be neither created nor read; the
    // state then says Index 1 and no history.
    bool OpenHistoryFile(const WorkspacePaths& paths, ContestId contest, int version, std::string* error = nullptr);
    bool OpenHistoryFile(ContestId contest, const std::filesystem::path& file, std::string* error = nullptr);

    // Replaces the pending record by the one built from the session result (no Index, no Report
    // File yet).
    void BuildHistoryRecord(const SessionResult& result);

    // Completes the pending record with the report path and appends it as the next Index. False,
    // with the reason, when there is no pending record for this contest or the file could not be
    // written; the file then holds exactly what it held before and nothing advances.
    bool AppendHistoryRecord(const std::filesystem::path& reportPath, std::string* error = nullptr);

    ContestId contest() const { return m_contest; }
    const std::filesystem::path& path() const { return m_path; }
    std::uint32_t nextIndex() const { return m_nextIndex; }
    // True once the file holds a record: drives the "View History" menu item.
    bool historyExists() const { return m_nextIndex > 1; }
    bool hasPendingRecord() const { return m_pending.has_value(); }
    const std::string& pendingRecord() const;

private:
    ContestId m_contest = ContestId::Cwt;
    std::filesystem::path m_path;
    std::uint32_t m_nextIndex = 1;
    std::optional<std::string> m_pending;
    ContestId m_pendingContest = ContestId::Cwt;
};

// The Index that follows the last record of a history file's lines: the leading digits of the
// last non-blank line, plus 1; 1 when there is no such line or it starts with no digit.
std::uint32_t nextIndexAfter(const std::vector<std::string>& lines);

}  // namespace tarvex
