#pragma once
// The contest session as the main window owns it: the current contest and its message slots, the
// session caller list, the session's lifecycle (start, pause, resume, stop, the one-second tick
// with its single end-of-QSO extension, the end with its analysis), the operator's keys and
// caption clicks, the Enter logic, QSO logging with the QSO log rows, the name-entry bonus timer,
// and the three text logs. Everything it decides lands in `MainWindowModel`; everything it says
// leaves through the seams (frames through `FrameSink`, boxes and dialogs through `Prompter`, time
// through `Clock`, pauses through `Sleeper`, draws through `Random`). Main thread only.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/FrameSink.h"
#include "common/Prompter.h"
#include "common/Random.h"
#include "common/Sleeper.h"
#include "common/TTypedList.h"
#include "competition/ScoreHistory.h"
#include "config/Workspace.h"
#include "session/Callers.h"
#include "session/MainWindowModel.h"
#include "session/OperatorKeys.h"
#include "session/QsoEntry.h"
#include "session/SessionAnalysis.h"
#include "session/SessionResult.h"

namespace tarvex {

struct SessionSeams {
    FrameSink& sink;
    Prompter& prompter;
    const Clock& clock;
    Sleeper& sleeper;
    Random& random;
};

// The competition flags the start reads (kept by the sign-in).
struct CompetitionGate {
    bool competitionMode = false;
    bool signedIn = false;
    bool warmUpArmed = false;
    int warmUpMinutes = 0;
    bool competitionRunArmed = false;
};

// The operator's keyer settings, loaded with the signalling settings.
struct KeyerSettings {
    bool paddleReverse = false;
    std::string keyingMode = "SINGLELEVER";  // "SINGLELEVER", "DUAL_IAMBIC_A", "DUAL_IAMBIC_B"
};

class SessionEngine {
public:
    // Starts with `contest` selected (its slots, settings and lists loaded).
    SessionEngine(SessionSeams seams, WorkspacePaths paths, ContestId contest);

    const MainWindowModel& model() const { return m_model; }
    ContestId contest() const { return m_contest; }
    const MessageSlots& messageSlots() const { return m_slots; }
    const SessionLogs& logs() const { return m_logs; }
    const SessionResult& result() const { return m_result; }
    const std::vector<std::vector<std::string>>& qsoLogRows() const { return m_qsoRows; }
    const std::vector<std::string>& sessionCallerFrames() const { return m_callerFrames; }
    const TTypedList<TCaller>& sessionCallers() const { return m_callers[static_cast<std::size_t>(toNumber(m_contest))]; }
    const std::string& currentCallerCall() const { return m_currentCall; }
    int serialNumber() const { return m_serialNumber; }
    int remainingSeconds() const { return m_remainingSeconds; }
    int sidetonePitch() const { return m_pitch; }
    int sidetoneLevel() const { return m_level; }
    const KeyerSettings& keyer() const { return m_keyer; }
    int farnsworthPercent() const { return m_farnsworthPercent; }
    bool running() const { return m_running; }
    bool paused() const { return m_paused; }
    bool over() const { return m_over; }
    bool logExists() const { return m_logExists; }
    bool logSaved() const { return m_logSaved; }
    CompetitionGate& competition() { return m_competition; }

    // --- Contest and configuration ------------------------------------------------------------
    // "Do you want to save the current log?" when a log exists that is unsaved and unanswered.
    // Yes saves it, No discards it; returns the answer (Ok when nothing was asked).
    PromptAnswer askToSaveLog();
    // Makes `id` the current contest: serial number 1, reloads slots, signalling settings, the
    // wiped entry fields with their labels and states, the reference lists and the watched field.
    // A running session is stopped first.
    void selectContest(ContestId id);
    // File, New Contest: a running session ends in its own contest, then the save question (its
    // Cancel only skips the question), then the selection.
    void changeContest(ContestId id);
    // Main window activation: session settings, message slots, signalling settings, and outside a
    // session the remaining-time display and the serial number.
    void activate();
    bool loadMessageSlots();
    void loadSignalSettings();
    // After the session settings dialog: the duration from the configuration, the other three from
    // the dialog's controls.
    void sessionSettingsChanged(bool trackNameEntry, bool allowEndQso, int farnsworthPercent);

    // --- Lifecycle ------------------------------------------------------------------------------
    void start();
    void pause();
    void resume();
    void stop();
    void tick();        // tmSession, every second while running
    void bonusTick();   // tmBonus

    // --- Keys and captions ----------------------------------------------------------------------
    void functionKey(int key);  // F1 .. F12
    void enterKey();            // Enter or ";" on release
    void spaceKey();            // on release
    void escapeKey();           // on release
    void captionClick(int key); // the F1 .. F12 captions
    void logQsoClick();
    void setWpm(int wpm);
    // The hidden "Check Contest" button: the contest selection, a blank message and <T,>.
    void checkContest();

    // --- Entry fields ---------------------------------------------------------------------------
    void setFieldText(int field, const std::string& text);
    void fieldFocused(int field);
    bool acceptsCharacter(int field, char character) const;

    // --- Logs and history --------------------------------------------------------------------------
    // Opens the current contest's score history at its datafile version; "View History" follows it.
    void openHistory(int version);
    const ScoreHistory& history() const { return m_history; }
    // "Save Session Log": the save dialog, the scored log written whole, the history record
    // appended. Returns true when the log was saved.
    bool saveSessionLog();
    // Closing the main window: false when the operator cancelled the save question, or answered Yes
    // and the log was not saved after all.
    bool closeQuery();

    // Called when a signed-in session ends (the competition results).
    std::function<void()> onCompetitionSessionEnded;

private:
    void send(const std::string& frame);
    void sendMessage(const std::string& text);
    void startSession(bool warmUp);
    void endSession();
    void bringInNextCaller();
    void exchangeStep();
    void closeQso(bool alternate);
    void logQso();
    void requestAction(const RequestAction& action, bool countFill);
    void wipeEntryFields();
    void wipeAndFocusCall();  // F12
    void applyFieldStates();
    void showSerialNumber();
    void focusField(int field);
    // The model's focus is always the entry field that last had it (a click elsewhere leaves it).
    void focusLastField() { focusField(m_model.focus); }
    void stepFocus();
    void setButtons(bool start, bool pause, bool resume, bool stop);
    void showDurationOutsideSession();
    void loadReferenceLists();
    bool keyGuard();
    TCaller* currentCaller();
    TTypedList<TCaller>& callers() { return m_callers[static_cast<std::size_t>(toNumber(m_contest))]; }
    EntryTexts fieldTexts() const;
    std::string nowText() const { return formatDateHourMinute(m_seams.clock.utcNow()); }
    void writeToLogs(const std::vector<std::string>& lines, bool allThree);

    SessionSeams m_seams;
    OnceOnlyPrompter m_rereadPrompter{m_seams.prompter};
    WorkspacePaths m_paths;
    ContestId m_contest;
    MainWindowModel m_model;
    MessageSlots m_slots;
    EntryLists m_lists;
    KeyerSettings m_keyer;
    CompetitionGate m_competition;

    // Session state.
    bool m_running = false;
    bool m_over = false;
    bool m_paused = false;
    bool m_logExists = false;
    bool m_logSaved = false;
    bool m_extensionUsed = false;
    int m_remainingSeconds = 0;
    int m_durationMinutes = 0;      // configured
    int m_sessionMinutes = 0;       // the length the running session was started with
    bool m_allowEndQso = false;
    bool m_trackNameEntry = false;
    int m_farnsworthPercent = 100;
    std::string m_player;
    CivilTime m_startTime;
    CivilTime m_endTime;
    int m_callerIndex = -1;
    std::string m_currentCall;
    int m_serialNumber = 1;
    int m_atuCounter = 0;

    // Operator's signal.
    int m_pitch = 500;
    int m_level = 50;

    // Name-entry bonus.
    int m_watchedField = kNoField;
    TimePoint m_bonusDeadline{};
    std::string m_bonusName;

    std::vector<std::string> m_callerFrames;
    std::array<TTypedList<TCaller>, kContestCount> m_callers;
    SessionLogs m_logs;
    SessionResult m_result;
    ScoreHistory m_history;
    std::vector<std::vector<std::string>> m_qsoRows;
};

// "nn:ss" of a number of seconds (minutes wrap at the hour, as the display does).
std::string remainingTimeText(int seconds);

}  // namespace tarvex
