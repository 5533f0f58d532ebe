#pragma once
// Reads the device's line (the master side of its pseudo-terminal) on a thread of its own and
// hands every byte to the engine as it arrives. A frame left open while the line stays quiet is
// handed on as cut, so a frame without its ">" is acted on without waiting for the next one.
// Started and stopped by the device's owner; the thread touches only the descriptor and the engine.

#include <atomic>
#include <chrono>
#include <thread>

namespace tarvex {

class SharedKeyer;

class LineReader {
public:
    // At 9600 baud a frame's bytes follow each other within about a millisecond: a frame still
    // open after this long without a byte has been cut.
    static constexpr std::chrono::milliseconds kQuietAfterCut{50};

    LineReader(int descriptor, SharedKeyer& keyer);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    void start();
    void stop();

private:
    void run();

    int m_descriptor;
    SharedKeyer& m_keyer;
    int m_wake[2] = {-1, -1};  // a byte here ends the thread's wait
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

}  // namespace tarvex
