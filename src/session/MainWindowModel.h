#pragma once
// The main window's session-facing state as plain data: entry fields, labels, focus, key captions
// and hints, buttons, the remaining-time box, timers, menu flags and status texts. The session
// engine decides every value; the window mirrors it. Main thread only.

#include <array>
#include <string>

namespace tarvex {

inline constexpr int kEntryFieldCount = 4;  // ebQso1 .. ebQso4
inline constexpr int kFunctionKeyCount = 12;
inline constexpr int kNoField = -1;

enum class TimeColour { White, Yellow, Red };

struct EntryFieldModel {
    std::string label;
    std::string text;
    bool enabled = true;
    bool visible = true;
};

struct KeyCaptionModel {
    std::string caption;
    std::string hint;
};

struct MainWindowModel {
    std::array<EntryFieldModel, kEntryFieldCount> fields;
    int focus = 0;                  // the entry field that should have the focus
    std::array<KeyCaptionModel, kFunctionKeyCount> keys;  // F1 .. F12
    bool keyCaptionsEnabled = true; // F1 .. F11 and "Log QSO"; F12 stays usable
    bool entryGroupEnabled = true;

    bool startEnabled = true;
    bool pauseEnabled = false;
    bool resumeEnabled = false;
    bool stopEnabled = false;

    std::string remainingTime = "00:00";
    TimeColour remainingColour = TimeColour::White;
    bool sessionOverVisible = false; // "The session is over"

    bool sessionTimerRunning = false; // tmSession, period 1 s
    bool bonusTimerRunning = false;   // tmBonus, period 1 s

    int wpm = 20;                     // udWpm / ebWpm
    bool viewCurrentScoredLogEnabled = false;
    bool viewHistoryEnabled = false;
};

}  // namespace tarvex
