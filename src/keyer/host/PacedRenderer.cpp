/*
 * Renders fixed blocks on its own thread and sleeps until each block's due time, so the engine's
 * sample position advances at the pace of the steady clock with nothing listening.
 */
#include "keyer/host/PacedRenderer.h"

#include <chrono>
#include <vector>

#include "keyer/host/SharedKeyer.h"

namespace tarvex {

// A zero block size becomes one sample, so the period is never zero and the loop always sleeps.
PacedRenderer::PacedRenderer(SharedKeyer& keyer, std::size_t blockSamples)
    : m_keyer(keyer), m_blockSamples(blockSamples == 0 ? 1 : blockSamples)
{
}

PacedRenderer::~PacedRenderer()
{
    stop();
}

void PacedRenderer::start()
{
    if (m_thread.joinable())
        return;
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
}

void PacedRenderer::stop()
{
    // The flag is set even when no thread runs, which makes stop harmless before start.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

void PacedRenderer::run()
{
    using Clock = std::chrono::steady_clock;
    std::vector<std::int16_t> block(m_blockSamples);
    // For example, 240 samples at 48000 Hz give a 5 ms period.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(m_blockSamples) / m_keyer.sampleRate()));
    auto due = Clock::now();
    while (!m_stopping) {
        m_keyer.render(block.data(), block.size());
        // Deadlines are absolute, so the time render takes does not add drift.
        due += period;
        // After a long stall (a suspended machine) catch up at once instead of racing.
        if (Clock::now() - due > std::chrono::seconds(1))
            due = Clock::now();
        std::this_thread::sleep_until(due);
    }
}

}  // namespace tarvex
