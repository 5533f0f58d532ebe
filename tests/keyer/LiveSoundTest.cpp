/*
 * Checks that sound keyed by the software device really reaches a sound server while the main
 * thread sleeps. A private PulseAudio server with one null sink is started first, and parec
 * records that sink's monitor to a raw file. Next a SoundDeviceRunner is started, and frames are
 * written to its serial path the way the program opens it. The test then waits out the keying and
 * shuts everything down in order. Finally it decodes the capture for both voices and measures the
 * first three dashes and the last stretch of sound for length and pitch.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

#include "device/Frames.h"
#include "keyer/AudioCheck.h"
#include "keyer/ChildProcess.h"
#include "keyer/MorseKeying.h"
#include "keyer/SerialLine.h"
#include "keyer/audio/SoundDeviceRunner.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Name of the null sink the server loads; the readiness probe looks for it in the pactl listing,
// and parec records its ".monitor" source.
constexpr const char* kSink = "tarvex_test";
// Rate parec records at; soundingStretches, the dash length and the tolerances below are all
// counted in samples at this rate.
constexpr int kCaptureRate = 22050;

// Asks the shell's "command -v" for the program's path and strips trailing newlines, so a program
// that is not found yields an empty string, which callers treat as "not installed".
std::string whereIs(const std::string& program)
{
    std::string path = testing::runCommand("command -v " + testing::shellQuote(program)).output;
    while (!path.empty() && path.back() == '\n')
        path.pop_back();
    return path;
}

// A PulseAudio server of the test's own with one null sink, in a private runtime folder (so it
// also runs for root without --system), reached through PULSE_SERVER.
class PrivateSoundServer {
public:
    // On any failure the constructor records a reason in m_why instead of throwing, so running()
    // can turn it into a skip; with no pulseaudio binary no process is started at all.
    explicit PrivateSoundServer(const fs::path& folder) : m_folder(folder)
    {
        fs::create_directories(folder / "runtime");
        ::chmod((folder / "runtime").c_str(), 0700);
        const std::string server = whereIs("pulseaudio");
        if (server.empty()) {
            m_why = "pulseaudio is not installed";
            return;
        }
        // Points home, runtime, config and state folders all into the test folder so the server
        // shares nothing with a user's session; the same list is reused for parec.
        m_environment = {"HOME=" + folder.string(), "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
                         "XDG_CONFIG_HOME=" + (folder / "config").string(),
                         "PULSE_RUNTIME_PATH=" + (folder / "runtime" / "pulse").string(),
                         "PULSE_STATE_PATH=" + (folder / "state").string()};
        // The server stays in the foreground so ChildProcess owns it, and it never exits when
        // idle. It loads only the null sink and an anonymous unix socket at socket(), and it logs
        // to pulseaudio.log for the skip message.
        m_process = std::make_unique<testing::ChildProcess>(
            std::vector<std::string>{server, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                     "--disable-shm=yes", "--log-target=stderr",
                                     std::string("--load=module-null-sink sink_name=") + kSink,
                                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket().string()},
            m_environment, folder / "pulseaudio.log");
        const std::string probe = "PULSE_SERVER=" + testing::shellQuote(address()) + " pactl list short sinks 2>&1";
        // Polls pactl through the socket until the sink is listed; if that never happens the
        // server's log becomes the reason for the skip.
        if (!testing::waitFor([&] { return testing::runCommand(probe).output.find(kSink) != std::string::npos; }))
            m_why = "the server did not come up: " + testing::readRaw(folder / "pulseaudio.log");
    }
    // Sends SIGTERM and waits at most 5 s, only if a process was started.
    ~PrivateSoundServer()
    {
        if (m_process) {
            m_process->signal(SIGTERM);
            m_process->wait(5s);
        }
    }

    // True only when the constructor recorded no reason, i.e. the binary existed and the sink was
    // listed.
    bool running() const { return m_why.empty(); }
    const std::string& why() const { return m_why; }
    // A PULSE_SERVER value for the unix socket in the test folder.
    std::string address() const { return "unix:" + socket().string(); }
    const std::vector<std::string>& environment() const { return m_environment; }

private:
    fs::path socket() const { return m_folder / "native"; }

    fs::path m_folder;
    std::string m_why;
    std::vector<std::string> m_environment;
    std::unique_ptr<testing::ChildProcess> m_process;
};

// The stretches in which a tone sounds, in samples: a 2 ms peak follower with a threshold at a
// third of the loudest peak.
std::vector<std::pair<std::size_t, std::size_t>> soundingStretches(const testing::Audio& audio)
{
    // Starting at 1 rather than 0 means an all-silent capture yields no stretches, because 0 * 3
    // >= 1 is false.
    int loudest = 1;
    for (const std::int16_t sample : audio.samples)
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    // Hold of 2 ms: at 22050 Hz that is 22050 / 500 = 44 samples of quiet before a stretch is
    // closed, so zero crossings inside a tone do not split it.
    const std::size_t hold = static_cast<std::size_t>(audio.sampleRate / 500);
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    std::size_t lastLoud = 0;
    bool sounding = false;
    for (std::size_t i = 0; i < audio.samples.size(); ++i) {
        // Loud means at least a third of the peak. With a peak of 30000, a sample counts from
        // magnitude 10000 upward, since 10000 * 3 >= 30000.
        if (std::abs(static_cast<int>(audio.samples[i])) * 3 >= loudest) {
            if (!sounding)
                stretches.emplace_back(i, i);
            sounding = true;
            lastLoud = i;
            // The end is exclusive and moves with each loud sample, so the trailing quiet that
            // fills the hold does not lengthen the stretch.
            stretches.back().second = i + 1;
        } else if (sounding && i - lastLoud > hold) {
            sounding = false;
        }
    }
    return stretches;
}

// The live path: the device plays through QAudioSink into a null sink while the test's own (main)
// thread sleeps without an event loop; the sink's monitor, recorded by parec, must decode to what
// was sent and every dash must come out whole.
TEST(LiveSound, PlaysThroughTheSoundServerWhileTheMainThreadSleeps)
{
    // A missing tool is a failure rather than a skip; only a server that cannot start skips the
    // test.
    for (const char* tool : {"sox", "multimon-ng", "parec", "pactl"})
        ASSERT_FALSE(whereIs(tool).empty()) << tool << " is missing: run tools/ensure-packages.sh";
    testing::TempDir dir;
    PrivateSoundServer server(dir.path());
    // Skips when the server is not running. Otherwise the next step sets PULSE_SERVER in this
    // process, so the device's audio output reaches the private server and not any other.
    if (!server.running())
        GTEST_SKIP() << "No private PulseAudio server could be started, so the live path cannot be heard: "
                     << server.why();
    ::setenv("PULSE_SERVER", server.address().c_str(), 1);

    const fs::path capture = dir / "capture.raw";
    // parec gets the server's environment plus the explicit address.
    std::vector<std::string> recordEnvironment = server.environment();
    recordEnvironment.push_back("PULSE_SERVER=" + server.address());
    testing::ChildProcess recorder({whereIs("parec"), "--raw", "-d", std::string(kSink) + ".monitor", "--format=s16le",
                                    "--rate=" + std::to_string(kCaptureRate), "--channels=1", capture.string()},
                                   recordEnvironment, dir / "parec.log");
    // The null sink runs on its own clock, so its monitor brings silence at once: recording has begun
    // when the capture grows.
    ASSERT_TRUE(testing::waitFor([&] {
        // file_size reports failure through ec, so a file that does not exist yet counts as not
        // grown instead of throwing.
        std::error_code ec;
        return fs::file_size(capture, ec) > 4096 && !ec;
    })) << testing::readRaw(dir / "parec.log");

    // QCoreApplication keeps references to argc and argv, so both live on the stack for the whole
    // test.
    int argc = 1;
    char name[] = "keyer_live_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    std::vector<std::string> notices;
    SoundDeviceOptions options;
    options.portName = "LIVE";
    options.registryFolder = dir / "ports";
    // Every notice the device reports is collected; the test expects none.
    SoundDeviceRunner device(options, [&](const std::string& notice) { notices.push_back(notice); });
    std::string error;
    ASSERT_TRUE(device.start(&error)) << error;
    // Opens the device's serial path raw at 9600 8N1, as the program does.
    const int serial = testing::openLikeTheProgram(device.devicePath());
    ASSERT_GE(serial, 0);

    constexpr int kWpm = 30;
    // Everything the caller part needs goes in one write before the request: the leading carriage
    // return, the contest, the operator's message at 500 Hz and the caller at 800 Hz.
    ASSERT_TRUE(testing::writeAll(serial, "\r" + contestFrame("CWOPS CWT") + messageFrame("TTT CQ CWT N0ABC", 500, kWpm, 127) +
                                              callerFrame("K1XYZ", {"BOB", "1234", " ", " "}, 800, kWpm, 127)));
    // The 100 ms pause gives the earlier frames time to arrive before the call request.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(testing::writeAll(serial, requestFrame(Request::Call)));
    // The expected keying time is the samples of both texts at 48000 Hz divided by 48000, plus 0.3
    // s; the sleep below adds another 2 s of margin.
    const double keying = static_cast<double>(keyText("TTT CQ CWT N0ABC", {kWpm, 100}, 48000).length() +
                                              keyText("K1XYZ", {kWpm, 100}, 48000).length()) /
                              48000 +
                          0.3;
    std::this_thread::sleep_for(std::chrono::duration<double>(keying + 2.0));  // no event loop runs here
    ::close(serial);
    // The device stops before the recorder so the tail of the sound is captured. parec is then
    // ended with SIGINT and must exit within 5 s.
    device.stop();
    recorder.signal(SIGINT);
    ASSERT_TRUE(recorder.wait(5s));

    EXPECT_TRUE(notices.empty()) << notices.front();
    // sox input options describing the raw capture: 22050 Hz, signed 16-bit, mono.
    const std::string input = "-t raw -r " + std::to_string(kCaptureRate) + " -e signed -b 16 -c 1 " +
                              testing::shellQuote(capture.string());
    EXPECT_EQ(testing::decodeVoice(input, 500, kWpm), "TTT CQ CWT N0ABC");
    EXPECT_EQ(testing::decodeVoice(input, 800, kWpm), "K1XYZ");

    const testing::Audio audio = testing::readRaw16(capture, kCaptureRate);
    const auto stretches = soundingStretches(audio);
    // "TTT" opens the message and T is a single dash, so the first three stretches must be those
    // dashes.
    ASSERT_GE(stretches.size(), 3u) << "the three dashes";
    // A dash is three units of 1.2 / WPM seconds: 3 * 1.2 / 30 = 0.12 s, which is 2646 samples at
    // 22050 Hz.
    const double dash = 3 * 1.2 / kWpm * kCaptureRate;
    for (std::size_t i = 0; i < 3; ++i) {
        const auto [from, to] = stretches[i];
        // The tolerance of 0.015 * 22050 ≈ 331 samples (15 ms) fails a dash that was cut or split
        // by a gap in playback.
        EXPECT_NEAR(static_cast<double>(to - from), dash, 0.015 * kCaptureRate) << "dash " << i << " came out whole";
        EXPECT_NEAR(testing::dominantFrequency(audio, 300, 1000, from, to), 500, 3) << "dash " << i;
    }
    // The caller's call: the last stretch of sound.
    const auto [from, to] = stretches.back();
    // The caller's text is keyed last, so the final stretch belongs to it and must sound at 800
    // Hz.
    EXPECT_NEAR(testing::dominantFrequency(audio, 300, 1000, from, to), 800, 3);
}

}  // namespace
}  // namespace tarvex
