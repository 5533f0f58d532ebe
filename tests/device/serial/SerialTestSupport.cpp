/*
 * Helpers for the serial tests. PtyPair opens a pseudo-terminal: its slave path can be registered
 * or opened as a port while the test writes and reads the master side. PortFixture builds a fake
 * sysfs tree, command line, device folder and registry folder inside its temporary folder,
 * describing them in a PortEnvironment. ManualMainThread collects posted functions under a mutex,
 * so a test runs or drops them on its own thread when it chooses. openDescriptorCount counts the
 * process's open descriptors for leak checks.
 */
#include "SerialTestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

#include "device/serial/PortRegistry.h"

namespace tarvex::testing {

namespace fs = std::filesystem;

PtyPair::PtyPair()
{
    // O_NOCTTY keeps the test process from taking the terminal as its controlling terminal, and
    // O_CLOEXEC keeps it from leaking into child processes.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    m_slave = ::ptsname(m_master);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair()
{
    closeMaster();
}

void PtyPair::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    // Resetting to -1 makes a later call, such as the one in the destructor, a no-op.
    m_master = -1;
}

void PtyPair::write(std::string_view bytes)
{
    std::size_t done = 0;
    // Partial writes advance the offset. EAGAIN waits up to 100 ms for room and EINTR retries; any
    // other error, or a zero-byte write, throws.
    while (done < bytes.size()) {
        const ssize_t moved = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (moved > 0) {
            done += static_cast<std::size_t>(moved);
        } else if (moved < 0 && errno == EAGAIN) {
            pollfd entry{m_master, POLLOUT, 0};
            ::poll(&entry, 1, 100);
        } else if (!(moved < 0 && errno == EINTR)) {
            throw std::runtime_error("master write failed");
        }
    }
}

std::string PtyPair::readAvailable(std::chrono::milliseconds quiet)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        pollfd entry{m_master, POLLIN, 0};
        // Returns once no data arrives within quiet, or on a poll error or a read of zero bytes,
        // with everything gathered so far.
        if (::poll(&entry, 1, static_cast<int>(quiet.count())) <= 0 || !(entry.revents & POLLIN))
            return text;
        const ssize_t moved = ::read(m_master, buffer, sizeof buffer);
        if (moved <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(moved));
    }
}

std::string PtyPair::readCount(std::size_t count, std::chrono::milliseconds limit)
{
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    // Stops at count bytes or at the deadline. Each poll waits only 20 ms, so the deadline is
    // checked often, and each read asks for no more than what is missing, so the result never
    // exceeds count.
    while (text.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{m_master, POLLIN, 0};
        if (::poll(&entry, 1, 20) <= 0 || !(entry.revents & POLLIN))
            continue;
        const ssize_t moved = ::read(m_master, buffer, std::min(sizeof buffer, count - text.size()));
        if (moved > 0)
            text.append(buffer, static_cast<std::size_t>(moved));
    }
    return text;
}

PortFixture::PortFixture()
    : m_environment{m_dir / "sys/class/tty", m_dir / "cmdline", m_dir / "dev", m_dir / "ports"}
{
    fs::create_directories(m_environment.sysClassTty);
    fs::create_directories(m_environment.deviceFolder);
    // The default command line names no console.
    writeRaw(m_environment.kernelCommandLine, "quiet\n");
}

void PortFixture::addRealPort(const std::string& name, std::optional<int> type)
{
    const fs::path folder = m_environment.sysClassTty / name;
    // A device subfolder is what marks the entry as a real port. The type file is written only
    // when a type is given, so nullopt simulates a missing attribute.
    fs::create_directories(folder / "device");
    if (type)
        writeRaw(folder / "type", std::to_string(*type) + "\n");
}

void PortFixture::setCommandLine(const std::string& line)
{
    writeRaw(m_environment.kernelCommandLine, line + "\n");
}

void PortFixture::setActiveConsoles(const std::string& names)
{
    fs::create_directories(m_environment.sysClassTty / "console");
    // This file lists the consoles the system chose, such as a firmware console.
    writeRaw(m_environment.sysClassTty / "console" / "active", names + "\n");
}

void PortFixture::registerPty(const std::string& name, const PtyPair& pty)
{
    std::string error;
    // A refused registration fails the test with the registry's own message.
    if (!registerPort(name, pty.slavePath(), &error, m_environment.registryFolder))
        throw std::runtime_error(error);
}

void PortFixture::unregister(const std::string& name)
{
    unregisterPort(name, m_environment.registryFolder);
}

std::function<void(std::function<void()>)> ManualMainThread::poster()
{
    // The returned function captures this, so the ManualMainThread must outlive every poster
    // handed out. Waiters are notified after the lock is released.
    return [this](std::function<void()> function) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(function));
        }
        m_posted.notify_all();
    };
}

bool ManualMainThread::waitForPost(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // Returns true as soon as something is queued, or false when the limit passes with the queue
    // still empty.
    return m_posted.wait_for(lock, limit, [this] { return !m_queue.empty(); });
}

int ManualMainThread::runPending()
{
    std::deque<std::function<void()>> now;
    {
        std::lock_guard lock(m_mutex);
        // The queue is taken under the lock and run without it, so a function may post again; such
        // posts wait for the next call.
        now.swap(m_queue);
    }
    int ran = 0;
    for (auto& function : now) {
        function();
        ++ran;
    }
    return ran;
}

void ManualMainThread::dropPending()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        // The dropped functions are destroyed after the lock is released, when dropped goes out of
        // scope.
        dropped.swap(m_queue);
    }
}

std::size_t ManualMainThread::queued()
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

int openDescriptorCount()
{
    int count = 0;
    std::error_code ec;
    // A folder that cannot be read counts as 0. The iteration's own descriptor is among those
    // counted, so only comparisons between two calls mean anything.
    for (fs::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
        ++count;
    return count;
}

}  // namespace tarvex::testing
