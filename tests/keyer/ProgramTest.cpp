/*
 * Runs the tarvex-keyer executable as a child process, with its own runtime folder. The tests
 * check port registration and removal, name choice, argument errors, rendering frames from
 * standard input to WAV, running with no reachable sound server, and a full session through
 * TCommPort. Each start records a stderr file numbered from 1, which errorsOf reads back. Results
 * are judged from the first line of stdout, the port registry, the frames log and the decoded WAV.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/TextFile.h"
#include "device/Frames.h"
#include "device/serial/PortRegistry.h"
#include "device/serial/TCommPort.h"
#include "keyer/AudioCheck.h"
#include "keyer/ChildProcess.h"
#include "keyer/MorseKeying.h"
#include "keyer/SerialLine.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs tarvex-keyer with a runtime folder of its own, so its ports are the test's alone.
class KeyerProgram : public ::testing::Test {
protected:
    // The test folder becomes XDG_RUNTIME_DIR, which is expected to be private to its owner, so it
    // is made 0700 before any program starts.
    void SetUp() override { ::chmod(dir.path().c_str(), 0700); }

    // Prepends the program path and appends XDG_RUNTIME_DIR to the caller's environment. Each
    // start gets the next stderr file; the optional input file feeds standard input.
    std::unique_ptr<testing::ChildProcess> start(std::vector<std::string> arguments,
                                                 std::vector<std::string> environment = {},
                                                 const fs::path& input = {})
    {
        arguments.insert(arguments.begin(), TARVEX_KEYER_PROGRAM);
        environment.push_back("XDG_RUNTIME_DIR=" + dir.path().string());
        const fs::path errors = dir / ("stderr-" + std::to_string(++m_started) + ".txt");
        m_errorFiles.push_back(errors);
        return std::make_unique<testing::ChildProcess>(arguments, environment, errors, input);
    }
    // Starts are numbered from 1, so errorsOf(1) reads the first program's stderr; at() throws for
    // a number never started.
    std::string errorsOf(std::size_t started) const { return testing::readRaw(m_errorFiles.at(started - 1)); }

    // The registry the program keeps under its runtime folder.
    fs::path registry() const { return dir / "tarvex-ports"; }
    // Scans the registry listing for the name; nullopt if no entry matches.
    std::optional<RegisteredPort> registered(const std::string& name) const
    {
        for (const RegisteredPort& port : listRegisteredPorts(registry()))
            if (port.name == name)
                return port;
        return std::nullopt;
    }

    testing::TempDir dir;

private:
    int m_started = 0;
    std::vector<fs::path> m_errorFiles;
};

// "NAME PATH" from the first line.
std::pair<std::string, std::string> portLine(const std::string& line)
{
    // With no blank, the whole line is the name and the path is empty, e.g. "ABC" gives {"ABC",
    // ""}.
    const auto blank = line.find(' ');
    return {line.substr(0, blank), blank == std::string::npos ? std::string() : line.substr(blank + 1)};
}

struct SignalCase {
    int number;
    // Any number other than SIGINT prints as SIGTERM; only these two are instantiated.
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << (c.number == SIGINT ? "SIGINT" : "SIGTERM"); }
};

class EndedBySignal : public KeyerProgram, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndedBySignal, RegistersItsPortWhileRunningAndRemovesItOnExit)
{
    auto keyer = start({"--no-audio", "--name", "TESTKEYER"});
    // The program's first stdout line names its port and device path; stderr is shown if it never
    // comes.
    const auto line = keyer->readLine();
    ASSERT_TRUE(line) << errorsOf(1);
    const auto [name, path] = portLine(*line);
    EXPECT_EQ(name, "TESTKEYER");
    const auto port = registered("TESTKEYER");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->device, fs::path(path));
    EXPECT_EQ(port->pid, keyer->pid());
    EXPECT_TRUE(fs::exists(path));

    // Either signal must end the program with status 0 and remove both registry links, the port's
    // and its ".pid" link.
    keyer->signal(GetParam().number);
    EXPECT_EQ(keyer->wait(), 0);
    EXPECT_FALSE(registered("TESTKEYER"));
    EXPECT_FALSE(fs::is_symlink(registry() / "TESTKEYER"));
    EXPECT_FALSE(fs::is_symlink(registry() / "TESTKEYER.pid"));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, ::testing::Values(SignalCase{SIGINT}, SignalCase{SIGTERM}));

TEST_F(KeyerProgram, TakesTheFirstFreeKeyerNameAndRefusesATakenOne)
{
    // Both start without a name at about the same time, so which one gets KEYER1 is not fixed; the
    // names are sorted before comparing.
    auto first = start({"--no-audio"});
    auto second = start({"--no-audio"});
    const auto firstLine = first->readLine();
    const auto secondLine = second->readLine();
    ASSERT_TRUE(firstLine && secondLine);
    std::vector<std::string> names{portLine(*firstLine).first, portLine(*secondLine).first};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"KEYER1", "KEYER2"}));

    // A name already held makes the program exit with status 1 and name the port on stderr.
    auto third = start({"--no-audio", "--name", "KEYER2"});
    EXPECT_EQ(third->wait(), 1);
    EXPECT_NE(errorsOf(3).find("KEYER2"), std::string::npos) << errorsOf(3);

    // With --seconds 1 the program ends itself with status 0. Afterwards only the two
    // still-running keyers remain registered, because the timed one removed its entry and the
    // refused one never had one.
    auto timed = start({"--no-audio", "--seconds", "1"});
    ASSERT_TRUE(timed->readLine());
    EXPECT_EQ(timed->wait(5s), 0) << "--seconds ends it";
    EXPECT_EQ(listRegisteredPorts(registry()).size(), 2u);
}

TEST_F(KeyerProgram, RejectsUnknownArguments)
{
    auto keyer = start({"--loud"});
    // An unknown option gives status 2 and the usage text.
    EXPECT_EQ(keyer->wait(), 2);
    EXPECT_NE(errorsOf(1).find("usage: tarvex-keyer"), std::string::npos);
}

// Frames from standard input are rendered at once, in the order the device's rules give them.
TEST_F(KeyerProgram, RendersFramesFromStandardInputToWavAndLogsThem)
{
    // The carriage return is not a frame, so five frames follow: contest, message, caller, call
    // request and an unknown "<Y,>".
    testing::writeRaw(dir / "frames.txt", "\r" + contestFrame("CWOPS CWT") + messageFrame("CQ CWT N0ABC", 550, 30, 127) +
                                             callerFrame("K1XYZ", {"BOB", "1234", " ", " "}, 750, 30, 100) +
                                             requestFrame(Request::Call) + "<Y,>");
    auto keyer = start({"--stdin", "--wav", (dir / "out.wav").string(), "--frames", (dir / "frames.log").string()}, {},
                       dir / "frames.txt");
    // With --stdin the port line is "STDIN" with "-" for the path.
    EXPECT_EQ(keyer->readLine(), "STDIN -");
    ASSERT_EQ(keyer->wait(30s), 0) << errorsOf(1);

    const std::string wav = testing::shellQuote((dir / "out.wav").string());
    EXPECT_EQ(testing::decodeVoice(wav, 550, 30), "CQ CWT N0ABC");
    EXPECT_EQ(testing::decodeVoice(wav, 750, 30), "K1XYZ");

    const auto lines = readLinesOrEmpty(dir / "frames.log");
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& entry : lines)
        EXPECT_EQ(entry.substr(0, 24), lines[0].substr(0, 24)) << "all arrive together";
    EXPECT_EQ(lines[1].substr(24), "<M,CQ CWT N0ABC,550,30,127,>");
    // A frame the device does not act on is still logged, marked "(ignored)".
    EXPECT_EQ(lines[4].substr(24), "<Y,> (ignored)");
}

TEST_F(KeyerProgram, WithoutSoundOutputSaysSoOnceAndKeepsWorking)
{
    // PULSE_SERVER points at a socket that does not exist, so sound output must fail while the
    // serial side and WAV output go on.
    auto keyer = start({"--wav", (dir / "silent.wav").string(), "--frames", (dir / "frames.log").string()},
                       {"PULSE_SERVER=unix:" + (dir / "no-such-server").string()});
    const auto line = keyer->readLine();
    ASSERT_TRUE(line) << errorsOf(1);
    const std::string notice = "the software sound device keeps working silently";
    ASSERT_TRUE(testing::waitFor([&] { return errorsOf(1).find(notice) != std::string::npos; })) << errorsOf(1);
    const int serial = testing::openLikeTheProgram(portLine(*line).second);
    ASSERT_GE(serial, 0);
    // "E" is one dot: 60 ms at 20 WPM, which is 2880 samples at 48000 Hz.
    ASSERT_TRUE(testing::writeAll(serial, "\r" + messageFrame("E", 1000, 20, 255)));
    ASSERT_TRUE(testing::waitFor([&] { return readLinesOrEmpty(dir / "frames.log").size() == 1; }));
    // Well past the 0.3 s checked below: a loaded machine may start the silent clock late.
    std::this_thread::sleep_for(1000ms);
    ::close(serial);
    keyer->signal(SIGTERM);
    ASSERT_EQ(keyer->wait(), 0);

    const std::string errors = errorsOf(1);
    // find and rfind land on the same position only if the notice occurs exactly once.
    EXPECT_EQ(errors.find(notice), errors.rfind(notice)) << "said once";
    const auto audio = testing::readWav(dir / "silent.wav");
    ASSERT_TRUE(audio);
    // More than 14400 samples (0.3 s) shows the WAV clock advanced even with no sound server.
    EXPECT_GT(audio->samples.size(), 48000u * 3 / 10) << "time went on";
    std::size_t firstSound = 0;
    while (firstSound < audio->samples.size() && audio->samples[firstSound] == 0)
        ++firstSound;
    // The dot's 2880 samples must lie wholly inside the file.
    ASSERT_LT(firstSound + 2880, audio->samples.size());
    // The amplitude is read between 240 samples (5 ms) after the dot starts and 240 before it
    // ends, avoiding both edges; level 255 gives half scale.
    EXPECT_NEAR(testing::toneAmplitude(*audio, 1000, firstSound + 240, firstSound + 2640), 0.5, 0.01);
}

// The length in seconds of texts keyed one after another with the reaction delay between voices.
double seconds(std::string_view text, int wpm)
{
    // The keyed length in samples at 48000 Hz, divided by 48000.
    return static_cast<double>(keyText(text, {wpm, 100}, 48000).length()) / 48000;
}

// The standalone device reached as the program reaches it: through the program's own serial layer
// (`TCommPort` on the registered port at 9600 8N1), the frames of a session start and a CQ written
// whole with the program's pauses.
TEST_F(KeyerProgram, AnswersASessionThroughItsSerialPort)
{
    auto keyer = start({"--no-audio", "--name", "LINE1", "--wav", (dir / "session.wav").string(), "--frames",
                        (dir / "frames.log").string()});
    ASSERT_TRUE(keyer->readLine()) << errorsOf(1);
    const auto port = registered("LINE1");
    ASSERT_TRUE(port);
    PortEnvironment environment = PortEnvironment::system();
    // TCommPort resolves port names through this registry instead of the system default.
    environment.registryFolder = registry();
    TCommPort serial(environment);
    serial.setPortName("LINE1");
    ASSERT_NO_THROW(serial.openPort());

    constexpr int kWpm = 40;
    const auto send = [&](const std::string& frame) { ASSERT_NO_THROW(serial.writeText(frame)); };
    send("\r");
    send(contestFrame("CWOPS CWT"));
    // The 250 ms pause after these setup frames is counted into the expected keying time below.
    send(farnsworthFrame(100));
    std::this_thread::sleep_for(250ms);
    send(messageFrame("QRL?", 500, kWpm, 127));
    send(sessionOpenFrame());
    send(messageFrame("CQ N0ABC", 500, kWpm, 127));
    send(callerFrame("K1XYZ", {"BOB", "1234", " ", " "}, 800, kWpm, 100));
    std::this_thread::sleep_for(100ms);
    send(requestFrame(Request::Call));
    serial.closePort();

    // At 40 WPM a word gap is 7 * 1.2 / 40 = 0.21 s; it separates the two operator messages, which
    // decode as one text.
    const double wordGap = 7 * 1.2 / kWpm;
    // Sums the 250 ms pause, both messages, the gap between them, 0.3 s before the caller and the
    // caller's call; the sleep adds 1 s of margin.
    const double keying = 0.25 + seconds("QRL?", kWpm) + wordGap + seconds("CQ N0ABC", kWpm) + 0.3 + seconds("K1XYZ", kWpm);
    std::this_thread::sleep_for(std::chrono::duration<double>(keying + 1.0));
    keyer->signal(SIGTERM);
    ASSERT_EQ(keyer->wait(), 0) << errorsOf(1);

    const std::string wav = testing::shellQuote((dir / "session.wav").string());
    EXPECT_EQ(testing::decodeVoice(wav, 500, kWpm), "QRL? CQ N0ABC");
    EXPECT_EQ(testing::decodeVoice(wav, 800, kWpm), "K1XYZ");
    const auto lines = readLinesOrEmpty(dir / "frames.log");
    // \r is not a frame, so seven frames are logged: contest, Farnsworth, QRL?, session open, CQ,
    // caller and the call request. None may be marked ignored.
    ASSERT_EQ(lines.size(), 7u);
    for (const std::string& entry : lines)
        EXPECT_EQ(entry.find("(ignored)"), std::string::npos) << entry;
    EXPECT_EQ(lines.back().substr(24), "<C,>");
}

}  // namespace
}  // namespace tarvex
