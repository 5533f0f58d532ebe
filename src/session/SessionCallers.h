#pragma once
// Choosing a session's callers from the contest's pool and building the session caller list from
// the chosen caller frames. Main thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/Random.h"
#include "common/TTypedList.h"
#include "session/Callers.h"

namespace tarvex {

inline constexpr int kCallersPerMinute = 6;
inline constexpr const char* kPoolTooSmall = "Pool is too small. Generate a new one with larger number of calls";

struct CallerChoiceRequest {
    ContestId contest = ContestId::Cwt;
    std::filesystem::path poolFile;
    std::filesystem::path sessionCallerFile;  // written with the chosen frames
    int durationMinutes = 0;
    int pitchBase = 500;                      // the operator's sidetone pitch
};

// Draws minutes x 6 distinct callers (0..32767 modulo n - 2, at most N + 20 attempts) and writes
// their frames, with absolute pitches, to the session caller file. Fails when the pool file is
// missing (WPX first shows "Can't find Pool_WPX=" and the path), declares fewer callers than
// needed, or holds fewer than three caller lines. `frames` is replaced only on success.
bool chooseSessionCallers(const CallerChoiceRequest& request, Random& random, const Clock& clock, Prompter& prompter,
                          std::vector<std::string>& frames);

// One caller per frame, in order.
void buildSessionCallerList(ContestId contest, const std::vector<std::string>& frames, TTypedList<TCaller>& list);

// The first caller whose call equals `call` ignoring case.
TCaller* findCaller(TTypedList<TCaller>& list, std::string_view call);

}  // namespace tarvex
