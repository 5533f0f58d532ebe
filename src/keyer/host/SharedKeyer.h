#pragma once
// The device engine shared by the thread that reads the line and the thread that renders sound:
// every call takes one lock, held only for the engine's own work (file writes happen outside it).
// Also records what is played to a WAV file and logs every frame received with the time it
// arrived. Callable from any thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "keyer/KeyerDevice.h"
#include "keyer/WavWriter.h"

namespace tarvex {

class SharedKeyer {
public:
    using WallClock = std::chrono::system_clock;

    explicit SharedKeyer(KeyerOptions options = {});
    ~SharedKeyer();

    // Records every sample rendered from now on.
    bool recordTo(const std::filesystem::path& wavFile, std::string* error = nullptr);
    // Appends one line per frame received: "yyyy-mm-dd hh:mm:ss.mmm <frame>" (UTC), marked
    // " (cut)" for a frame without its ">" and " (ignored)" for one the device did not act on.
    void logFramesTo(const std::filesystem::path& logFile);
    // Completes the recording; later samples are not recorded.
    bool finishRecording(std::string* error = nullptr);

    void receive(std::string_view bytes, WallClock::time_point arrival = WallClock::now());
    void lineIdle(WallClock::time_point now = WallClock::now());
    bool frameOpen() const;

    void render(std::int16_t* out, std::size_t count);
    bool keyingEnded() const;
    std::int64_t position() const;
    int sampleRate() const { return m_sampleRate; }

    // Called (under the lock) when a voice begins a text.
    void setTransmissionObserver(std::function<void(const Transmission&)> observer);

private:
    void writeFrameLog(std::vector<std::string> lines);

    const int m_sampleRate;
    mutable std::mutex m_lock;
    KeyerDevice m_device;
    std::vector<std::string> m_frameLines;  // filled under the lock, written after it
    WallClock::time_point m_arrival;

    std::mutex m_recordingLock;  // the recording is written by the rendering thread only
    WavWriter m_recording;

    std::mutex m_logLock;
    std::filesystem::path m_logFile;
};

// "2024-05-01 18:30:00.123", UTC.
std::string formatFrameTime(std::chrono::system_clock::time_point time);

}  // namespace tarvex
