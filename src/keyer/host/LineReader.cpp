/*
 * Polls the pseudo-terminal's master side and a wake pipe on its own thread. Bytes read go to
 * SharedKeyer::receive; a poll timeout while the engine reports a frame open becomes lineIdle,
 * which is how a frame missing its end gets acted on. stop sets the flag, then writes one byte to
 * the wake pipe so a poll blocked with no timeout returns at once, then joins.
 */
#include "keyer/host/LineReader.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "keyer/host/SharedKeyer.h"

namespace tarvex {

LineReader::LineReader(int descriptor, SharedKeyer& keyer) : m_descriptor(descriptor), m_keyer(keyer)
{
    // If the pipe cannot be made both ends stay -1: only the line is polled and the wait is
    // bounded at 200 ms.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

LineReader::~LineReader()
{
    stop();
    if (m_wake[0] >= 0) {
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }
}

void LineReader::start()
{
    if (m_thread.joinable())
        return;
    // Cleared so a reader that was stopped can be started again.
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
}

void LineReader::stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    // The pipe is non-blocking, so a full pipe cannot hang stop; a byte already in it wakes the
    // thread just the same.
    if (m_wake[1] >= 0) {
        const char byte = 0;
        [[maybe_unused]] const auto written = ::write(m_wake[1], &byte, 1);
    }
    m_thread.join();
}

void LineReader::run()
{
    char buffer[4096];
    while (!m_stopping) {
        pollfd watched[2] = {{m_descriptor, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // Without a wake pipe the loop falls back on checking the stop flag now and then.
        const int timeout = m_keyer.frameOpen() ? static_cast<int>(kQuietAfterCut.count())
                                                : (m_wake[0] >= 0 ? -1 : 200);
        const int ready = ::poll(watched, m_wake[0] >= 0 ? 2 : 1, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (ready == 0) {
            // Reached after kQuietAfterCut with a frame open, and in the fallback also after each
            // 200 ms quiet spell with none open.
            m_keyer.lineIdle();
            continue;
        }
        // Checked before the line, so a stop request wins even while bytes are waiting.
        if (watched[1].revents & POLLIN)
            break;
        if (watched[0].revents & POLLIN) {
            const ssize_t count = ::read(m_descriptor, buffer, sizeof buffer);
            if (count > 0) {
                m_keyer.receive({buffer, static_cast<std::size_t>(count)});
                continue;
            }
            // EINTR, EAGAIN and EIO, as well as a zero count, do not end the thread; any other
            // read error does.
            if (count < 0 && errno != EINTR && errno != EAGAIN && errno != EIO)
                break;
        }
        if (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL | POLLIN)) {
            // A hang-up cannot happen while the device holds its own terminal side; if the line
            // misbehaves anyway, do not spin on it.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
}

}  // namespace tarvex
