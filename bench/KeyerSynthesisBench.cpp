// How fast the software sound device renders: seconds of audio per second of CPU, for two voices
// at 48 kHz written to a WAV file. Goal: at least 1,000 times real time.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "device/Frames.h"
#include "keyer/KeyerDevice.h"
#include "keyer/WavWriter.h"

namespace {

using namespace tarvex;

const std::filesystem::path kWavFile =
    std::filesystem::temp_directory_path() / ("keyer-bench-" + std::to_string(::getpid()) + ".wav");

// Renders until all keying has ended, writing every block to the WAV file; returns the samples.
std::int64_t renderToWav(KeyerDevice& device, WavWriter& wav, std::vector<std::int16_t>& block)
{
    const std::int64_t from = device.position();
    while (!device.keyingEnded()) {
        device.render(block.data(), block.size());
        wav.write(block.data(), block.size());
    }
    return device.position() - from;
}

// Worst case: the operator sends over a slow caller, so both voices sound nearly all the time.
void BM_TwoVoicesAtOnceToWav(benchmark::State& state)
{
    std::vector<std::int16_t> block(static_cast<std::size_t>(state.range(0)));
    std::int64_t samples = 0;
    for (auto _ : state) {
        KeyerDevice device;
        WavWriter wav;
        wav.open(kWavFile, device.sampleRate());
        device.receive(contestFrame("ARRL SS CW") + callerFrame("K1XYZ", {"123", "A", "57", "LA"}, 800, 12, 100) +
                       exchangeSentFrame("K1XYZ"));
        std::vector<std::int16_t> lead(static_cast<std::size_t>(device.sampleRate() / 2));
        device.render(lead.data(), lead.size());  // the caller has begun
        wav.write(lead.data(), lead.size());
        device.receive(messageFrame("CQ SS CQ SS DE N0ABC N0ABC TEST", 500, 20, 127));
        samples += static_cast<std::int64_t>(lead.size()) + renderToWav(device, wav, block);
        wav.close();
    }
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(static_cast<double>(samples) / 48000,
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TwoVoicesAtOnceToWav)->Arg(240)->Arg(4096)->Unit(benchmark::kMillisecond);

// A whole QSO as a session goes: CQ, the caller's call, the exchange, its reply, TU.
void BM_QsoToWav(benchmark::State& state)
{
    std::vector<std::int16_t> block(4096);
    std::int64_t samples = 0;
    for (auto _ : state) {
        KeyerDevice device;
        WavWriter wav;
        wav.open(kWavFile, device.sampleRate());
        device.receive(contestFrame("CWOPS CWT") + messageFrame("CQ CWT N0ABC", 500, 25, 127) +
                       callerFrame("K1XYZ", {"BOB", "1234", " ", " "}, 800, 28, 100) + requestFrame(Request::Call));
        samples += renderToWav(device, wav, block);
        device.receive(messageFrame("K1XYZ ALF 1", 500, 25, 127) + exchangeSentFrame("K1XYZ"));
        samples += renderToWav(device, wav, block);
        device.receive(messageFrame("TU N0ABC", 500, 25, 127));
        samples += renderToWav(device, wav, block);
        wav.close();
    }
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(static_cast<double>(samples) / 48000,
                                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QsoToWav)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(kWavFile, ec);
    return 0;
}
