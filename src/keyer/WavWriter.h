#pragma once
// Records mono 16-bit PCM samples into a WAV file. The samples go to a temporary file beside the
// target, which replaces the target only when the recording is closed with its header complete,
// so an interrupted recording never leaves a truncated WAV under the target's name. One thread at
// a time.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tarvex {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const std::filesystem::path& target, int sampleRate, std::string* error = nullptr);
    bool write(const std::int16_t* samples, std::size_t count);
    // Completes the header and puts the file in place.
    bool close(std::string* error = nullptr);

    bool isOpen() const { return m_stream.is_open(); }
    std::uint64_t samplesWritten() const { return m_samples; }

private:
    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    std::ofstream m_stream;
    int m_sampleRate = 0;
    std::uint64_t m_samples = 0;
    bool m_failed = false;  // the file system refused a write
    bool m_full = false;    // the recording reached the largest size a WAV header can state
};

}  // namespace tarvex
