// Latency of the software sound device: from the last byte of a frame written to its port to the
// first sample of the frame's tone leaving the synthesiser. Goal: under 10 ms at the 99th
// percentile. The frame goes through a real pseudo-terminal and the device's own line reader; the
// synthesiser is driven either at the clock's pace in blocks of a stated size (what a sound card
// pulling blocks does), or, with --live, by the Qt sound output on the default (or PULSE_SERVER)
// sound server.
//
// usage: keyer_latency_bench [--live] [--count N]

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "device/Frames.h"
#include "keyer/audio/QtSoundOutput.h"
#include "keyer/audio/SoundDeviceRunner.h"
#include "keyer/host/LineReader.h"
#include "keyer/host/PacedRenderer.h"
#include "keyer/host/PseudoTerminal.h"
#include "keyer/host/SharedKeyer.h"

namespace {

using namespace tarvex;
using Clock = std::chrono::steady_clock;

// Notes when a voice begins; called by the synthesiser as it renders the block the tone starts in.
class StartProbe {
public:
    void arm()
    {
        std::lock_guard guard(m_lock);
        m_started.reset();
    }
    void started()
    {
        std::lock_guard guard(m_lock);
        m_started = Clock::now();
        m_signal.notify_all();
    }
    std::optional<Clock::time_point> wait()
    {
        std::unique_lock guard(m_lock);
        m_signal.wait_for(guard, std::chrono::seconds(2), [&] { return m_started.has_value(); });
        return m_started;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_signal;
    std::optional<Clock::time_point> m_started;
};

int openLine(const std::filesystem::path& device)
{
    const int line = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    ::tcgetattr(line, &settings);
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B9600);
    ::tcsetattr(line, TCSANOW, &settings);
    return line;
}

// Writes `count` frames at random moments and returns each latency in milliseconds.
std::vector<double> measure(int line, SharedKeyer& keyer, StartProbe& probe, int count)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause(0, 10000);
    const std::string frame = messageFrame("E", 600, 40, 127);
    std::vector<double> latencies;
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));  // any phase of the block clock
        probe.arm();
        const auto written = Clock::now();
        if (::write(line, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()))
            break;
        const auto started = probe.wait();
        if (!started)
            break;
        latencies.push_back(std::chrono::duration<double, std::milli>(*started - written).count());
        while (!keyer.keyingEnded())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return latencies;
}

void report(const char* setting, std::vector<double> latencies)
{
    if (latencies.empty()) {
        std::printf("%-46s no tone started\n", setting);
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double fraction) {
        return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(fraction * latencies.size()))];
    };
    std::printf("%-46s n=%zu  p50 %.2f ms  p90 %.2f ms  p99 %.2f ms  max %.2f ms\n", setting, latencies.size(), at(0.5),
                at(0.9), at(0.99), latencies.back());
}

void measurePaced(std::size_t blockSamples, int count)
{
    auto terminal = PseudoTerminal::open();
    if (!terminal)
        return;
    SharedKeyer keyer;
    StartProbe probe;
    keyer.setTransmissionObserver([&](const Transmission&) { probe.started(); });
    LineReader reader(terminal->masterDescriptor(), keyer);
    PacedRenderer renderer(keyer, blockSamples);
    reader.start();
    renderer.start();
    const int line = openLine(terminal->devicePath());
    const auto latencies = measure(line, keyer, probe, count);
    ::close(line);
    renderer.stop();
    reader.stop();
    const std::string setting = "paced, block " + std::to_string(blockSamples) + " samples (" +
                                std::to_string(blockSamples * 1000.0 / keyer.sampleRate()).substr(0, 4) + " ms)";
    report(setting.c_str(), latencies);
}

int measureLive(int argc, char* argv[], int count)
{
    QCoreApplication application(argc, argv);
    SoundDeviceOptions options;
    options.registryFolder = std::filesystem::temp_directory_path() / ("keyer-latency-" + std::to_string(::getpid()));
    std::string notice;
    SoundDeviceRunner device(options, [&](const std::string& text) { notice = text; });
    if (!device.start()) {
        std::printf("the device did not start\n");
        return 1;
    }
    StartProbe probe;
    device.keyer().setTransmissionObserver([&](const Transmission&) { probe.started(); });
    // The sound server may hold a new stream for a while before it plays: measure once it flows.
    for (int i = 0; i < 1000 && device.keyer().position() < device.keyer().sampleRate(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (!notice.empty())
        std::printf("%s\n", notice.c_str());
    const int line = openLine(device.devicePath());
    const auto latencies = measure(line, device.keyer(), probe, count);
    ::close(line);
    device.stop();
    std::filesystem::remove_all(options.registryFolder);
    const std::string setting = "Qt sound output, " + std::to_string(QtSoundOutput::kBlockMilliseconds) +
                                " ms blocks, " + std::to_string(QtSoundOutput::kBufferMilliseconds) + " ms sink buffer";
    report(setting.c_str(), latencies);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    bool live = false;
    int count = 300;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--live") == 0)
            live = true;
        else if (std::strcmp(argv[i], "--count") == 0 && i + 1 < argc)
            count = std::max(1, std::atoi(argv[++i]));
    }
    if (live)
        return measureLive(argc, argv, count);
    for (const std::size_t block : {128u, 240u, 480u})
        measurePaced(block, count);
    return 0;
}
