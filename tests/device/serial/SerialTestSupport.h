#pragma once
// Test helpers for the serial layer: a real pseudo-terminal pair whose master plays the device, a
// fixture tree standing in for /sys/class/tty, /proc/cmdline, /dev and the port registry, and a
// main-thread queue the test thread pumps by hand.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "device/serial/SerialPorts.h"
#include "support/TestDoubles.h"

namespace tarvex::testing {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    int master() const { return m_master; }
    const std::filesystem::path& slavePath() const { return m_slave; }

    void write(std::string_view bytes);
    // Everything that arrives until nothing more has come for `quiet`.
    std::string readAvailable(std::chrono::milliseconds quiet = std::chrono::milliseconds(50));
    // Reads until `count` bytes came or `limit` passed.
    std::string readCount(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // The device goes away: the master side closes.
    void closeMaster();

private:
    int m_master = -1;
    std::filesystem::path m_slave;
};

// A fixture tree: no real port exists unless added, and the registry is private to the test.
class PortFixture {
public:
    PortFixture();
    const PortEnvironment& environment() const { return m_environment; }
    const TempDir& dir() const { return m_dir; }

    // A real port under the fixture's /sys/class/tty; `type` writes the serial type attribute.
    void addRealPort(const std::string& name, std::optional<int> type = std::nullopt);
    void setCommandLine(const std::string& line);
    void setActiveConsoles(const std::string& names);
    void registerPty(const std::string& name, const PtyPair& pty);
    void unregister(const std::string& name);

private:
    TempDir m_dir;
    PortEnvironment m_environment;
};

// The main thread of a test: functions posted from the reader wait here until the test runs them.
class ManualMainThread {
public:
    std::function<void(std::function<void()>)> poster();
    // Waits until something was posted (or the limit passed); true when something is queued.
    bool waitForPost(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Runs what is queued now; returns how many ran.
    int runPending();
    // Drops what is queued without running it.
    void dropPending();
    std::size_t queued();

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_queue;
};

// The number of open descriptors of this process.
int openDescriptorCount();

}  // namespace tarvex::testing
