/*
 * Tests SessionEngine through SessionFixture, whose sink collects every frame sent, whose prompter
 * records boxes and replays scripted answers and chosen files, and whose clock, sleeper and random
 * source are controllable. A typical test builds a fixture, calls start, drives the engine with
 * functionKey, enterKey, captionClick and tick, and then checks the frames, the model, the logs
 * and the callers. takeFrames drains the collected frames, so each later expectation sees only
 * what the step just before it sent. Three parameterised suites hold the per-contest rules in
 * tables: what Enter sends for a given set of fields, what the request keys send, and what caption
 * clicks send.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SessionFixture.h"
#include "session/SessionCallers.h"

namespace tarvex {
namespace {

using namespace std::chrono_literals;
using testing::SessionFixture;
using Frames = std::vector<std::string>;
using Lines = std::vector<std::string>;

// The default configuration's operator signal: 550 Hz, 32 WPM, 20 % (level 51).
std::string message(const std::string& text)
{
    // Wraps operator text in the same frame the engine emits, so that tests can compare whole
    // frames. An empty text gives "<M,,550,32,51,>", which the request and caption tables expect
    // for keys that send no question.
    return "<M," + text + ",550,32,51,>";
}

// Builds the frame that pool line i should produce at the given sidetone, so tests need not
// hard-code each caller. This relies on the fixture's draws taking pool lines in order, so line i
// is the i-th caller of the session.
std::string callerFrameOf(ContestId contest, int i, int pitchBase = 550)
{
    return makeCaller(contest, SessionFixture::poolLine(contest, i))->deviceFrame(pitchBase);
}

// With the default five-minute length, the display reads "05:00" before start. Start then sends
// four frames, records one pause, fills all three logs with the same header and writes the chosen
// callers to a file.
TEST(SessionStart, SendsTheOpeningFramesWritesTheHeadersAndSetsTheControls)
{
    SessionFixture f;
    SessionEngine& engine = f.engine();
    EXPECT_EQ(engine.model().remainingTime, "05:00");
    engine.start();
    EXPECT_EQ(f.takeFrames(), (Frames{"<I,CWOPS CWT,>", "<G,100,>", message("QRL?"), "<O,>"}));
    // The sleeper records exactly one pause of 250 ms during start.
    EXPECT_EQ(f.sleeper.pauses, (std::vector<std::chrono::milliseconds>{250ms}));
    const MainWindowModel& m = engine.model();
    EXPECT_FALSE(m.startEnabled);
    EXPECT_TRUE(m.pauseEnabled);
    EXPECT_FALSE(m.resumeEnabled);
    EXPECT_TRUE(m.stopEnabled);
    EXPECT_TRUE(m.sessionTimerRunning);
    EXPECT_EQ(m.remainingColour, TimeColour::White);
    EXPECT_FALSE(m.sessionOverVisible);
    EXPECT_EQ(m.focus, 0);
    const Lines header{"Player: N0CALL", "Session of 5 minute duration for CWOps CWT",
                       "Session started at: 2024-05-01 1830 UTC"};
    EXPECT_EQ(engine.logs().scored, header);
    EXPECT_EQ(engine.logs().errors, header);
    EXPECT_EQ(engine.logs().bonus, header);

    // 5 minutes need 30 callers; the draws 0, 1, 2, ... take the pool in order, pitches absolute.
    const Lines chosen = readLinesOrEmpty(f.paths.sessionCallerFile(ContestId::Cwt));
    // Five minutes at six callers a minute gives 30. The one-minute tests below rely on the same
    // rate, where six CQs use up the callers.
    ASSERT_EQ(chosen.size(), 30u);
    // The first pool caller is written with pitch 530 against the 550 Hz base, so the file holds
    // absolute pitches, not offsets.
    EXPECT_EQ(chosen.front(), "<D,K0AA,BOB,100, , ,530,24,40,>");
    EXPECT_EQ(chosen.back(), callerFrameOf(ContestId::Cwt, 29));
    EXPECT_EQ(engine.sessionCallers().size(), 30u);
}

// For ArrlDx, the file of chosen callers sits in the pool folder under a fixed name and matches
// sessionCallerFrames line for line. The first F1 then sends that file's first frame second, after
// the CQ message.
TEST(SessionStart, TheArrlDxCallerFileListsTheFramesPlayed)
{
    SessionFixture f(ContestId::ArrlDx);
    SessionEngine& engine = f.engine();
    engine.start();
    const auto file = f.paths.callerPools / "DXCallerTest.csv";
    EXPECT_EQ(f.paths.sessionCallerFile(ContestId::ArrlDx), file);
    const Lines chosen = readLinesOrEmpty(file);
    EXPECT_EQ(chosen, engine.sessionCallerFrames());
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(chosen[0], "<D,K0AA,5NN,100, , ,530,24,40,>") << "offset -20 on the 550 Hz sidetone";
    f.takeFrames();
    engine.functionKey(1);
    EXPECT_EQ(f.takeFrames().at(1), chosen[0]);
}

// Each refusal leaves the engine idle and sends no frame. The pool is checked by its declared size
// and by how many callers it actually holds.
TEST(SessionStart, IsRefusedWithoutADeviceOrAPoolAndChangesNothing)
{
    SessionFixture f;
    f.sink.connected = false;
    f.engine().start();
    EXPECT_EQ(f.prompter.texts(), Lines{"Arduino is not connected -- use the Arduino menu"});
    EXPECT_TRUE(f.sink.frames.empty());
    EXPECT_TRUE(f.engine().model().startEnabled);
    EXPECT_FALSE(f.engine().running());

    f.sink.connected = true;
    // Judging by the call at 93, writePool takes the number of callers held and then the declared
    // size. Here 40 callers are held but only 29 are declared, which is under the 30 needed.
    f.writePool(ContestId::Cwt, 40, 29);  // 5 minutes need 30
    f.engine().start();
    EXPECT_EQ(f.prompter.texts().back(), kPoolTooSmall);
    EXPECT_EQ(f.prompter.boxes.back().kind, PromptKind::Error);
    EXPECT_TRUE(f.sink.frames.empty());
    EXPECT_FALSE(f.engine().running());

    f.writePool(ContestId::Cwt, 2, 100);  // declares enough but holds two callers
    f.engine().start();
    EXPECT_EQ(f.prompter.texts().back(), kPoolTooSmall);
    EXPECT_FALSE(f.engine().running());
}

// A missing Wpx pool gives two boxes in order: first the path that was not found, then the
// pool-too-small message.
TEST(SessionStart, WpxNamesItsMissingPool)
{
    SessionFixture f(ContestId::Wpx);
    std::filesystem::remove(f.paths.poolFile(ContestId::Wpx));
    f.engine().start();
    EXPECT_EQ(f.prompter.texts(),
              (Lines{"Can't find Pool_WPX=" + f.paths.poolFile(ContestId::Wpx).string(), kPoolTooSmall}));
}

// A pool of exactly the needed 30 still starts the session, but only 28 callers are chosen.
TEST(SessionStart, APoolOfExactlyTheNeededSizeGivesTwoFewerCallers)
{
    SessionFixture f(ContestId::Cwt, 30);
    f.engine().start();
    EXPECT_TRUE(f.engine().running());
    EXPECT_EQ(f.engine().sessionCallers().size(), 28u) << "the last two pool callers are never drawn";
}

// The sign-in check comes before the device check. With the sink disconnected, the only box shown
// is the sign-in question with OK and Cancel.
TEST(SessionStart, CompetitionModeWithoutSignInAsksForIt)
{
    SessionFixture f;
    f.engine().competition().competitionMode = true;
    f.sink.connected = false;
    f.engine().start();
    EXPECT_EQ(f.prompter.texts(), Lines{"Please use the Compete menu to sign-in"});
    EXPECT_EQ(f.prompter.boxes[0].buttons, PromptButtons::OkCancel);
}

// The armed warm-up replaces the configured length with its own two minutes (120 seconds). It
// drops the G frame, the start pause and the Player header line, and it disarms itself, so only
// the next start is a warm-up.
TEST(SessionStart, TheWarmUpSendsNoFarnsworthFrameAndWritesNoPlayer)
{
    SessionFixture f;
    f.engine().competition().warmUpArmed = true;
    f.engine().competition().warmUpMinutes = 2;
    f.engine().start();
    EXPECT_EQ(f.takeFrames(), (Frames{"<I,CWOPS CWT,>", message("QRL?"), "<O,>"}));
    EXPECT_TRUE(f.sleeper.pauses.empty());
    EXPECT_EQ(f.engine().logs().scored.front(), "Session of 2 minute duration for CWOps CWT");
    EXPECT_EQ(f.engine().remainingSeconds(), 120);
    EXPECT_FALSE(f.engine().competition().warmUpArmed);
}

// A one-minute session has six callers. Each F1 sends the CQ message, the next caller's frame and
// a C frame, with one 100 ms pause. The seventh F1 starts again from caller 0.
TEST(Callers, CqBringsInTheNextCallerAndTheSequenceWraps)
{
    SessionFixture f;
    f.setConfig("SES_DURATION_MINS", "1");
    SessionEngine& engine = f.engine();
    engine.start();
    f.takeFrames();
    f.sleeper.pauses.clear();
    engine.functionKey(1);
    EXPECT_EQ(f.takeFrames(), (Frames{message("CWT N0CALL N0CALL CWT"), "<D,K0AA,BOB,100, , ,530,24,40,>", "<C,>"}));
    EXPECT_EQ(f.sleeper.pauses, (std::vector<std::chrono::milliseconds>{100ms}));
    EXPECT_EQ(engine.currentCallerCall(), "K0AA");
    EXPECT_TRUE(engine.sessionCallers()[0].responded());
    // These five CQs bring in callers 1 to 5, which uses up the one-minute list.
    for (int i = 1; i < 6; ++i)
        engine.functionKey(1);
    f.takeFrames();
    engine.functionKey(1);
    EXPECT_EQ(f.takeFrames()[1], callerFrameOf(ContestId::Cwt, 0)) << "the seventh CQ of a 1-minute session wraps";
}

// After 55 of 60 ticks, 5 seconds remain. F1 still brings in a caller but sends no C frame. One
// tick later, at 4 seconds, F1 sends the CQ alone.
TEST(Callers, NoCallerInTheLastSecondsAndNoCallRequestAtFive)
{
    SessionFixture f;
    f.setConfig("SES_DURATION_MINS", "1");
    SessionEngine& engine = f.engine();
    engine.start();
    for (int i = 0; i < 55; ++i)
        engine.tick();
    ASSERT_EQ(engine.remainingSeconds(), 5);
    f.takeFrames();
    engine.functionKey(1);
    EXPECT_EQ(f.takeFrames(), (Frames{message("CWT N0CALL N0CALL CWT"), callerFrameOf(ContestId::Cwt, 0)}));
    engine.tick();
    engine.functionKey(1);
    EXPECT_EQ(f.takeFrames(), (Frames{message("CWT N0CALL N0CALL CWT")}));
}

// A CWT QSO in two Enters. With the call alone, Enter sends the exchange and an X frame holding
// the call as typed in lower case, and focus moves to field 1. With all three fields filled, Enter
// logs the QSO, sends the closing message, brings in the next caller and resets the fields.
TEST(Qso, AWholeCwtQsoFromCqToTu)
{
    SessionFixture f;
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);
    f.takeFrames();

    f.typeFields({"k0aa"});
    engine.enterKey();
    EXPECT_EQ(f.takeFrames(), (Frames{message("K0AA PAT 777"), "<X,k0aa,>"}));
    EXPECT_EQ(engine.model().focus, 1);

    f.typeFields({"k0aa", "Bob", "100"});
    engine.enterKey();
    EXPECT_EQ(f.takeFrames(), (Frames{message("TU N0CALL"), callerFrameOf(ContestId::Cwt, 1), "<C,>"}))
        << "a trigger of 0 closes every QSO with the ATU message";
    const TCaller& caller = engine.sessionCallers()[0];
    EXPECT_TRUE(caller.logged());
    EXPECT_TRUE(caller.fullyCorrect());
    ASSERT_EQ(engine.qsoLogRows().size(), 1u);
    // The row holds the date, the time, the player's call, name and number, then the caller's
    // call, name and number in upper case ("Bob" becomes "BOB").
    EXPECT_EQ(engine.qsoLogRows()[0], (Lines{"2024-05-01", "1830", "N0CALL", "PAT", "777", "K0AA", "BOB", "100"}));
    for (const auto& field : engine.model().fields)
        EXPECT_EQ(field.text, "");
    EXPECT_EQ(engine.model().focus, 0);
}

// With ArrlFd, "1A" without a section makes Enter do nothing. A complete QSO with the wrong call
// is still logged against the current caller, K0AA, and its call is marked incorrect.
TEST(Qso, EnterDoesNothingOnAnIncompleteQsoAndAWrongCallIsLoggedForTheCurrentCaller)
{
    SessionFixture f(ContestId::ArrlFd);
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);
    f.typeFields({"K0AA", "1A", ""});
    f.takeFrames();
    engine.enterKey();
    EXPECT_TRUE(f.takeFrames().empty()) << "a class without a section is neither a call only nor a complete QSO";
    f.typeFields({"K9ZZ", "1A", "la"});
    engine.enterKey();
    const TCaller& caller = engine.sessionCallers()[0];
    EXPECT_TRUE(caller.logged());
    EXPECT_FALSE(caller.callCorrect());
    EXPECT_EQ(caller.loggedCall(), "K9ZZ");
}

// With trigger 2, QSOs 0 and 1 close with TU and QSO 2 closes with the ATU text. The cycle of
// three then repeats, so QSO 5 uses ATU again.
TEST(Qso, TheAtuMessageClosesEveryThirdQsoWithTriggerTwo)
{
    SessionFixture f;
    f.setConfig("MSG_CWT_ATUTRIG", "2");
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);
    std::vector<std::string> closings;
    for (int qso = 0; qso < 6; ++qso) {
        f.takeFrames();
        f.typeFields({SessionFixture::callOf(qso), "BOB", "1"});
        engine.enterKey();
        closings.push_back(f.takeFrames().front());
    }
    EXPECT_EQ(closings, (Frames{message("TU"), message("TU"), message("TU N0CALL"), message("TU"), message("TU"),
                                message("TU N0CALL")}));
}

// Reading the slots stops at a bad trigger. The TU slot before it is filled, but REQCALL after it
// stays empty even though it is configured.
TEST(Qso, AnAtuTriggerThatIsNotANumberIsReportedAndKeepsTheLaterSlots)
{
    SessionFixture f;
    f.setConfig("MSG_CWT_ATUTRIG", "two");
    f.setConfig("MSG_CWT_REQCALL", "CALL?");
    SessionEngine& engine = f.engine();
    EXPECT_EQ(f.prompter.texts(), Lines{"'two' is not a valid integer value"});
    EXPECT_EQ(engine.messageSlots().tu, "TU");
    EXPECT_EQ(engine.messageSlots().reqCall, "") << "the slots after the trigger keep their earlier values";
    engine.activate();
    EXPECT_EQ(f.prompter.texts().size(), 1u) << "the same fault is not reported at every activation";
    // An empty trigger is invalid as well. Choosing a contest reports its own fault even though
    // the Cwt fault was already shown once.
    f.setConfig("MSG_NAQP_ATUTRIG", "");
    engine.selectContest(ContestId::Naqp);
    EXPECT_EQ(f.prompter.texts(), (Lines{"'two' is not a valid integer value", "'' is not a valid integer value"}))
        << "choosing a contest reports the fault of its slots";
}

// The four things Enter can do, as the EnterLogic table expects them for each set of fields.
enum class EnterOutcome { Nothing, Cq, Exchange, Close };

// One row of the Enter table: the contest, the texts typed into the entry fields from the first
// one on, and the expected outcome.
struct EnterCase {
    ContestId contest;
    std::vector<std::string> fields;  // ebQso1 .. ebQso4
    EnterOutcome outcome;
    // Names each case in the gtest output by the contest's short name and the bracketed fields, so
    // a failing row can be found in the table.
    friend void PrintTo(const EnterCase& c, std::ostream* os)
    {
        *os << contestInfo(c.contest).shortName;
        for (const auto& field : c.fields)
            *os << " [" << field << "]";
    }
};

class EnterLogic : public ::testing::TestWithParam<EnterCase> {};

// F1 first brings in caller 0. The fields are then typed and the frames drained, so only what
// Enter sends is checked.
TEST_P(EnterLogic, SendsWhatTheFieldsCallFor)
{
    const EnterCase& c = GetParam();
    SessionFixture f(c.contest);
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);
    f.typeFields(c.fields);
    f.takeFrames();
    engine.enterKey();
    const Frames frames = f.takeFrames();
    const MessageSlots& slots = engine.messageSlots();
    switch (c.outcome) {
    case EnterOutcome::Nothing:
        EXPECT_TRUE(frames.empty());
        EXPECT_FALSE(engine.sessionCallers()[0].logged());
        break;
    case EnterOutcome::Cq:
        // A CQ brings in caller 1, because caller 0 came with the first F1. The third frame is not
        // checked here.
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0], message(slots.cq));
        EXPECT_EQ(frames[1], callerFrameOf(c.contest, 1));
        break;
    case EnterOutcome::Exchange:
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1], "<X," + c.fields[0] + ",>");
        EXPECT_FALSE(engine.sessionCallers()[0].logged());
        break;
    case EnterOutcome::Close:
        ASSERT_EQ(frames.size(), 3u);
        // A trigger above zero means only some closings use ATU, and this is the first one, so it
        // must be TU. With a trigger of 0, every closing uses ATU.
        EXPECT_EQ(frames[0], message(slots.atuTrigger > 0 ? slots.tu : slots.atu));
        EXPECT_TRUE(engine.sessionCallers()[0].logged());
        EXPECT_TRUE(engine.sessionCallers()[0].callCorrect());
        break;
    }
}

// Whitespace alone counts as an empty call and gives a CQ. "B0B" with a digit, the short "K0",
// Naqp's "XX", ArrlFd's class without a letter and SS without a section all make Enter do nothing.
// Lower-case values such as "la" and "1a" are accepted.
INSTANTIATE_TEST_SUITE_P(
    Contests, EnterLogic,
    ::testing::Values(
        EnterCase{ContestId::Cwt, {"", " ", ""}, EnterOutcome::Cq},
        EnterCase{ContestId::Cwt, {"K0AA", "", ""}, EnterOutcome::Exchange},
        EnterCase{ContestId::Cwt, {"K0AA", "BOB", ""}, EnterOutcome::Nothing},
        EnterCase{ContestId::Cwt, {"K0AA", "BOB", "100"}, EnterOutcome::Close},
        EnterCase{ContestId::Cwt, {"K0AA", "BOB", "la"}, EnterOutcome::Close},  // a non-member's QTH
        EnterCase{ContestId::Cwt, {"K0AA", "B0B", "100"}, EnterOutcome::Nothing},
        EnterCase{ContestId::Cwt, {"K0", "BOB", "100"}, EnterOutcome::Nothing},
        EnterCase{ContestId::Naqp, {"K0AA", "BOB", "XX"}, EnterOutcome::Nothing},
        EnterCase{ContestId::Naqp, {"K0AA", "BOB", "la"}, EnterOutcome::Close},
        EnterCase{ContestId::ArrlDx, {"", "599", "599", ""}, EnterOutcome::Cq},
        EnterCase{ContestId::ArrlDx, {"K0AA", "599", "599", ""}, EnterOutcome::Exchange},
        EnterCase{ContestId::ArrlDx, {"K0AA", "599", "59", "KW"}, EnterOutcome::Nothing},
        EnterCase{ContestId::ArrlDx, {"K0AA", "599", "579", "100"}, EnterOutcome::Close},
        EnterCase{ContestId::Wpx, {"", "5NN 1", "", ""}, EnterOutcome::Cq},
        EnterCase{ContestId::Wpx, {"K0AA", "5NN 1", "", ""}, EnterOutcome::Exchange},
        EnterCase{ContestId::Wpx, {"K0AA", "5NN 1", "100", ""}, EnterOutcome::Close},
        EnterCase{ContestId::ArrlSs, {"K0AA", "1", "", ""}, EnterOutcome::Exchange},
        EnterCase{ContestId::ArrlSs, {"K0AA", "1", "100", "A 60"}, EnterOutcome::Nothing},
        EnterCase{ContestId::ArrlSs, {"K0AA", "1", "100", "A 60 LA"}, EnterOutcome::Close},
        EnterCase{ContestId::CwOpen, {"K0AA", "1", "100", ""}, EnterOutcome::Nothing},
        EnterCase{ContestId::CwOpen, {"K0AA", "1", "100", "BOB"}, EnterOutcome::Close},
        EnterCase{ContestId::Bwqp, {"K0AA", "", "", ""}, EnterOutcome::Exchange},
        EnterCase{ContestId::Bwqp, {"K0AA", "599", "BOB", ""}, EnterOutcome::Nothing},
        EnterCase{ContestId::Bwqp, {"K0AA", "599", "BOB", "100"}, EnterOutcome::Close},
        EnterCase{ContestId::ArrlFd, {"K0AA", "1", "LA"}, EnterOutcome::Nothing},
        EnterCase{ContestId::ArrlFd, {"K0AA", "1a", "la"}, EnterOutcome::Close}));

// One minute with the end-of-QSO extension allowed and a call typed. After 57 ticks the display
// reads 00:03, while the counter holds 33, so 30 seconds were added without being shown. After 29
// more ticks 4 remain, so no second 30 was added. Logging the QSO then ends the session: the
// closing message goes out, then the B frame, and no new caller.
TEST(Timer, TheEndOfQsoExtensionIsGivenOnceAndLoggingThenEndsTheSession)
{
    SessionFixture f;
    f.setConfig("SES_DURATION_MINS", "1");
    f.setConfig("SES_ALLOW_ENDQSO", "YES");
    SessionEngine& engine = f.engine();
    EXPECT_EQ(engine.model().remainingTime, "01:00");
    engine.start();
    engine.functionKey(1);
    f.typeFields({"K0AA"});
    for (int i = 0; i < 57; ++i)
        engine.tick();
    EXPECT_EQ(engine.model().remainingTime, "00:03");
    EXPECT_EQ(engine.remainingSeconds(), 33);
    for (int i = 0; i < 29; ++i)
        engine.tick();
    EXPECT_EQ(engine.remainingSeconds(), 4) << "no second extension";
    f.typeFields({"K0AA", "BOB", "100"});
    f.takeFrames();
    engine.enterKey();
    EXPECT_TRUE(engine.over());
    EXPECT_EQ(engine.model().remainingTime, "00:00");
    EXPECT_EQ(f.takeFrames(), (Frames{message("TU N0CALL"), "<B,>"}));
}

// A call field of spaces does not count as a QSO in progress, so no extension is given. Tick 60
// ends the session and sets the over state: a red 00:00, the session-over notice, captions
// disabled and Start enabled again.
TEST(Timer, WithoutACallTheSessionEndsAtZero)
{
    SessionFixture f;
    f.setConfig("SES_DURATION_MINS", "1");
    f.setConfig("SES_ALLOW_ENDQSO", "YES");
    SessionEngine& engine = f.engine();
    engine.start();
    f.typeFields({"   "});
    for (int i = 0; i < 60; ++i)
        engine.tick();
    EXPECT_TRUE(engine.over());
    EXPECT_EQ(engine.model().remainingTime, "00:00");
    EXPECT_EQ(engine.model().remainingColour, TimeColour::Red);
    EXPECT_TRUE(engine.model().sessionOverVisible);
    EXPECT_FALSE(engine.model().keyCaptionsEnabled);
    EXPECT_TRUE(engine.model().startEnabled);
    EXPECT_FALSE(engine.model().stopEnabled);
}

// An hour is shown as "60:00", not rolled into hours. A pool of 400 is used so the fixture can
// start a session this long.
TEST(Timer, AnHourShowsSixtyMinutesThenCountsDown)
{
    SessionFixture f(ContestId::Cwt, 400);
    f.setConfig("SES_DURATION_MINS", "60");
    SessionEngine& engine = f.engine();
    EXPECT_EQ(engine.model().remainingTime, "60:00");
    engine.start();
    engine.tick();
    EXPECT_EQ(engine.model().remainingTime, "59:59");
}

// Pause turns the time yellow, stops the timer, enables Resume and disables entry. The clock moves
// on two minutes before resume, so the resume and stop lines show a time two minutes after the
// pause line.
TEST(Lifecycle, PauseResumeAndStopWriteTheirLines)
{
    SessionFixture f;
    SessionEngine& engine = f.engine();
    engine.start();
    engine.pause();
    EXPECT_EQ(engine.model().remainingColour, TimeColour::Yellow);
    EXPECT_FALSE(engine.model().sessionTimerRunning);
    EXPECT_TRUE(engine.model().resumeEnabled);
    EXPECT_FALSE(engine.model().entryGroupEnabled);
    f.clock.advance(2min);
    engine.resume();
    EXPECT_EQ(engine.model().remainingColour, TimeColour::White);
    f.takeFrames();
    engine.stop();
    EXPECT_EQ(f.takeFrames(), Frames{"<B,>"});
    const Lines& log = engine.logs().scored;
    const Lines expected{" ",
                         "Session paused at: 2024-05-01 1830",
                         "Session resumed at: 2024-05-01 1832",
                         " ",
                         "Session stopped at: 2024-05-01 1832",
                         " ",
                         "Session stopped at: 2024-05-01 1832 UTC",
                         " ",
                         logHeadingOf(ContestId::Cwt)};
    // The slice starts after the three header lines and takes the next nine lines. Stop writes a
    // local stop line and a stop line marked UTC, and then the contest's log heading.
    EXPECT_EQ(Lines(log.begin() + 3, log.begin() + 12), expected);
    // In the errors log, index 3 is already the stop line, because the pause and resume lines were
    // written only to the scored log.
    EXPECT_EQ(engine.logs().errors[3], "Session stopped at: 2024-05-01 1832") << "the pause lines are in the scored log only";
}

// Enter before start and Enter after stop each give their own box. An F1 after stop sends nothing
// and adds no box, since only two texts are recorded.
TEST(Lifecycle, TheKeyGuardNamesWhatIsWrong)
{
    SessionFixture f;
    SessionEngine& engine = f.engine();
    engine.enterKey();
    engine.start();
    engine.stop();
    f.takeFrames();
    engine.enterKey();
    engine.functionKey(1);
    EXPECT_TRUE(f.sink.frames.empty()) << "function keys rest once the session is over";
    EXPECT_EQ(f.prompter.texts(),
              (Lines{"You must start the session first", "Session has ended, you should start a new one"}));
}

// The prompter's files are handed out in order, one per save dialog. The first dialog's request
// proposes a name built from the player's call and the session start. The log is written with CRLF
// line ends, and the history file gets one numbered record per save, which names the chosen path.
TEST(Lifecycle, SavingTheLogWritesItAndAddsOneHistoryRecordPerSave)
{
    SessionFixture f;
    SessionEngine& engine = f.engine();
    engine.start();
    engine.stop();
    const auto first = f.paths.scoredLogFolder(ContestId::Cwt) / "a.log";
    const auto second = f.paths.scoredLogFolder(ContestId::Cwt) / "b.log";
    f.prompter.files = {first, second};
    ASSERT_TRUE(engine.saveSessionLog());
    ASSERT_TRUE(engine.saveSessionLog());
    const auto& request = f.prompter.saveRequests.at(0);
    EXPECT_EQ(request.title, "Saving Session Log File");
    EXPECT_EQ(request.filter, "Log file(*.log)|*.log");
    EXPECT_EQ(request.defaultExtension, "log");
    EXPECT_EQ(request.proposedName, "N0CALL-2024-05-01-1830.log");
    EXPECT_EQ(request.folder, f.paths.scoredLogFolder(ContestId::Cwt));
    EXPECT_EQ(readLinesOrEmpty(first), engine.logs().scored);
    EXPECT_EQ(testing::readRaw(first).substr(0, 16), "Player: N0CALL\r\n");
    const Lines history = readLinesOrEmpty(f.paths.databases / "CWT_Scores_v0.txt");
    // Three lines: a first line, then the records numbered 1 and 2.
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[1].substr(0, 2), "1,");
    EXPECT_NE(history[1].find(first.string()), std::string::npos);
    EXPECT_EQ(history[2].substr(0, 2), "2,");
    EXPECT_NE(history[2].find(second.string()), std::string::npos);
    EXPECT_TRUE(engine.model().viewHistoryEnabled);
    EXPECT_TRUE(engine.closeQuery()) << "a saved log asks nothing";
}

// The save target is in a folder that does not exist, so the write fails. Only one error box is
// shown, it names the path, and the log stays unsaved. The history index stays at 1 and the
// history file is not created.
TEST(Lifecycle, AFailedWriteIsReportedAndNeitherSavesNorAddsARecord)
{
    SessionFixture f;
    SessionEngine& engine = f.engine();
    engine.start();
    engine.stop();
    f.prompter.files = {f.dir / "no-such-folder" / "x.log"};
    EXPECT_FALSE(engine.saveSessionLog());
    ASSERT_EQ(f.prompter.boxes.size(), 1u);
    EXPECT_EQ(f.prompter.boxes[0].kind, PromptKind::Error);
    EXPECT_NE(f.prompter.boxes[0].text.find("no-such-folder"), std::string::npos);
    EXPECT_FALSE(engine.logSaved());
    EXPECT_EQ(engine.history().nextIndex(), 1u);
    EXPECT_TRUE(readLinesOrEmpty(f.paths.databases / "CWT_Scores_v0.txt").empty());
}

// With no file queued, the save dialog counts as cancelled. On close, Cancel keeps the window
// open. No lets it close and marks the question as answered for this log, so a later closeQuery
// asks nothing.
TEST(Lifecycle, ACancelledSaveKeepsTheLogUnsavedAndCloseAsks)
{
    SessionFixture f;
    SessionEngine& engine = f.engine();
    engine.start();
    engine.stop();
    EXPECT_FALSE(engine.saveSessionLog());
    EXPECT_FALSE(engine.logSaved());
    f.prompter.answers = {PromptAnswer::Cancel};
    EXPECT_FALSE(engine.closeQuery());
    EXPECT_EQ(f.prompter.texts(), Lines{"Do you want to save the current log?"});
    f.prompter.answers = {PromptAnswer::No};
    EXPECT_TRUE(engine.closeQuery());
    EXPECT_TRUE(engine.closeQuery());
    EXPECT_EQ(f.prompter.texts().size(), 2u) << "after No the question is not asked again for this log";
}

// After Yes, closing is allowed only once the save has actually written the file. A cancelled
// dialog or a failed write both keep the window open.
TEST(Lifecycle, AYesWhoseSaveDidNotHappenKeepsTheWindowOpen)
{
    SessionFixture f;
    SessionEngine& engine = f.engine();
    engine.start();
    engine.stop();
    f.prompter.answers = {PromptAnswer::Yes};
    EXPECT_FALSE(engine.closeQuery()) << "the save dialog was cancelled: closing would lose the log";
    f.prompter.answers = {PromptAnswer::Yes};
    f.prompter.files = {f.dir / "no-such-folder" / "x.log"};
    EXPECT_FALSE(engine.closeQuery()) << "the write failed";
    f.prompter.answers = {PromptAnswer::Yes};
    f.prompter.files = {f.paths.scoredLogFolder(ContestId::Cwt) / "a.log"};
    EXPECT_TRUE(engine.closeQuery());
    EXPECT_TRUE(engine.logSaved());
}

// A prompter that lets the session timer tick while a box is open, as the window's timer does.
class TickingPrompter : public testing::ScriptedPrompter {
public:
    // Runs whileOpen before handing back the scripted answer, so the test can re-enter the engine
    // while a box is showing.
    PromptAnswer ask(PromptKind kind, const std::string& text, PromptButtons buttons) override
    {
        if (whileOpen)
            whileOpen();
        return ScriptedPrompter::ask(kind, text, buttons);
    }
    // Empty by default. In that case ask behaves exactly like ScriptedPrompter.
    std::function<void()> whileOpen;
};

// The 60th tick ends a one-minute session while the device is disconnected. The box that says so
// ticks the engine again while it is open, and the end still runs only once: one heading and one
// summary.
TEST(Lifecycle, AnEndWithoutTheDeviceSaysSoAndStillEndsOnce)
{
    SessionFixture f;
    f.setConfig("SES_DURATION_MINS", "1");
    TickingPrompter prompter;
    // Built directly rather than through f.engine(), so that the ticking prompter can be injected
    // into the seams.
    SessionEngine engine(SessionSeams{f.sink, prompter, f.clock, f.sleeper, f.random}, f.paths, ContestId::Cwt);
    engine.activate();
    engine.start();
    for (int i = 0; i < 59; ++i)
        engine.tick();
    f.takeFrames();
    f.sink.connected = false;
    prompter.whileOpen = [&] { engine.tick(); };
    engine.tick();
    EXPECT_TRUE(f.sink.frames.empty()) << "no <B,> without a link";
    EXPECT_EQ(prompter.texts(), Lines{"Arduino is not connected -- use the Arduino menu"});
    EXPECT_TRUE(engine.over());
    const Lines& log = engine.logs().scored;
    EXPECT_EQ(std::count(log.begin(), log.end(), logHeadingOf(ContestId::Cwt)), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Summary analysis of QSOs:"), 1) << "analysed once";
}

// changeContest runs the end-of-session analysis first and then asks about saving. Cancelling the
// question still switches to Naqp and leaves the log unsaved.
TEST(Lifecycle, NewContestEndsTheSessionBeforeAskingToSaveItsLog)
{
    SessionFixture f;
    f.writePool(ContestId::Naqp, 40, 40);
    SessionEngine& engine = f.engine();
    engine.start();
    f.prompter.answers = {PromptAnswer::Cancel};
    engine.changeContest(ContestId::Naqp);
    EXPECT_EQ(f.prompter.texts(), Lines{"Do you want to save the current log?"});
    // The question came for the analysed log: the summary was written before it was asked.
    const Lines& log = engine.logs().scored;
    EXPECT_NE(std::find(log.begin(), log.end(), "Summary analysis of QSOs:"), log.end());
    EXPECT_EQ(engine.contest(), ContestId::Naqp) << "Cancel only skips the question";
    EXPECT_FALSE(engine.logSaved());
}

// Choosing Naqp during a running Cwt session sends B and ends that session. Its result keeps Cwt
// and the one correct QSO. The scored line after the Cwt heading begins with the start time and
// K0AA.
TEST(Lifecycle, ChoosingAnotherContestEndsTheRunningSessionInItsOwnContest)
{
    SessionFixture f;
    f.writePool(ContestId::Naqp, 40, 40);
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);
    f.typeFields({"K0AA", "BOB", "100"});
    engine.enterKey();
    f.takeFrames();
    engine.selectContest(ContestId::Naqp);
    EXPECT_EQ(f.takeFrames(), Frames{"<B,>"});
    EXPECT_TRUE(engine.over());
    EXPECT_FALSE(engine.running());
    EXPECT_EQ(engine.contest(), ContestId::Naqp);
    EXPECT_EQ(engine.result().contest, ContestId::Cwt);
    EXPECT_EQ(engine.result().totalQs, 1);
    EXPECT_EQ(engine.result().correctQs, 1);
    const Lines& log = engine.logs().scored;
    const auto heading = std::find(log.begin(), log.end(), logHeadingOf(ContestId::Cwt));
    ASSERT_NE(heading, log.end());
    EXPECT_EQ(heading[1].substr(0, 21), "2024-05-01 1830 K0AA ");
}

// F3 with all fields filled logs K0AA, which is still the current caller from the first session,
// before the new session's first CQ. It is logged but not marked as responded. The final logs
// contain no empty line, and the scored log shows only " " under the heading.
TEST(Lifecycle, ACallerLoggedBeforeTheFirstCqOfASessionAddsNoEmptyLine)
{
    SessionFixture f;
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);  // K0AA is the current caller ...
    engine.stop();
    engine.start();         // ... and stays so until the new session brings in its first caller
    f.typeFields({"K0AA", "BOB", "100"});
    engine.functionKey(3);
    const auto& callers = engine.sessionCallers();
    const auto k0aa =
        std::find_if(callers.begin(), callers.end(), [](const auto& caller) { return caller->call() == "K0AA"; });
    ASSERT_NE(k0aa, callers.end());
    EXPECT_TRUE((*k0aa)->logged());
    EXPECT_FALSE((*k0aa)->responded());
    engine.stop();
    EXPECT_EQ(engine.result().totalQs, 1);
    for (const Lines* log : {&engine.logs().scored, &engine.logs().errors, &engine.logs().bonus})
        EXPECT_EQ(std::count(log->begin(), log->end(), ""), 0);
    const Lines& log = engine.logs().scored;
    const auto heading = std::find(log.begin(), log.end(), logHeadingOf(ContestId::Cwt));
    ASSERT_NE(heading, log.end());
    EXPECT_EQ(heading[1], " ") << "a caller never started has no scored line";
}

// A settings change updates the idle display at once (10:00), and the G frame at start carries 80.
// Once the countdown has ticked, a new length of 1 minute leaves 599 seconds and 09:59 as they
// were.
TEST(Lifecycle, SessionSettingsShowTheNewLengthButLeaveARunningCountdown)
{
    SessionFixture f(ContestId::Cwt, 80);
    SessionEngine& engine = f.engine();
    f.setConfig("SES_DURATION_MINS", "10");
    engine.sessionSettingsChanged(false, false, 80);
    EXPECT_EQ(engine.model().remainingTime, "10:00");
    engine.start();
    EXPECT_EQ(f.takeFrames()[1], "<G,80,>");
    engine.tick();
    f.setConfig("SES_DURATION_MINS", "1");
    engine.sessionSettingsChanged(false, false, 80);
    EXPECT_EQ(engine.remainingSeconds(), 599);
    EXPECT_EQ(engine.model().remainingTime, "09:59");
}

// One row of the request-key table: the contest, the function key, the frames expected after the
// caller is in, and the field that should then have focus.
struct RequestCase {
    ContestId contest;
    int key;
    Frames frames;  // after the caller is in
    int focus;      // kNoField: the last focused field (ebQso3 here)
    friend void PrintTo(const RequestCase& c, std::ostream* os)
    {
        *os << contestInfo(c.contest).shortName << " F" << c.key;
    }
};

class RequestKeys : public ::testing::TestWithParam<RequestCase> {};

// Field 2 is focused first. A key that sends both a question and a request frame pauses once for
// 125 ms and adds one fill to caller 0. A key that sends one frame or none adds no pause and no
// fill. Focus moves to the row's field, or stays on field 2 for kNoField.
TEST_P(RequestKeys, SendTheQuestionThenTheRequestAndChargeTheCaller)
{
    const RequestCase& c = GetParam();
    SessionFixture f(c.contest);
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);
    f.takeFrames();
    f.sleeper.pauses.clear();
    engine.fieldFocused(2);
    const int fillsBefore = engine.sessionCallers()[0].totalFills();
    engine.functionKey(c.key);
    EXPECT_EQ(f.takeFrames(), c.frames);
    const bool requested = c.frames.size() == 2;
    EXPECT_EQ(f.sleeper.pauses.size(), requested ? 1u : 0u);
    if (requested) {
        EXPECT_EQ(f.sleeper.pauses[0], 125ms);
    }
    EXPECT_EQ(engine.sessionCallers()[0].totalFills() - fillsBefore, c.frames.size() == 2 ? 1 : 0);
    EXPECT_EQ(engine.model().focus, c.focus == kNoField ? 2 : c.focus);
}

// Cwt F10 and F11 send nothing. ArrlDx and Wpx F8 send only an empty message, so they count as no
// request. Wpx F9 sends an empty message followed by the A frame, which counts as a request and is
// charged.
INSTANTIATE_TEST_SUITE_P(
    Contests, RequestKeys,
    ::testing::Values(
        RequestCase{ContestId::Cwt, 6, {message("AGN"), "<A,>"}, kNoField},
        RequestCase{ContestId::Cwt, 7, {message("CL?"), "<C,>"}, 0},
        RequestCase{ContestId::Cwt, 8, {message("NA?"), "<N,>"}, 1},
        RequestCase{ContestId::Cwt, 9, {message("NR?"), "<F,>"}, 2},
        RequestCase{ContestId::Cwt, 10, {}, kNoField},
        RequestCase{ContestId::Cwt, 11, {}, kNoField},
        RequestCase{ContestId::CwOpen, 8, {message("NA?"), "<N,>"}, 3},
        RequestCase{ContestId::CwOpen, 9, {message("NR?"), "<R,>"}, 2},
        RequestCase{ContestId::Naqp, 8, {message("NAME?"), "<N,>"}, 1},
        RequestCase{ContestId::Naqp, 9, {message("ST?"), "<Q,>"}, 2},
        RequestCase{ContestId::Bwqp, 8, {message("NAME?"), "<N,>"}, 2},
        RequestCase{ContestId::Bwqp, 9, {message("NR?"), "<R,>"}, 3},
        RequestCase{ContestId::ArrlFd, 8, {message("CLASS?"), "<L,>"}, 1},
        RequestCase{ContestId::ArrlFd, 9, {message("SEC?"), "<Q,>"}, 2},
        RequestCase{ContestId::ArrlSs, 8, {message("NR?"), "<R,>"}, 2},
        RequestCase{ContestId::ArrlSs, 9, {message("SEC?"), "<Q,>"}, 2},
        RequestCase{ContestId::ArrlSs, 10, {message("PREC?"), "<P,>"}, 3},
        RequestCase{ContestId::ArrlSs, 11, {message("CK?"), "<K,>"}, 3},
        RequestCase{ContestId::ArrlDx, 8, {"<M,,550,32,51,>"}, kNoField},
        RequestCase{ContestId::ArrlDx, 9, {message("NR?"), "<W,>"}, 3},
        RequestCase{ContestId::Wpx, 8, {"<M,,550,32,51,>"}, kNoField},
        RequestCase{ContestId::Wpx, 9, {"<M,,550,32,51,>", "<A,>"}, 2}));

// One row of the caption table: the contest, the caption key, the frames expected, and the
// counters caller 0 should hold afterwards.
struct CaptionCase {
    ContestId contest;
    int key;
    Frames frames;
    int fillsAdded;   // to the current caller, all counters
    int againsAdded;  // of which agains
    friend void PrintTo(const CaptionCase& c, std::ostream* os)
    {
        *os << contestInfo(c.contest).shortName << " caption F" << c.key;
    }
};

class CaptionClicks : public ::testing::TestWithParam<CaptionCase> {};

// F1 has just brought in caller 0, so its counters start at zero and are compared as totals.
// Whatever the click sends, focus stays on field 2.
TEST_P(CaptionClicks, SendTheirRequestChargeTheirCounterAndKeepTheFocus)
{
    const CaptionCase& c = GetParam();
    SessionFixture f(c.contest);
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);
    engine.fieldFocused(2);
    f.takeFrames();
    const TCaller& caller = engine.sessionCallers()[0];
    engine.captionClick(c.key);
    EXPECT_EQ(f.takeFrames(), c.frames);
    EXPECT_EQ(caller.totalFills(), c.fillsAdded);
    EXPECT_EQ(caller.agains(), c.againsAdded);
    EXPECT_EQ(engine.model().focus, 2);
}

// Captions follow their own table, not the key table. In Cwt, caption 8 pairs NA? with the A frame
// and counts as an again, and caption 9 uses the N frame. ArrlDx 9 charges nothing. Caption 11
// sends the same frames in Cwt and Wpx but charges a fill only in Wpx.
INSTANTIATE_TEST_SUITE_P(
    Contests, CaptionClicks,
    ::testing::Values(CaptionCase{ContestId::Cwt, 6, {message("AGN"), "<A,>"}, 1, 1},
                      CaptionCase{ContestId::Cwt, 7, {message("CL?")}, 0, 0},
                      CaptionCase{ContestId::Cwt, 8, {message("NA?"), "<A,>"}, 1, 1},
                      CaptionCase{ContestId::Cwt, 9, {message("NR?"), "<N,>"}, 1, 0},
                      CaptionCase{ContestId::ArrlDx, 9, {message("NR?"), "<N,>"}, 0, 0},
                      CaptionCase{ContestId::ArrlSs, 10, {message("PREC?"), "<C,>"}, 1, 0},
                      CaptionCase{ContestId::Cwt, 11, {"<M,,550,32,51,>", "<R,>"}, 0, 0},
                      CaptionCase{ContestId::Wpx, 11, {"<M,,550,32,51,>", "<R,>"}, 1, 0}));

// Captions 10 and 11 send an empty message with the C and R frames and leave one call fill on
// caller 0. Caption 7 sends CL? with no request frame.
TEST(Captions, ClicksFollowTheirOwnTable)
{
    SessionFixture f;
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);
    f.takeFrames();
    engine.captionClick(10);
    engine.captionClick(11);
    EXPECT_EQ(f.takeFrames(), (Frames{"<M,,550,32,51,>", "<C,>", "<M,,550,32,51,>", "<R,>"}));
    EXPECT_EQ(engine.sessionCallers()[0].callFills(), 1);
    engine.captionClick(7);
    EXPECT_EQ(f.takeFrames(), (Frames{message("CL?")}));
    f.typeFields({"k0aa"});
    engine.captionClick(2);
    // With a call typed, caption 2 sends only the exchange text: no call in front of it and no X
    // frame.
    EXPECT_EQ(f.takeFrames(), (Frames{message("PAT 777")})) << "the caption exchange is the EX message alone";
}

// Without any CQ, Wpx caption 2 sends the serial exchange "5NN 1" and writes it into field 1.
TEST(Captions, WpxCaptionExchangeIsTheSerialNumber)
{
    SessionFixture f(ContestId::Wpx);
    SessionEngine& engine = f.engine();
    engine.start();
    f.takeFrames();
    engine.captionClick(2);
    EXPECT_EQ(f.takeFrames(), (Frames{message("5NN 1")}));
    EXPECT_EQ(engine.model().fields[1].text, "5NN 1");
}

// F1 prefills ArrlDx field 1 with "599". On Enter, that default report is sent as "5NN" joined
// straight onto the exchange text. A typed "579" sent with F2 appears as typed and is followed by
// a space.
TEST(Exchange, ArrlDxKeyboardExchangeGluesTheReportToTheMessage)
{
    SessionFixture f(ContestId::ArrlDx);
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);
    EXPECT_EQ(engine.model().fields[1].text, "599");
    f.typeFields({"k0aa", "599", "599", ""});
    f.takeFrames();
    engine.enterKey();
    EXPECT_EQ(f.takeFrames(), (Frames{message("K0AA 5NNLA"), "<X,k0aa,>"}));
    f.typeFields({"k0aa", "579", "599", ""});
    engine.functionKey(2);
    EXPECT_EQ(f.takeFrames(), (Frames{message("K0AA 579 LA"), "<X,k0aa,>"}));
}

// F2 starts the bonus timer when the exchange goes out. At 3999 ms the timer is still running. At
// 4000 ms it stops and takes the name in the field at that moment, "BOB" rather than the "BO"
// typed earlier. The bonus name therefore belongs to caller 0, and the next caller starts without
// it.
TEST(NameBonus, TheNameTypedBeforeTheExchangeEndsIsCaptured)
{
    SessionFixture f;
    f.setConfig("SIG_SENDING_SPEED", "25");
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);
    f.typeFields({"K0AA", "BO"});
    engine.functionKey(2);
    EXPECT_TRUE(engine.model().bonusTimerRunning);
    // "K0AA PAT 777" at 25 WPM is estimated at 112 units of 41 ms: 4592 ms, of which the whole
    // seconds count.
    f.clock.advance(3999ms);
    engine.bonusTick();
    EXPECT_TRUE(engine.model().bonusTimerRunning);
    f.typeFields({"K0AA", "BOB"});
    f.clock.advance(1ms);
    engine.bonusTick();
    EXPECT_FALSE(engine.model().bonusTimerRunning);
    f.typeFields({"K0AA", "BOB", "100"});
    engine.enterKey();
    EXPECT_TRUE(engine.sessionCallers()[0].hasBonusName());
    EXPECT_NE(engine.logs().scored.size(), 0u);

    engine.functionKey(1);  // the next caller: the captured name was emptied with the log
    f.typeFields({"K1AA", "ANN", "101"});
    engine.enterKey();
    EXPECT_FALSE(engine.sessionCallers()[1].hasBonusName());
}

// In Bwqp, the call field accepts '/' but not '-', the name field takes no digits and the number
// field takes no letters. Space in the call field fills "599" into field 1 and moves focus to
// field 2, past the prefilled field.
TEST(EntryFields, FiltersAndFocusStepsFollowTheContest)
{
    SessionFixture f(ContestId::Bwqp);
    SessionEngine& engine = f.engine();
    EXPECT_TRUE(engine.acceptsCharacter(0, '/'));
    EXPECT_FALSE(engine.acceptsCharacter(0, '-'));
    EXPECT_FALSE(engine.acceptsCharacter(2, '7')) << "BWQP names take letters only";
    EXPECT_FALSE(engine.acceptsCharacter(3, 'A')) << "BWQP numbers take digits only";
    engine.start();
    engine.fieldFocused(0);
    engine.spaceKey();
    EXPECT_EQ(engine.model().fields[1].text, "599");
    EXPECT_EQ(engine.model().focus, 2);
}

// The CwOpen serial field starts at "1", is disabled and goes up by one after every logged QSO,
// wrong or not. Wpx keeps its "5NN " prefix and counts up behind it.
TEST(EntryFields, SerialNumbersAdvanceWithEveryLoggedQso)
{
    SessionFixture f(ContestId::CwOpen);
    SessionEngine& engine = f.engine();
    engine.start();
    EXPECT_EQ(engine.model().fields[1].text, "1");
    EXPECT_FALSE(engine.model().fields[1].enabled);
    engine.functionKey(1);
    f.typeFields({"K0AA", "1", "999", "WRONG"});
    engine.enterKey();
    EXPECT_EQ(engine.model().fields[1].text, "2") << "a wrong QSO advances the number too";

    SessionFixture w(ContestId::Wpx);
    w.engine().start();
    w.engine().functionKey(1);
    w.typeFields({"K0AA", "5NN 1", "100"});
    w.engine().enterKey();
    EXPECT_EQ(w.engine().model().fields[1].text, "5NN 2");
}

// The call K0AA inside the combined SS field takes the place of K9XX in the call field, so the QSO
// is fully correct. The row lists the player's six fields and then the caller's call and five
// fields, with "la" in upper case.
TEST(EntryFields, ASweepstakesCallInTheCombinedFieldOverridesTheCallField)
{
    SessionFixture f(ContestId::ArrlSs);
    SessionEngine& engine = f.engine();
    engine.start();
    engine.functionKey(1);
    f.typeFields({"K9XX", "1", "100", "A K0AA 60 la"});
    engine.enterKey();
    const TCaller& caller = engine.sessionCallers()[0];
    ASSERT_TRUE(caller.logged());
    EXPECT_EQ(caller.loggedCall(), "K0AA");
    EXPECT_TRUE(caller.fullyCorrect());
    EXPECT_EQ(engine.qsoLogRows()[0], (Lines{"2024-05-01", "1830", "N0CALL", "1", "A", "57", "LA", "K0AA", "100", "A",
                                             "60", "LA"}));
}

}  // namespace
}  // namespace tarvex
