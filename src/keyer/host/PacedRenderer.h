#pragma once
// Renders the device's sound at the pace of the wall clock when no sound output takes it (a
// headless machine, or --no-audio), so that timing, replies and recording go on exactly as if
// someone were listening. Runs on a thread of its own between start and stop.

#include <atomic>
#include <cstddef>
#include <thread>

namespace tarvex {

class SharedKeyer;

class PacedRenderer {
public:
    PacedRenderer(SharedKeyer& keyer, std::size_t blockSamples);
    ~PacedRenderer();
    PacedRenderer(const PacedRenderer&) = delete;
    PacedRenderer& operator=(const PacedRenderer&) = delete;

    void start();
    void stop();
    bool running() const { return m_thread.joinable(); }

private:
    void run();

    SharedKeyer& m_keyer;
    std::size_t m_blockSamples;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

}  // namespace tarvex
