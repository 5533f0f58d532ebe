#pragma once
// Session results the history tests share.

#include "session/SessionResult.h"

namespace tarvex::testing {

// The CWT example: a 30-minute session with 42 logged and 35 error-free QSOs, 3 name multipliers,
// 30 fill-free QSOs, errors 4, 2 and 1, fills 3, 2 and 1, no agains, callers at 27 WPM.
inline SessionResult cwtExample()
{
    SessionResult r;
    r.contest = ContestId::Cwt;
    r.player = "N0CALL";
    r.start = CivilTime{2024, 3, 9, 14, 2, 0, 0};
    r.end = CivilTime{2024, 3, 9, 14, 32, 0, 0};
    r.durationMinutes = 30;
    r.totalQs = 42;
    r.correctQs = 35;
    r.errorFreeRate = 70;
    r.fillFreeQs = 30;
    r.fillFreeRate = 60;
    r.avgCallerSpeed = 27;
    r.callErrors = 4;
    r.nameErrors = 2;
    r.numberErrors = 1;
    r.totalErrors = 7;
    r.callFills = 3;
    r.nameFills = 2;
    r.numberFills = 1;
    r.agains = 0;
    r.bonusNames = 2;
    r.nameMults = 3;
    return r;
}

}  // namespace tarvex::testing
