#pragma once
// Independent checks of the device's sound for the tests: a WAV reader, a Goertzel tone detector,
// and decoding with multimon-ng (one voice at a time, through a narrow band-pass around its pitch
// and slowed to about 20 WPM, because that decoder has no frequency selection and swallows short
// dots). Plus running a command and waiting for a condition.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvex::testing {

struct Audio {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;
};

// A 16-bit mono PCM WAV file.
std::optional<Audio> readWav(const std::filesystem::path& file);
// Raw 16-bit little-endian mono samples.
Audio readRaw16(const std::filesystem::path& file, int sampleRate);

// The amplitude (as a fraction of full scale) of one frequency in samples [from, to).
double toneAmplitude(const Audio& audio, double frequencyHz, std::size_t from, std::size_t to);
// The strongest frequency between lowHz and highHz (1 Hz steps) in samples [from, to).
double dominantFrequency(const Audio& audio, double lowHz, double highHz, std::size_t from, std::size_t to);

// The text multimon-ng reads from one voice of a recording, blanks collapsed and trimmed.
// `soxInput` names the input as sox takes it (a WAV path, or "-t raw ... file").
std::string decodeVoice(const std::string& soxInput, int pitchHz, int wpm);

struct CommandResult {
    int status = -1;
    std::string output;  // standard output
};
CommandResult runCommand(const std::string& command);
bool programAvailable(const std::string& name);

std::string shellQuote(const std::string& text);

// Polls `condition` until it holds or `limit` passes; true when it held.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace tarvex::testing
