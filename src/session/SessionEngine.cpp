/*
 * Runs a practice session against a device link and keeps the window model in step with it.
 * Selecting a contest and activating the window read the configuration into message slots, signal
 * settings, reference lists and field states. start chooses the callers, sends the opening frames
 * and writes the log heading, and tick counts the session down. Keys and caption clicks send
 * messages and request frames, step the focus and log QSOs; endSession closes the device session
 * and fills the logs through the analysis, and saving writes the scored log and a history record.
 * m_running, m_paused and m_over gate most entry points, and m_logExists with m_logSaved decide
 * whether closing or changing contest asks to save.
 */
#include "session/SessionEngine.h"

#include <cstdio>

#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "config/ReferenceLists.h"
#include "device/Frames.h"
#include "pools/MorseDuration.h"
#include "session/SessionCallers.h"

namespace tarvex {

using namespace std::chrono_literals;

namespace {

// The speed range that the configured speed and setWpm are clamped to.
constexpr int kMinWpm = 15;
constexpr int kMaxWpm = 40;
// Seconds added once near the end of a session so a QSO in progress can be finished.
constexpr int kExtensionSeconds = 30;
const std::string kBlank = " ";
const std::string kNotConnected = "Arduino is not connected -- use the Arduino menu";

// A signalling value: a number only when it is all digits.
std::optional<int> signalNumber(const std::vector<std::string>& lines, const char* key)
{
    const std::string text = lookupConfigValue(lines, key);
    // Anything other than 1 to 9 digits gives nothing, and the caller's default applies. A sign or
    // a blank rejects the value, and the nine-digit limit keeps std::stoi within int range.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(text);
}

}  // namespace

// Minutes are taken modulo 60: 754 seconds give "12:34", but 3600 seconds give "00:00", which is
// why a 60-minute duration is shown separately. A negative count shows as "00:00".
std::string remainingTimeText(int seconds)
{
    if (seconds < 0)
        seconds = 0;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (seconds / 60) % 60, seconds % 60);
    return text;
}

SessionEngine::SessionEngine(SessionSeams seams, WorkspacePaths paths, ContestId contest)
    : m_seams(seams), m_paths(std::move(paths)), m_contest(contest)
{
    // The constructor runs the full contest selection, so the model starts with that contest's
    // keys, fields and lists loaded.
    selectContest(contest);
}

// ---- Contest and configuration -----------------------------------------------------------------

PromptAnswer SessionEngine::askToSaveLog()
{
    // Nothing is asked when no unsaved log exists, and Ok is returned. Answering No marks the log
    // saved so it is not asked about again. Cancel changes nothing and is returned so closeQuery
    // can keep the window open.
    if (!m_logExists || m_logSaved)
        return PromptAnswer::Ok;
    const PromptAnswer answer =
        m_seams.prompter.confirm("Do you want to save the current log?", PromptButtons::YesNoCancel);
    if (answer == PromptAnswer::Yes)
        saveSessionLog();
    else if (answer == PromptAnswer::No)
        m_logSaved = true;
    return answer;
}

void SessionEngine::selectContest(ContestId id)
{
    // A session belongs to the contest it was started in: its callers, heading and scoring. It ends
    // (as Stop) before the contest changes, or the analysis would score another contest's list.
    if (m_running)
        stop();
    m_contest = id;
    m_rereadPrompter.forget();  // a new contest's own faults are reported
    // The serial number restarts at 1 for the new contest.
    m_serialNumber = 1;
    m_model.keys = initialKeyCaptions(id);
    loadMessageSlots();
    loadSignalSettings();
    wipeEntryFields();
    applyFieldStates();
    loadReferenceLists();
    // The watched field depends on both the contest and the name-entry setting.
    m_watchedField = m_trackNameEntry ? watchedNameField(id) : kNoField;
}

void SessionEngine::changeContest(ContestId id)
{
    // Stopping first makes the log asked about complete with its analysis.
    if (m_running)
        stop();
    askToSaveLog();
    selectContest(id);
}

void SessionEngine::activate()
{
    // Activation re-reads often, and each box re-activates the window: a fault already reported is
    // not reported again until a re-read finds the configuration sound.
    std::string error;
    const auto minutes = sessionDurationMinutes(m_paths.currentConfig, &error);
    if (minutes)
        m_durationMinutes = *minutes;
    else
        m_rereadPrompter.error(error);
    // These two settings are taken as read each time. Only the duration and the Farnsworth percent
    // keep their previous values when the configuration gives none.
    m_allowEndQso = sessionAllowEndQso(m_paths.currentConfig);
    m_trackNameEntry = sessionTrackNameEntry(m_paths.currentConfig);
    if (const auto percent = sessionFarnsworthPercent(m_paths.currentConfig))
        m_farnsworthPercent = *percent;
    m_watchedField = m_trackNameEntry ? watchedNameField(m_contest) : kNoField;
    const bool slotsLoaded = loadMessageSlots();
    // The memory of reported faults is cleared only when the duration is sound and the message
    // slots loaded, or when there is no configuration file at all.
    if (minutes && (slotsLoaded || !fileExists(m_paths.currentConfig)))
        m_rereadPrompter.forget();
    loadSignalSettings();
    // Outside a session the remaining time and serial number go back to their starting values;
    // during one they are left alone.
    if (!m_running) {
        showDurationOutsideSession();
        m_serialNumber = 1;
        showSerialNumber();
    }
}

bool SessionEngine::loadMessageSlots()
{
    return tarvex::loadMessageSlots(m_contest, m_paths.currentConfig, m_paths.configTags, m_rereadPrompter, m_slots,
                                    m_model.keys);
}

void SessionEngine::loadSignalSettings()
{
    // Without a configuration file the defaults are 20 wpm, 500 Hz and level 50, and the keyer
    // settings keep their current values.
    if (!fileExists(m_paths.currentConfig)) {
        m_model.wpm = 20;
        m_pitch = 500;
        m_level = 50;
        return;
    }
    const std::vector<std::string> lines = readLinesOrEmpty(m_paths.currentConfig);
    const auto speed = signalNumber(lines, "SIG_SENDING_SPEED");
    // The speed box keeps its range; the second reading below then takes the value as it is.
    m_model.wpm = std::clamp(speed.value_or(20), kMinWpm, kMaxWpm);
    m_pitch = signalNumber(lines, "SIG_STONE_PITCH").value_or(500);
    m_level = signalNumber(lines, "SIG_STONE_LEVEL").value_or(50);
    m_keyer.paddleReverse = lookupConfigValue(lines, "KEY_PADDLE_POLARITY") == "REVERSE";
    const std::string mode = lookupConfigValue(lines, "KEY_KEYING_MODE");
    // Any keying mode other than the two dual-iambic ones becomes single lever.
    m_keyer.keyingMode = mode == "DUAL_IAMBIC_A" || mode == "DUAL_IAMBIC_B" ? mode : "SINGLELEVER";
    m_model.wpm = speed.value_or(20);
}

void SessionEngine::sessionSettingsChanged(bool trackNameEntry, bool allowEndQso, int farnsworthPercent)
{
    if (const auto minutes = sessionDurationMinutes(m_paths.currentConfig))
        m_durationMinutes = *minutes;
    m_trackNameEntry = trackNameEntry;
    m_allowEndQso = allowEndQso;
    m_farnsworthPercent = farnsworthPercent;
    m_watchedField = m_trackNameEntry ? watchedNameField(m_contest) : kNoField;
    if (!m_running)
        showDurationOutsideSession();
}

void SessionEngine::loadReferenceLists()
{
    // The lists are emptied first, so a contest without lists keeps none from the previous
    // contest. A missing locations file is reported and leaves the locations list empty.
    m_lists = {};
    if (m_contest == ContestId::Cwt || m_contest == ContestId::Naqp) {
        if (auto qths = readTextLines(m_paths.naqpQths))
            m_lists.qths = std::move(*qths);
        else
            m_seams.prompter.error(fileOpenErrorText(m_paths.naqpQths));
    } else if (m_contest == ContestId::ArrlFd || m_contest == ContestId::ArrlSs) {
        m_lists.sections = loadSectionAbbreviations(m_paths.arrlSectionAbbreviations);
    }
}

void SessionEngine::showDurationOutsideSession()
{
    // The countdown is reset to the full duration in seconds, although no session runs.
    m_remainingSeconds = m_durationMinutes * 60;
    m_model.remainingTime = m_durationMinutes == 60 ? "60:00" : remainingTimeText(m_remainingSeconds);
}

// ---- Frames ----------------------------------------------------------------------------------------

void SessionEngine::send(const std::string& frame)
{
    m_seams.sink.sendFrame(frame);
}

void SessionEngine::sendMessage(const std::string& text)
{
    // Every message goes out with the current pitch and speed and a level derived from the
    // sidetone level.
    send(messageFrame(text, m_pitch, m_model.wpm, messageLevel(m_level)));
}

// ---- Lifecycle -------------------------------------------------------------------------------------

void SessionEngine::setButtons(bool start, bool pause, bool resume, bool stop)
{
    m_model.startEnabled = start;
    m_model.pauseEnabled = pause;
    m_model.resumeEnabled = resume;
    m_model.stopEnabled = stop;
}

void SessionEngine::start()
{
    // Any unsaved log is offered for saving first. An armed warm-up runs at once and disarms
    // itself. In competition mode an ordinary run needs the sign-in to have armed it; otherwise
    // the operator is only told to sign in.
    askToSaveLog();
    if (m_competition.warmUpArmed) {
        m_competition.warmUpArmed = false;
        startSession(true);
        return;
    }
    if (m_competition.competitionMode && !m_competition.competitionRunArmed) {
        m_seams.prompter.confirm("Please use the Compete menu to sign-in", PromptButtons::OkCancel);
        return;
    }
    startSession(false);
}

void SessionEngine::startSession(bool warmUp)
{
    // Without a device link nothing changes and the error is shown.
    if (!m_seams.sink.linkExists()) {
        m_seams.prompter.error(kNotConnected);
        return;
    }
    const int minutes = warmUp ? m_competition.warmUpMinutes : m_durationMinutes;
    CallerChoiceRequest request;
    request.contest = m_contest;
    request.poolFile = m_paths.poolFile(m_contest);
    request.sessionCallerFile = m_paths.sessionCallerFile(m_contest);
    request.durationMinutes = minutes;
    request.pitchBase = m_pitch;
    // On failure the pool-too-small error is shown, also when the pool file is missing.
    // m_callerFrames keeps the previous frames, since the chooser replaces them only on success.
    if (!chooseSessionCallers(request, m_seams.random, m_seams.clock, m_seams.prompter, m_callerFrames)) {
        m_seams.prompter.error(kPoolTooSmall);
        return;
    }
    // The frames become the caller list before any frame goes out, so responses can be matched to
    // callers.
    buildSessionCallerList(m_contest, m_callerFrames, callers());
    send(contestFrame(upperNameOf(m_contest)));

    // -1 makes the first bringInNextCaller take frame 0.
    m_callerIndex = -1;
    // A warm-up leaves the ATU counter and the competition arming as they were.
    if (!warmUp) {
        m_atuCounter = 0;
        m_competition.competitionRunArmed = false;
    }
    m_running = true;
    m_serialNumber = 1;
    m_logSaved = false;
    m_paused = false;
    setButtons(false, true, false, true);
    applyFieldStates();

    // The Farnsworth frame and its 250 ms pause are sent only for a real run.
    if (!warmUp) {
        send(farnsworthFrame(m_farnsworthPercent));
        m_seams.sleeper.sleepFor(250ms);
    }
    sendMessage("QRL?");

    m_model.sessionTimerRunning = true;
    m_over = false;
    m_model.keyCaptionsEnabled = true;
    m_model.remainingColour = TimeColour::White;
    m_model.sessionOverVisible = false;
    m_model.entryGroupEnabled = true;
    m_model.viewCurrentScoredLogEnabled = false;

    wipeEntryFields();
    applyFieldStates();
    // The logs are cleared only here, after every check that can abort the start, so a failed
    // start keeps the previous session's logs.
    m_logs.clear();
    m_sessionMinutes = minutes;
    m_remainingSeconds = minutes * 60;
    m_extensionUsed = false;
    // A warm-up keeps the player of the previous run and leaves the Player line out of the
    // heading.
    if (!warmUp)
        m_player = readConfigValue(m_paths.currentConfig, "USER_CALL");
    m_startTime = m_seams.clock.utcNow();

    std::vector<std::string> header;
    if (!warmUp)
        header.push_back("Player: " + m_player);
    header.push_back("Session of " + std::to_string(minutes) + " minute duration for " +
                     contestInfo(m_contest).canonicalName);
    header.push_back("Session started at: " + formatDateHourMinute(m_startTime) + " UTC");
    // The heading goes into all three logs. From here m_logExists makes closing or changing
    // contest ask about saving.
    writeToLogs(header, true);
    m_logExists = true;
    m_logSaved = false;

    focusField(0);
    m_qsoRows.clear();
    // The link is checked again before the open frame is sent.
    if (m_seams.sink.linkExists())
        send(sessionOpenFrame());
}

void SessionEngine::pause()
{
    // Without a running session there is nothing to pause: enabling Resume and Stop then would let
    // the operator restart the timer of a session that has ended.
    if (!m_running || m_paused)
        return;
    m_model.sessionTimerRunning = false;
    setButtons(false, false, true, true);
    m_model.remainingColour = TimeColour::Yellow;
    m_model.entryGroupEnabled = false;
    m_paused = true;
    // Pause and resume are noted only in the scored log.
    m_logs.scored.push_back(kBlank);
    m_logs.scored.push_back("Session paused at: " + nowText());
}

void SessionEngine::resume()
{
    if (!m_running || !m_paused)
        return;
    m_model.sessionTimerRunning = true;
    setButtons(false, true, false, true);
    m_model.remainingColour = TimeColour::White;
    m_paused = false;
    m_model.entryGroupEnabled = true;
    m_logs.scored.push_back("Session resumed at: " + nowText());
    m_logs.scored.push_back(kBlank);
}

void SessionEngine::stop()
{
    // Does nothing when no session runs. The stopped line goes into all three logs before
    // endSession writes its own.
    if (!m_running)
        return;
    m_model.sessionTimerRunning = false;
    setButtons(true, false, false, false);
    m_model.entryGroupEnabled = false;
    writeToLogs({"Session stopped at: " + nowText(), kBlank}, true);
    endSession();
}

void SessionEngine::tick()
{
    // Called once per second; a paused or ended session does not count down.
    if (!m_running || m_paused || !m_model.sessionTimerRunning)
        return;
    --m_remainingSeconds;
    m_model.remainingTime = remainingTimeText(m_remainingSeconds);
    // The extension is granted once, when 3 seconds or fewer remain and a call is typed: at 3
    // seconds the count becomes 33. logQso then ends the session as soon as that QSO is logged.
    if (m_remainingSeconds <= 3 && m_allowEndQso && !m_extensionUsed && !trim(m_model.fields[0].text).empty()) {
        m_remainingSeconds += kExtensionSeconds;
        m_extensionUsed = true;
    }
    if (m_remainingSeconds <= 0)
        endSession();
}

void SessionEngine::endSession()
{
    // Reached from stop, from the countdown reaching zero, and from logging a QSO after the
    // extension. The close frame goes out only when a link exists; without one the error is shown,
    // but the session ends anyway.
    const bool linked = m_seams.sink.linkExists();
    if (linked)
        send(sessionCloseFrame());
    // The timer rests before any box: a tick arriving while the box is open must not end it again.
    m_model.sessionTimerRunning = false;
    if (!linked)
        m_seams.prompter.error(kNotConnected);
    m_model.keyCaptionsEnabled = false;
    m_over = true;
    m_model.remainingColour = TimeColour::Red;
    setButtons(true, false, false, false);
    m_model.entryGroupEnabled = false;
    m_model.sessionOverVisible = true;
    m_endTime = m_seams.clock.utcNow();
    // The contest's log heading follows the stopped line in all three logs, so the scored lines
    // the analysis appends sit under it.
    writeToLogs({"Session stopped at: " + formatDateHourMinute(m_endTime) + " UTC", kBlank, logHeadingOf(m_contest)},
                true);

    AnalysisInputs inputs;
    inputs.contest = m_contest;
    inputs.durationMinutes = m_sessionMinutes;
    inputs.farnsworthPercent = m_farnsworthPercent;
    inputs.wpm = m_model.wpm;
    inputs.sidetonePitch = m_pitch;
    inputs.sidetoneLevel = m_level;
    inputs.tuMessage = m_slots.tu;
    inputs.atuMessage = m_slots.atu;
    inputs.atuTrigger = m_slots.atuTrigger;
    inputs.configFile = m_paths.currentConfig;
    inputs.poolFile = m_paths.poolFile(m_contest);
    // A fresh result keeps no figures from the previous session; the analysis then fills it.
    m_result = SessionResult{};
    m_result.player = m_player;
    m_result.start = m_startTime;
    m_result.end = m_endTime;
    analyseSession(inputs, callers(), m_seams.clock, m_logs, m_result);

    m_model.viewCurrentScoredLogEnabled = true;
    // m_running is cleared only after the analysis and before the competition callback, so the
    // callback sees the session ended.
    m_running = false;
    if (m_competition.signedIn && onCompetitionSessionEnded)
        onCompetitionSessionEnded();
    m_model.viewHistoryEnabled = true;
}

void SessionEngine::writeToLogs(const std::vector<std::string>& lines, bool allThree)
{
    // With allThree false only the scored log gets the lines.
    m_logs.scored.insert(m_logs.scored.end(), lines.begin(), lines.end());
    if (allThree) {
        m_logs.errors.insert(m_logs.errors.end(), lines.begin(), lines.end());
        m_logs.bonus.insert(m_logs.bonus.end(), lines.begin(), lines.end());
    }
}

bool SessionEngine::keyGuard()
{
    // True only during a running session that has not ended. Otherwise the box names which of the
    // two states blocks the key.
    if (m_running && !m_over)
        return true;
    m_seams.prompter.ask(PromptKind::Error,
                         m_over ? "Session has ended, you should start a new one" : "You must start the session first",
                         PromptButtons::Ok);
    return false;
}

// ---- Callers -----------------------------------------------------------------------------------------

TCaller* SessionEngine::currentCaller()
{
    return findCaller(callers(), m_currentCall);
}

void SessionEngine::bringInNextCaller()
{
    // No caller is brought in while the timer rests, with 4 seconds or less left, or when there
    // are no frames.
    if (!m_model.sessionTimerRunning || m_remainingSeconds <= 4 || m_callerFrames.empty())
        return;
    // Frames are replayed in a cycle: after the last one the index wraps to 0, so a caller can
    // come again.
    ++m_callerIndex;
    if (m_callerIndex >= static_cast<int>(m_callerFrames.size()))
        m_callerIndex = 0;
    const std::string frame = trim(m_callerFrames[static_cast<std::size_t>(m_callerIndex)]);
    send(frame);
    m_seams.sleeper.sleepFor(100ms);
    // The call request follows only with more than 5 seconds left, after a 100 ms pause behind the
    // frame.
    if (m_remainingSeconds > 5)
        send(requestFrame(Request::Call));
    const auto tokens = splitSkippingEmpty(frame, ',');
    // The call is the second comma-separated token of the frame, cut to 12 characters. A frame
    // without one leaves an empty call.
    m_currentCall = cutTo(tokens.size() > 1 ? tokens[1] : std::string(), 12);
    if (TCaller* caller = currentCaller())
        caller->markResponded(m_seams.clock.utcNow());
}

// ---- Keys ------------------------------------------------------------------------------------------

void SessionEngine::functionKey(int key)
{
    // After the session has ended the keys do nothing at all.
    if (m_over)
        return;
    switch (key) {
    case 1:
        sendMessage(m_slots.cq);
        focusLastField();
        bringInNextCaller();
        break;
    case 2: exchangeStep(); break;
    case 3:
        sendMessage(m_slots.tu);
        // F3 sends the TU message even outside a session but logs a QSO only during one.
        if (m_running) {
            logQso();
            bringInNextCaller();
        }
        break;
    case 4: sendMessage(m_slots.ownCall); break;
    case 5: sendMessage(m_model.fields[0].text); break;
    case 12: wipeAndFocusCall(); break;
    default:
        // The remaining keys map to the contest's request action, if it has one, and the action
        // counts as a fill.
        if (const auto action = keyboardRequest(m_contest, key, m_slots))
            requestAction(*action, true);
        break;
    }
}

void SessionEngine::requestAction(const RequestAction& action, bool countFill)
{
    // The request frame follows the message after 125 ms. The fill is counted only when asked for
    // and when the current call matches a caller. kNoField as the focus keeps the current field.
    sendMessage(action.message);
    if (action.frame) {
        m_seams.sleeper.sleepFor(125ms);
        send(requestFrame(*action.frame));
    }
    if (action.fill && countFill)
        if (TCaller* caller = currentCaller())
            caller->addFill(*action.fill);
    focusField(action.focus == kNoField ? m_model.focus : action.focus);
}

void SessionEngine::exchangeStep()
{
    const std::string text = keyboardExchangeText(m_contest, m_model.fields[0].text, m_model.fields[1].text, m_slots.ex);
    if (m_trackNameEntry) {
        // The bonus deadline is the moment the exchange has been sent: its Morse duration in
        // milliseconds, rounded down to whole seconds, so 2500 ms gives 2 seconds.
        const long long duration = morseTextDuration(text, m_model.wpm);
        m_bonusDeadline = m_seams.clock.now() + std::chrono::seconds(duration / 1000);
        m_model.bonusTimerRunning = true;
    }
    sendMessage(text);
    stepFocus();
    // The exchange-sent frame carries the call field's text.
    send(exchangeSentFrame(m_model.fields[0].text));
}

void SessionEngine::bonusTick()
{
    // Turning name tracking off stops the timer and clears the watched field. When the deadline
    // passes, the watched field's text at that moment becomes the bonus name that logQso hands
    // over.
    if (!m_trackNameEntry) {
        m_model.bonusTimerRunning = false;
        m_watchedField = kNoField;
        return;
    }
    if (m_seams.clock.now() >= m_bonusDeadline) {
        if (m_watchedField != kNoField)
            m_bonusName = m_model.fields[static_cast<std::size_t>(m_watchedField)].text;
        m_model.bonusTimerRunning = false;
    }
}

void SessionEngine::enterKey()
{
    if (!keyGuard())
        return;
    // The tests run in this order: an empty entry calls CQ, a complete one closes the QSO, and a
    // call alone sends the exchange. Any other state, such as a partial exchange, does nothing.
    const EntryTexts fields = fieldTexts();
    if (nothingEntered(m_contest, fields)) {
        sendMessage(m_slots.cq);
        bringInNextCaller();
    } else if (qsoComplete(m_contest, fields, m_lists)) {
        // The alternate message is due once the counter reaches the trigger. With a trigger of 3,
        // three TU closes raise it to 3, and the fourth close sends the ATU message and resets it.
        closeQso(m_atuCounter >= m_slots.atuTrigger);
    } else if (onlyCallEntered(m_contest, fields)) {
        exchangeStep();
    }
}

void SessionEngine::closeQso(bool alternate)
{
    if (alternate) {
        sendMessage(m_slots.atu);
        m_atuCounter = 0;
    } else {
        sendMessage(m_slots.tu);
        ++m_atuCounter;
    }
    // The QSO is logged after the message is sent and before the next caller comes in.
    logQso();
    bringInNextCaller();
}

void SessionEngine::spaceKey()
{
    stepFocus();
}

void SessionEngine::escapeKey()
{
    send(haltFrame());
}

void SessionEngine::captionClick(int key)
{
    // Only the F12 caption works while the captions are disabled.
    if (key != 12 && !m_model.keyCaptionsEnabled)
        return;
    switch (key) {
    case 1:
    case 4:
    case 5: functionKey(key); break;
    case 12:
        // The F12 caption stays usable after the end of a session, when the key itself rests.
        wipeAndFocusCall();
        break;
    case 2:
        // In WPX the EX slot is rewritten with the current serial number before the exchange is
        // sent.
        if (m_contest == ContestId::Wpx)
            m_slots.ex = "5NN " + std::to_string(m_serialNumber);
        sendMessage(captionExchangeText(m_contest, m_model.fields[1].text, m_slots.ex));
        focusLastField();
        break;
    case 3:
        functionKey(3);
        focusLastField();
        break;
    // The F6 caption counts a fill only during a session.
    case 6: requestAction(captionRequest(m_contest, 6, m_slots), m_running); break;
    default:
        if (key >= 7 && key <= 11)
            requestAction(captionRequest(m_contest, key, m_slots), true);
        break;
    }
}

void SessionEngine::logQsoClick()
{
    // A click logs only a complete QSO. It always closes with the alternate message, which resets
    // the ATU counter.
    if (!m_model.keyCaptionsEnabled || !qsoComplete(m_contest, fieldTexts(), m_lists))
        return;
    closeQso(true);
}

void SessionEngine::checkContest()
{
    // Needs the link; the contest frame goes first, then the check and show frames.
    if (!m_seams.sink.linkExists()) {
        m_seams.prompter.error(kNotConnected);
        return;
    }
    send(contestFrame(upperNameOf(m_contest)));
    send(checkContestMessageFrame());
    send(showContestFrame());
}

void SessionEngine::setWpm(int wpm)
{
    // The same clamp as the configured speed: 50 gives 40 and 10 gives 15.
    m_model.wpm = std::clamp(wpm, kMinWpm, kMaxWpm);
}

// ---- Entry fields ----------------------------------------------------------------------------------

EntryTexts SessionEngine::fieldTexts() const
{
    return {m_model.fields[0].text, m_model.fields[1].text, m_model.fields[2].text, m_model.fields[3].text};
}

void SessionEngine::setFieldText(int field, const std::string& text)
{
    // Indices outside the four fields are ignored.
    if (field >= 0 && field < kEntryFieldCount)
        m_model.fields[static_cast<std::size_t>(field)].text = text;
}

void SessionEngine::fieldFocused(int field)
{
    focusField(field);
}

bool SessionEngine::acceptsCharacter(int field, char character) const
{
    return tarvex::acceptsCharacter(m_contest, field, character);
}

void SessionEngine::focusField(int field)
{
    if (field < 0 || field >= kEntryFieldCount)
        return;
    m_model.focus = field;
}

void SessionEngine::stepFocus()
{
    const int from = m_model.focus;
    // Leaving the BWQP call field fills "599" before the focus moves. When no next field exists
    // the focus stays.
    if (stepFillsReport(m_contest, from))
        m_model.fields[1].text = "599";
    if (const auto next = nextEntryField(m_contest, from))
        focusField(*next);
}

void SessionEngine::wipeEntryFields()
{
    for (int i = 0; i < kEntryFieldCount; ++i) {
        // The sent field keeps its text when the contest fills it itself with a serial number,
        // with or without 5NN, so a wipe does not erase it.
        const bool keepsSent = i == 1 && contestInfo(m_contest).sentField != SentFieldMode::Entry;
        if (!keepsSent)
            m_model.fields[static_cast<std::size_t>(i)].text.clear();
    }
    // ARRL DX starts each QSO with 599 in both report fields.
    if (m_contest == ContestId::ArrlDx) {
        m_model.fields[1].text = "599";
        m_model.fields[2].text = "599";
    }
    const bool fourth = contestInfo(m_contest).fourthFieldUsed;
    m_model.fields[3].enabled = fourth;
    m_model.fields[3].visible = fourth;
}

void SessionEngine::wipeAndFocusCall()
{
    wipeEntryFields();
    if (m_model.fields[0].enabled)
        focusField(0);
}

void SessionEngine::applyFieldStates()
{
    const ContestInfo& info = contestInfo(m_contest);
    for (std::size_t i = 0; i < m_model.fields.size(); ++i)
        m_model.fields[i].label = info.fieldLabels[i];
    m_model.fields[0].enabled = true;
    m_model.fields[0].visible = true;
    // The sent field can't be typed in when it holds a plain serial number.
    m_model.fields[1].enabled = info.sentField != SentFieldMode::SerialNumber;
    m_model.fields[1].visible = true;
    m_model.fields[2].enabled = true;
    m_model.fields[2].visible = true;
    m_model.fields[3].enabled = info.fourthFieldUsed;
    m_model.fields[3].visible = info.fourthFieldUsed;
    showSerialNumber();
}

void SessionEngine::showSerialNumber()
{
    switch (contestInfo(m_contest).sentField) {
    case SentFieldMode::SerialNumber: m_model.fields[1].text = std::to_string(m_serialNumber); break;
    case SentFieldMode::FiveNineSerial: m_model.fields[1].text = "5NN " + std::to_string(m_serialNumber); break;
    case SentFieldMode::Entry: break;
    }
}

void SessionEngine::logQso()
{
    const CivilTime now = m_seams.clock.utcNow();
    const EntryTexts fields = fieldTexts();
    // The entries and the log row are built from the fields before they are wiped. The current
    // caller is logged only when its call is found in the list.
    const LogEntries entries = logEntriesFor(m_contest, fields, m_bonusName, m_lists.sections);
    if (TCaller* caller = currentCaller())
        caller->log(entries, now);
    m_qsoRows.push_back(qsoLogRow(m_contest, now, fields, m_slots.ownCall, m_slots.ex, entries));
    wipeEntryFields();
    // The serial number advances only where the contest sends one. The name contests then clear
    // the bonus name for the next QSO.
    if (contestInfo(m_contest).sentField != SentFieldMode::Entry) {
        ++m_serialNumber;
        showSerialNumber();
    }
    if (isNameContest(m_contest))
        m_bonusName.clear();
    focusField(0);
    // The QSO that used the extension ends the session once it is logged, and the remaining time
    // then shows 00:00.
    if (m_extensionUsed && m_running) {
        endSession();
        m_model.remainingTime = "00:00";
    }
}

// ---- Logs --------------------------------------------------------------------------------------------

void SessionEngine::openHistory(int version)
{
    std::string error;
    // A failure is reported. View History is then enabled only if a history exists.
    if (!m_history.OpenHistoryFile(m_paths, m_contest, version, &error))
        m_seams.prompter.error(error);
    m_model.viewHistoryEnabled = m_history.historyExists();
}

bool SessionEngine::saveSessionLog()
{
    // The history is reopened when none is open or the open one belongs to another contest.
    if (m_history.path().empty() || m_history.contest() != m_contest)
        openHistory(0);
    SessionResult record = m_result;
    record.contest = m_contest;
    m_history.BuildHistoryRecord(record);

    FileDialogRequest request;
    request.title = "Saving Session Log File";
    request.defaultExtension = "log";
    request.filter = "Log file(*.log)|*.log";
    request.folder = m_paths.scoredLogFolder(m_contest);
    // The proposed name is the configured call followed by the session's start time as
    // -YYYY-MM-DD-HHMM and ".log".
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "-%04d-%02d-%02d-%02d%02d", m_startTime.year, m_startTime.month,
                  m_startTime.day, m_startTime.hour, m_startTime.minute);
    request.proposedName = readConfigValue(m_paths.currentConfig, "USER_CALL") + stamp + ".log";
    const auto file = m_seams.prompter.saveFile(request);
    // A cancelled dialog returns false and leaves the log unsaved.
    if (!file)
        return false;
    std::string error;
    if (!writeLinesAtomically(*file, m_logs.scored, &error)) {
        m_seams.prompter.error(error);
        return false;
    }
    // Once written, the log counts as saved and no longer exists for askToSaveLog. A failed
    // history append is only reported, and the save still returns true.
    m_logSaved = true;
    m_logExists = false;
    if (!m_history.AppendHistoryRecord(*file, &error))
        m_seams.prompter.error(error);
    m_model.viewHistoryEnabled = m_history.historyExists();
    return true;
}

bool SessionEngine::closeQuery()
{
    const PromptAnswer answer = askToSaveLog();
    // Yes with the save dialog cancelled or the write failed: closing now would lose the log.
    return answer != PromptAnswer::Cancel && !(answer == PromptAnswer::Yes && !m_logSaved);
}

}  // namespace tarvex
