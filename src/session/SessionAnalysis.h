#pragma once
// The scoring of a finished session: the tally of the logged callers, the not-logged section, the
// summary with its rates, percentages and averages, the fill block, the operator's sending
// parameters and the pool information, written into the scored, errors and bonus logs, and the
// session result the score history copies. Every number is computed in real numbers and rounded
// down. Main thread only.

#include <filesystem>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/TTypedList.h"
#include "session/Callers.h"
#include "session/SessionResult.h"

namespace tarvex {

struct SessionLogs {
    std::vector<std::string> scored;
    std::vector<std::string> errors;
    std::vector<std::string> bonus;

    void clear()
    {
        scored.clear();
        errors.clear();
        bonus.clear();
    }
};

struct AnalysisInputs {
    ContestId contest = ContestId::Cwt;
    int durationMinutes = 0;
    int farnsworthPercent = 100;
    // The operator's sending parameters.
    int wpm = 20;
    int sidetonePitch = 500;
    int sidetoneLevel = 50;
    std::string tuMessage;
    std::string atuMessage;
    int atuTrigger = 0;
    std::filesystem::path configFile;
    std::filesystem::path poolFile;
};

// Fills the rest of the three logs after the heading, and the figures of `result`.
void analyseSession(const AnalysisInputs& inputs, const TTypedList<TCaller>& callers, const Clock& clock,
                    SessionLogs& logs, SessionResult& result);

// The summary text; computing it stores TotalQs, CorrectQs, the rates and the average speed.
std::vector<std::string> summaryText(const AnalysisInputs& inputs, const TTypedList<TCaller>& callers,
                                     SessionResult& result);

// A blank line, "Pool information: " and, when the configuration and the pool file exist, the
// pool settings of the configuration and the pool file's time.
std::vector<std::string> poolInformationBlock(const std::filesystem::path& configFile,
                                              const std::filesystem::path& poolFile, const Clock& clock);

inline constexpr const char* kNotLoggedHeading = "The following stations responded to a CQ but were not logged ";

}  // namespace tarvex
