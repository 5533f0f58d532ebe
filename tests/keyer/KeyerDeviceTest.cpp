/*
 * Drives a KeyerDevice through DeviceRun by sending frame strings and rendering sound, then checks
 * the transmissions it reports. A transmission's voice is the operator's sidetone or the simulated
 * caller, and it carries text, signal settings and start and end sample positions. The tests cover
 * the caller's replies to the program's requests in each contest, the timing of messages and
 * replies in samples, halts, session ends, caller replacement and cut frames, and which setting
 * frames the device acts on and what they change.
 */
#include <gtest/gtest.h>

#include "device/Frames.h"
#include "keyer/DeviceRun.h"

namespace tarvex {
namespace {

using testing::DeviceRun;

// The caller every reply test uses: its own pitch, speed and level, so a reply cannot pass with
// the sidetone's signal.
constexpr int kCallerPitch = 650;
// The caller's speed and level also differ from the sidetone messages, so a reply keyed with the
// sidetone's signal fails the checks.
constexpr int kCallerWpm = 28;
constexpr int kCallerLevel = 90;

// Builds a D frame for call with the shared caller pitch, speed and level.
std::string callerOf(const std::string& call, const CallerExchange& exchange)
{
    return callerFrame(call, exchange, kCallerPitch, kCallerWpm, kCallerLevel);
}

struct ReplyCase {
    ContestId contest;
    // The four exchange positions. " " marks an unused position, and it is left out of the
    // replies.
    CallerExchange exchange;                                 // the D frame's positions
    std::string exchangeText;                                // what it sends to its own call
    std::vector<std::pair<Request, std::string>> requests;   // the program's request frames, and replies
    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << contestInfo(c.contest).fileTag; }
};

class CallerReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(CallerReplies, FollowTheContestsExchangeAndTheRequests)
{
    const auto& c = GetParam();
    DeviceRun run;
    // The frames send the contest, a Farnsworth setting of 80, and the caller. A Call request gets
    // the call. An exchange sent to "k1xyz" matches the call in any case and gets the exchange. An
    // exchange sent to the partial "K1XY" gets the call again.
    std::string frames = contestFrame(contestInfo(c.contest).upperName) + farnsworthFrame(80) +
                         callerOf("K1XYZ", c.exchange) + requestFrame(Request::Call) + exchangeSentFrame("k1xyz") +
                         exchangeSentFrame("K1XY");
    std::vector<std::string> expected{"K1XYZ", c.exchangeText, "K1XYZ"};
    for (const auto& [request, reply] : c.requests) {
        frames += requestFrame(request);
        expected.push_back(reply);
    }
    // Again repeats the most recent reply, so its expected text is the last one already in the
    // list.
    frames += requestFrame(Request::Again);
    expected.push_back(expected.back());
    run.send(frames);
    run.renderToEnd();

    EXPECT_EQ(run.texts(Voice::Caller), expected);
    EXPECT_TRUE(run.texts(Voice::Sidetone).empty());
    // Every reply, not only the first, keeps the caller's signal and the Farnsworth setting.
    for (const Transmission& t : run.transmissions) {
        EXPECT_EQ(t.pitchHz, kCallerPitch) << t.text;
        EXPECT_EQ(t.wpm, kCallerWpm) << t.text;
        EXPECT_EQ(t.level, kCallerLevel) << t.text;
        EXPECT_EQ(t.farnsworthPercent, 80) << t.text;
    }
    // One reply after another, never overlapping.
    for (std::size_t i = 1; i < run.transmissions.size(); ++i)
        EXPECT_GE(run.transmissions[i].startPosition, run.transmissions[i - 1].endPosition + run.samples(0.3));
}

// The expected texts order the exchange by contest, not by frame position. CW Open sends "42 BOB",
// and ARRL SS puts the call in the middle. WPX gives no element requests.
INSTANTIATE_TEST_SUITE_P(
    Contests, CallerReplies,
    ::testing::Values(
        ReplyCase{ContestId::Cwt, {"BOB", "123", " ", " "}, "BOB 123",
                  {{Request::Name, "BOB"}, {Request::MemberNumber, "123"}}},
        ReplyCase{ContestId::ArrlDx, {"5NN", "KW", " ", " "}, "5NN KW", {{Request::Power, "KW"}}},
        ReplyCase{ContestId::CwOpen, {"BOB", "42", " ", " "}, "42 BOB",
                  {{Request::Name, "BOB"}, {Request::Number, "42"}}},
        ReplyCase{ContestId::Naqp, {"BOB", "LA", " ", " "}, "BOB LA",
                  {{Request::Name, "BOB"}, {Request::Location, "LA"}}},
        ReplyCase{ContestId::ArrlFd, {"3A", "STX", " ", " "}, "3A STX",
                  {{Request::Class, "3A"}, {Request::Location, "STX"}}},
        ReplyCase{ContestId::ArrlSs, {"123", "A", "57", "LA"}, "123 A K1XYZ 57 LA",
                  {{Request::Number, "123"}, {Request::Location, "LA"}, {Request::Precedence, "A"},
                   {Request::Check, "57"}}},
        ReplyCase{ContestId::Bwqp, {"5NN", "BOB", "1234", " "}, "5NN BOB 1234",
                  {{Request::Name, "BOB"}, {Request::Number, "1234"}}},
        ReplyCase{ContestId::Wpx, {"5NN", "123", " ", " "}, "5NN 123", {}}));

// CWT has no power element, so a Power request gets the whole exchange "BOB 123", and Again
// repeats it.
TEST(CallerReplies, SendTheWholeExchangeForAnElementTheContestHasNot)
{
    DeviceRun run;
    run.send(contestFrame("CWOPS CWT") + callerOf("K1XYZ", {"BOB", "123", " ", " "}) + requestFrame(Request::Power) +
             requestFrame(Request::Again));
    run.renderToEnd();
    EXPECT_EQ(run.texts(Voice::Caller), (std::vector<std::string>{"BOB 123", "BOB 123"}));
}

TEST(CallerReplies, WithoutAContestFollowTheFrameOrder)
{
    DeviceRun run;
    // With no contest set, the exchange keeps the frame's order and drops blanks: {"5NN", " ",
    // "7", " "} gives "5NN 7".
    run.send(callerOf("K1XYZ", {"5NN", " ", "7", " "}) + exchangeSentFrame("K1XYZ") + requestFrame(Request::Again));
    // An unknown contest name leaves the device with no contest. The call " k1xyz " with
    // surrounding blanks and lower case still matches K1XYZ.
    run.send("<I,NO SUCH CONTEST,>" + exchangeSentFrame(" k1xyz "));
    run.renderToEnd();
    EXPECT_EQ(run.texts(Voice::Caller), (std::vector<std::string>{"5NN 7", "5NN 7", "5NN 7"}));
}

TEST(CallerReplies, AgainBeforeAnyReplyGivesTheCall)
{
    // Again comes before any reply, so there is no last reply to repeat and the caller sends its
    // call.
    DeviceRun run;
    run.send(contestFrame("CQ WW WPX") + callerOf("K1XYZ", {"5NN", "7", " ", " "}) + requestFrame(Request::Again));
    run.renderToEnd();
    EXPECT_EQ(run.texts(Voice::Caller), std::vector<std::string>{"K1XYZ"});
}

TEST(DeviceTiming, MessageIsKeyedAtOnceAndTheNextFollowsAfterAWordGap)
{
    DeviceRun run;
    // The device is already 1234 samples in, so a message sent now must start exactly at sample
    // 1234, not at a block edge.
    run.renderSamples(1234);
    run.send(messageFrame("CQ TEST", 600, 30, 200) + messageFrame("QRZ?", 700, 20, 100));
    run.renderToEnd();
    ASSERT_EQ(run.transmissions.size(), 2u);
    const Transmission& cq = run.transmissions[0];
    EXPECT_EQ(cq.startPosition, 1234);
    EXPECT_EQ(cq.text, "CQ TEST");
    EXPECT_EQ(cq.pitchHz, 600);
    EXPECT_EQ(cq.wpm, 30);
    EXPECT_EQ(cq.level, 200);
    const Transmission& qrz = run.transmissions[1];
    // The gap is one word space of 7 dots at the second message's 20 WPM. A dot lasts 1.2 / 20 =
    // 0.06 s, so the gap is 7 × 0.06 = 0.42 s.
    EXPECT_EQ(qrz.startPosition, cq.endPosition + run.samples(7 * 1.2 / 20));
    EXPECT_EQ(qrz.pitchHz, 700);
}

TEST(DeviceTiming, CallerAnswersAReactionDelayAfterTheOperatorStops)
{
    DeviceRun run;
    // As a CQ goes out: the message, the caller at once, 100 ms later the call request.
    run.send(messageFrame("CQ TEST N0ABC", 500, 20, 127) + callerOf("K1XYZ", {"BOB", "1", " ", " "}));
    run.renderSeconds(0.1);
    run.send(requestFrame(Request::Call));
    run.renderToEnd();
    const Transmission& cq = run.first(Voice::Sidetone);
    const Transmission& call = run.first(Voice::Caller);
    // The Call request arrives while the CQ is still keying. The caller starts 0.3 s after the CQ
    // ends, not 0.3 s after the request.
    EXPECT_EQ(call.startPosition, cq.endPosition + run.samples(0.3));
}

TEST(DeviceTiming, CallerWaitsAgainWhenTheOperatorSendsBeforeItStarts)
{
    DeviceRun run;
    run.send(messageFrame("TEST", 500, 20, 127) + callerOf("K1XYZ", {"BOB", "1", " ", " "}) +
             requestFrame(Request::Call));
    // After 1.4 s, the caller's pending start at 1.26 + 0.3 = 1.56 s has not been reached.
    run.renderSeconds(1.4);  // "TEST" ends after 1.26 s; the caller would start at 1.56 s
    ASSERT_EQ(run.texts(Voice::Caller).size(), 0u);
    run.send(messageFrame("AGN", 500, 20, 127));
    run.renderToEnd();
    ASSERT_EQ(run.texts(Voice::Sidetone), (std::vector<std::string>{"TEST", "AGN"}));
    ASSERT_EQ(run.transmissions.size(), 3u);
    EXPECT_EQ(run.transmissions[0].endPosition, run.samples(1.26));
    // AGN starts at once at 1.4 s because the sidetone was quiet. The caller's wait then starts
    // again from AGN's end.
    EXPECT_EQ(run.transmissions[1].startPosition, run.samples(1.4)) << "the sidetone was quiet: at once";
    EXPECT_EQ(run.transmissions[2].text, "K1XYZ");
    EXPECT_EQ(run.transmissions[2].startPosition, run.transmissions[1].endPosition + run.samples(0.3));
}

TEST(DeviceTiming, RepliesDoNotDependOnTheRenderBlocks)
{
    const std::string frames = messageFrame("CQ", 500, 25, 127) + callerOf("K1XYZ", {"BOB", "1", " ", " "}) +
                               requestFrame(Request::Call) + exchangeSentFrame("K1XYZ");
    DeviceRun small;
    DeviceRun large;
    small.send(frames);
    large.send(frames);
    // One run renders in 7-sample blocks and the other in 48000-sample blocks. The transmission
    // starts must match exactly, so no event may be placed on a block edge.
    while (!small.device.keyingEnded())
        small.renderSamples(7);
    while (!large.device.keyingEnded())
        large.renderSamples(48000);
    ASSERT_EQ(small.transmissions.size(), 3u);
    ASSERT_EQ(large.transmissions.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(small.transmissions[i].startPosition, large.transmissions[i].startPosition) << i;
}

TEST(DeviceState, HaltStopsAllKeyingAndDropsWhatWaits)
{
    DeviceRun run;
    run.send(messageFrame("CQ CQ CQ TEST", 500, 20, 127) + messageFrame("QRZ", 500, 20, 127) +
             callerOf("K1XYZ", {"BOB", "1", " ", " "}) + requestFrame(Request::Call));
    // At 1.0 s, the 20 WPM CQ is still keying. QRZ and the caller's reply are waiting behind it.
    run.renderSeconds(1.0);
    run.send(haltFrame());
    run.keepSamples = true;
    run.renderSeconds(0.2);
    EXPECT_TRUE(run.device.keyingEnded());
    // Only the CQ was reported, so the halt dropped both the queued QRZ and the caller's pending
    // reply.
    EXPECT_EQ(run.transmissions.size(), 1u);
    // The first 0.005 s after the halt may still carry the end of the tone, which is 40 samples at
    // the run's 8000 samples per second. Every sample after that must be exactly zero.
    const std::size_t edge = static_cast<std::size_t>(run.samples(0.005));
    for (std::size_t i = edge; i < run.output.size(); ++i)
        ASSERT_EQ(run.output[i], 0.0f) << "sample " << i << " after the halt";
    // The caller is still there: a new request is answered.
    run.send(requestFrame(Request::Call));
    run.renderToEnd();
    EXPECT_EQ(run.texts(Voice::Caller), std::vector<std::string>{"K1XYZ"});
}

TEST(DeviceState, SessionEndSilencesAndForgetsTheCaller)
{
    DeviceRun run;
    run.send(sessionOpenFrame() + callerOf("K1XYZ", {"BOB", "1", " ", " "}) + requestFrame(Request::Call));
    EXPECT_TRUE(run.device.settings().sessionOpen);
    // After 0.6 s, the caller has begun its call, which is the one transmission counted next.
    run.renderSeconds(0.6);  // the caller is sending
    ASSERT_EQ(run.transmissions.size(), 1u);
    run.send(sessionCloseFrame());
    EXPECT_FALSE(run.device.settings().sessionOpen);
    // Closing the session removes the caller. Within 0.01 s the keying has ended.
    EXPECT_FALSE(run.device.caller());
    run.renderSeconds(0.01);
    EXPECT_TRUE(run.device.keyingEnded());
    run.send(requestFrame(Request::Call));
    // The last frame entry records that the device did not act on the Call request.
    EXPECT_FALSE(run.frames.back().second) << "no caller to answer";
}

TEST(DeviceState, NewCallerReplacesTheOldOneAndItsWaitingReplies)
{
    DeviceRun run;
    run.send(callerOf("K1XYZ", {"BOB", "1", " ", " "}) + requestFrame(Request::Call) + exchangeSentFrame("K1XYZ"));
    run.renderSeconds(0.5);  // K1XYZ is sending its call, its exchange waits
    // The new caller arrives at 0.5 s while K1XYZ is keying its call. Its own call starts 0.3 s
    // later, so K1XYZ's call is cut off and its queued exchange is dropped.
    run.send(callerFrame("W2ABC", {"AL", "2", " ", " "}, 900, 20, 50) + requestFrame(Request::Call));
    run.renderToEnd();
    ASSERT_EQ(run.texts(Voice::Caller), (std::vector<std::string>{"K1XYZ", "W2ABC"}));
    EXPECT_EQ(run.transmissions[1].pitchHz, 900);
    EXPECT_EQ(run.transmissions[1].startPosition, run.samples(0.5) + run.samples(0.3))
        << "the old caller stopped when the new one came";
}

TEST(DeviceState, ContestSettingIsKeyedAsSidetone)
{
    DeviceRun run;
    run.send(showContestFrame());
    // "Check Contest": the contest, a blank message at 500 Hz, 20 WPM, level 100, then T.
    run.send(contestFrame("ARRL SS CW") + checkContestMessageFrame() + showContestFrame());
    run.renderToEnd();
    EXPECT_EQ(run.texts(Voice::Sidetone), (std::vector<std::string>{"NONE", "ARRL SS CW"}));
    const Transmission& shown = run.transmissions[1];
    EXPECT_EQ(shown.pitchHz, 500);
    EXPECT_EQ(shown.wpm, 20);
    EXPECT_EQ(shown.level, 100);
}

TEST(DeviceState, CutMessageIsKeyedWithTheLastSignalAndTheNextFrameIsKept)
{
    DeviceRun run;
    // The "R" message sets the last signal to 650 Hz, 25 WPM and level 80. Both cut messages below
    // are keyed with that signal.
    run.send(messageFrame("R", 650, 25, 80) + callerOf("K1XYZ", {"BOB", "1", " ", " "}));
    const std::string cut = messageFrame(std::string(130, 'E'), 500, 20, 127);
    ASSERT_NE(cut.back(), '>');
    // The cut keeps "<M," and 117 'E's before the limit, so 117 'E's are keyed. The exchange frame
    // glued after the cut is still acted on and gives "BOB 1".
    run.send(cut + exchangeSentFrame("K1XYZ"));
    // Cut after the pitch: the rest of the signal is lost as well.
    run.send("<M," + std::string(110, 'T') + ",500,20");
    run.device.lineIdle();
    run.renderToEnd();
    ASSERT_EQ(run.texts(Voice::Sidetone),
              (std::vector<std::string>{"R", std::string(117, 'E'), std::string(110, 'T')}));
    for (std::size_t i = 1; i < 3; ++i) {
        const Transmission& t = run.transmissions[i];
        EXPECT_EQ(t.pitchHz, 650);
        EXPECT_EQ(t.wpm, 25);
        EXPECT_EQ(t.level, 80);
    }
    EXPECT_EQ(run.texts(Voice::Caller), std::vector<std::string>{"BOB 1"});
}

TEST(DeviceState, CommaInAMessageIsKeyedWithTheMessagesOwnSignal)
{
    DeviceRun run;
    // The text's comma must not move the field split, so pitch, speed and level come from the
    // frame's last three fields.
    run.send(messageFrame("5NN,LA", 550, 32, 51));
    run.renderToEnd();
    ASSERT_EQ(run.transmissions.size(), 1u);
    EXPECT_EQ(run.transmissions[0].text, "5NN,LA");
    EXPECT_EQ(run.transmissions[0].pitchHz, 550);
    EXPECT_EQ(run.transmissions[0].wpm, 32);
    EXPECT_EQ(run.transmissions[0].level, 51);
}

TEST(DeviceState, OutOfRangeSignalsAreBroughtIntoRange)
{
    DeviceRun run;
    // The caller has no exchange fields at all, and only its Call request is answered.
    run.send(messageFrame("E", 99999, 0, 999) + callerFrame("K1XYZ", {}, -35, 500, 127) + requestFrame(Request::Call));
    run.renderToEnd();
    ASSERT_EQ(run.transmissions.size(), 2u);
    // The message's values are clamped to their limits: 99999 Hz to 3200, 0 WPM to 5 and level 999
    // to 255. The caller's -35 Hz becomes 100 and its 500 WPM becomes 99.
    EXPECT_EQ(run.transmissions[0].pitchHz, 3200) << "below the Nyquist limit at 8 kHz";
    EXPECT_EQ(run.transmissions[0].wpm, 5);
    EXPECT_EQ(run.transmissions[0].level, 255);
    EXPECT_EQ(run.transmissions[1].pitchHz, 100);
    EXPECT_EQ(run.transmissions[1].wpm, 99);
}

struct SettingCase {
    std::string frame;
    bool acted;
    DeviceSettings expected;
    friend void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.frame; }
};

// Starts from the default settings and applies one change. The lambdas capture nothing, so they
// convert to the function pointer.
DeviceSettings with(void (*change)(DeviceSettings&))
{
    DeviceSettings settings;
    change(settings);
    return settings;
}

class SettingFrames : public ::testing::TestWithParam<SettingCase> {};

// Every checked setting other than the one the frame names keeps its default, and no setting frame
// keys anything.
TEST_P(SettingFrames, ChangeOnlyWhatTheyName)
{
    const auto& c = GetParam();
    DeviceRun run;
    run.send(c.frame);
    ASSERT_EQ(run.frames.size(), 1u);
    EXPECT_EQ(run.frames[0].second, c.acted);
    const DeviceSettings& s = run.device.settings();
    EXPECT_EQ(s.contest, c.expected.contest);
    EXPECT_EQ(s.farnsworthPercent, c.expected.farnsworthPercent);
    EXPECT_EQ(s.masterLevel, c.expected.masterLevel);
    EXPECT_EQ(s.calibrationLevel, c.expected.calibrationLevel);
    EXPECT_EQ(s.keyerMode, c.expected.keyerMode);
    EXPECT_EQ(s.paddlePolarity, c.expected.paddlePolarity);
    EXPECT_EQ(s.sessionOpen, c.expected.sessionOpen);
    EXPECT_TRUE(run.transmissions.empty());
}

// The contest name matches in any case. An unknown name is acted on but leaves the contest at its
// default. G accepts 75 and rejects 5 and 101. V rejects a non-number. O rejects a field. D frames
// with a missing blank, a blank call or a non-number pitch are rejected.
INSTANTIATE_TEST_SUITE_P(
    Frames, SettingFrames,
    ::testing::Values(
        SettingCase{"<I,arrl ss cw,>", true, with([](DeviceSettings& s) { s.contest = ContestId::ArrlSs; })},
        SettingCase{"<I,CQ WW WPX,>", true, with([](DeviceSettings& s) { s.contest = ContestId::Wpx; })},
        SettingCase{"<I,NOTHING,>", true, DeviceSettings{}},
        SettingCase{"<G,75,>", true, with([](DeviceSettings& s) { s.farnsworthPercent = 75; })},
        SettingCase{"<G,5,>", false, DeviceSettings{}},
        SettingCase{"<G,101,>", false, DeviceSettings{}},
        SettingCase{"<Z,63,>", true, with([](DeviceSettings& s) { s.masterLevel = 63; })},
        SettingCase{"<V,124,>", true, with([](DeviceSettings& s) { s.calibrationLevel = 124; })},
        SettingCase{"<V,LOUD,>", false, DeviceSettings{}},
        SettingCase{"<E,A,R,>", true, with([](DeviceSettings& s) {
                        s.keyerMode = 'A';
                        s.paddlePolarity = 'R';
                    })},
        SettingCase{"<E,X,N,>", false, DeviceSettings{}},
        SettingCase{"<O,>", true, with([](DeviceSettings& s) { s.sessionOpen = true; })},
        SettingCase{"<O,1,>", false, DeviceSettings{}},
        SettingCase{"<C,>", false, DeviceSettings{}},
        SettingCase{"<X,K1XYZ,>", false, DeviceSettings{}},
        SettingCase{"<Y,>", false, DeviceSettings{}},
        SettingCase{"<D,K1XYZ,BOB,1, ,600,25,60,>", false, DeviceSettings{}},
        SettingCase{"<D, ,BOB,1, , ,600,25,60,>", false, DeviceSettings{}},
        SettingCase{"<D,K1XYZ,BOB,1, , ,HIGH,25,60,>", false, DeviceSettings{}}));

TEST(DeviceState, MalformedCallerFramesLeaveTheCallerAlone)
{
    DeviceRun run;
    // The second D frame lacks one exchange position. It is rejected, so K1XYZ stays and answers
    // the Call request.
    run.send(callerOf("K1XYZ", {"BOB", "1", " ", " "}) + "<D,W2ABC,AL,2, ,600,25,60,>" + requestFrame(Request::Call));
    ASSERT_TRUE(run.device.caller());
    EXPECT_EQ(run.device.caller()->call, "K1XYZ");
    run.renderToEnd();
    EXPECT_EQ(run.texts(Voice::Caller), std::vector<std::string>{"K1XYZ"});
}

}  // namespace
}  // namespace tarvex
