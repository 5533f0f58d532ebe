/*
 * Helpers that check the device's sound and run outside tools for the keyer tests. `readWav` walks
 * the RIFF chunk list and `readRaw16` takes a headerless file; both hand their bytes to
 * `samplesOf`, which builds an `Audio` that `toneAmplitude` and `dominantFrequency` then measure
 * with a Goertzel filter. `decodeVoice` builds a sox and multimon-ng pipeline and runs it through
 * `runCommand`, which `programAvailable` also uses to probe for a tool. `shellQuote` makes a
 * single shell word out of any text, and `waitFor` polls a condition.
 */
#include "keyer/AudioCheck.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace tarvex::testing {

namespace {

// Assembles four bytes with the last one highest, so the bytes 0x10 0x00 0x00 0x00 give 16. The
// caller must make sure that at+3 lies inside the string.
std::uint32_t le32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::uint16_t le16(const std::string& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Each sample is two little-endian bytes read as a signed 16-bit value, so 0xFF 0xFF gives -1.
std::vector<std::int16_t> samplesOf(const std::string& bytes, std::size_t from, std::size_t count)
{
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(le16(bytes, from + 2 * i));
    return samples;
}

// Reading in binary mode keeps every byte as it is. A file that cannot be opened yields an empty
// string.
std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::optional<Audio> readWav(const std::filesystem::path& file)
{
    const std::string bytes = readAll(file);
    // Anything shorter than a canonical 44-byte header, or lacking the RIFF and WAVE tags at
    // offsets 0 and 8, is rejected before the chunk walk starts.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::nullopt;
    Audio audio;
    // The chunk list begins after the 12-byte RIFF header. Each chunk has a 4-byte id and a 4-byte
    // size, followed by its body.
    std::size_t at = 12;
    bool formatSeen = false;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = le32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            // Three checks on the body: audio format 1 at offset 0 (PCM), one channel at offset 2,
            // and 16 bits per sample at offset 14.
            if (le16(bytes, body) != 1 || le16(bytes, body + 2) != 1 || le16(bytes, body + 14) != 16)
                return std::nullopt;  // only 16-bit mono PCM
            audio.sampleRate = static_cast<int>(le32(bytes, body + 4));
            formatSeen = true;
        } else if (id == "data") {
            // A data chunk that comes before fmt, or whose declared size runs past the end of the
            // file, makes the whole read fail. No partial audio is returned.
            if (!formatSeen || body + size > bytes.size())
                return std::nullopt;
            // An odd trailing byte in the data chunk is dropped by the halving.
            audio.samples = samplesOf(bytes, body, size / 2);
            return audio;
        }
        // Chunk bodies are padded to an even length, so a chunk of size 7 moves on by 8 + 7 + 1 =
        // 16 bytes.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

Audio readRaw16(const std::filesystem::path& file, int sampleRate)
{
    const std::string bytes = readAll(file);
    // A file of odd length loses its last byte, because only whole 16-bit samples are kept.
    return Audio{sampleRate, samplesOf(bytes, 0, bytes.size() / 2)};
}

double toneAmplitude(const Audio& audio, double frequencyHz, std::size_t from, std::size_t to)
{
    to = std::min(to, audio.samples.size());
    // An empty or inverted range, including one that is empty after clamping to the sample count,
    // measures 0.
    if (from >= to)
        return 0;
    // Goertzel: the DFT bin of one frequency, computed by a second-order recursion.
    const double omega = 2 * std::numbers::pi * frequencyHz / audio.sampleRate;
    const double coefficient = 2 * std::cos(omega);
    double previous = 0, beforePrevious = 0;
    for (std::size_t i = from; i < to; ++i) {
        // Samples are scaled by 1/32768, so full scale is about 1.0.
        const double current = audio.samples[i] / 32768.0 + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // This is the squared magnitude of the bin. Scaling it by 2/N turns it into a sine amplitude,
    // so a full-scale tone at the probed frequency reads close to 1.0.
    const double power = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // Rounding can make the power slightly negative, so it is clamped to zero before the square
    // root.
    return 2 * std::sqrt(std::max(0.0, power)) / static_cast<double>(to - from);
}

double dominantFrequency(const Audio& audio, double lowHz, double highHz, std::size_t from, std::size_t to)
{
    double best = lowHz;
    // Starting below any possible amplitude guarantees that the first probed frequency is taken.
    // If lowHz is above highHz, the loop never runs and lowHz comes back.
    double bestAmplitude = -1;
    for (double frequency = lowHz; frequency <= highHz; frequency += 1) {
        const double amplitude = toneAmplitude(audio, frequency, from, to);
        // The comparison is strict, so on a tie the lowest frequency wins.
        if (amplitude > bestAmplitude) {
            bestAmplitude = amplitude;
            best = frequency;
        }
    }
    return best;
}

std::string shellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    // If the pipe cannot be started, the default result is returned: status -1 and empty output.
    if (!pipe)
        return result;
    char buffer[4096];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, count);
    const int status = ::pclose(pipe);
    // A command ended by a signal reports -1 rather than an exit code.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool programAvailable(const std::string& name)
{
    // Both of the probe's own output streams are discarded, so the output is exactly "yes\n" only
    // when the name resolved.
    return runCommand("command -v " + shellQuote(name) + " >/dev/null 2>&1 && echo yes").output == "yes\n";
}

std::string decodeVoice(const std::string& soxInput, int pitchHz, int wpm)
{
    // The band-pass spans 100 Hz on each side of the pitch, with its low edge kept at 50 Hz or
    // above. A 600 Hz voice gives the band 500-700.
    const int low = std::max(50, pitchHz - 100);
    const int high = pitchHz + 100;
    // Above 22 WPM the audio is slowed to about 20 WPM. At 30 WPM the speed factor is 20/30 ≈
    // 0.667, while 22 WPM and below stay at 1.0.
    const double slowing = wpm > 22 ? 20.0 / wpm : 1.0;
    std::ostringstream command;
    // The audio is resampled to raw signed 16-bit mono at 22050 Hz for the decoder. Padding adds
    // 0.5 s of silence at the start and 1 s at the end.
    command << "sox " << soxInput << " -t raw -r 22050 -e signed -b 16 -c 1 - sinc -t 50 " << low << "-" << high
            << " speed " << slowing << " pad 0.5 1 2>/dev/null | multimon-ng -q -c -a MORSE_CW -t raw - 2>/dev/null";
    const std::string raw = runCommand(command.str()).output;
    std::string text;
    std::istringstream words(raw);
    // Extracting words drops every run of blanks and newlines, so the result is the words joined
    // by single spaces with no edges.
    for (std::string word; words >> word;)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // The condition is tested once more after the deadline check, and the function fails only
        // when a test made after the deadline comes out false. Between tests it sleeps 10 ms.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace tarvex::testing
