#pragma once
// The figures of a finished session, recomputed by every analysis and copied into the score
// history record. Also the facts of the session they belong to (player, contest, times, length).
// Plain data; owned by the session of the main thread.

#include <string>

#include "common/Clock.h"
#include "session/ContestCatalogue.h"

namespace tarvex {

struct SessionResult {
    // The session the figures belong to.
    ContestId contest = ContestId::Cwt;
    std::string player;          // USER_CALL read when the session started
    CivilTime start;             // UTC
    CivilTime end;               // UTC
    int durationMinutes = 0;     // the length the session was started with

    int totalQs = 0;             // logged callers
    int correctQs = 0;           // fully correct callers
    int errorFreeRate = 0;       // correctQs x 60 / duration, rounded down
    int fillFreeQs = 0;
    int fillFreeRate = 0;
    double avgCallerSpeed = 0;   // whole WPM, kept as a real

    int correctCalls = 0;
    int callErrors = 0;
    // Element errors; each contest uses its own elements (CWT: name, number; SS: number, prec,
    // check, section; ...), the others stay 0.
    int nameErrors = 0;
    int numberErrors = 0;
    int qthErrors = 0;
    int powerErrors = 0;
    int classErrors = 0;
    int sectionErrors = 0;
    int precErrors = 0;
    int checkErrors = 0;
    int totalErrors = 0;

    int callFills = 0;
    int nameFills = 0;
    int numberFills = 0;
    int qthFills = 0;
    int powerFills = 0;
    int classFills = 0;
    int sectionFills = 0;
    int precFills = 0;
    int checkFills = 0;
    int agains = 0;

    int bonusNames = 0;          // CWT, CW Open, BWQP
    int nameMults = 0;           // bonusNames + 1 in CWT, CW Open, BWQP
    int qthMults = 0;            // NAQP
    int sectionsWorked = 0;      // ARRL SS
};

}  // namespace tarvex
