#pragma once
// The link to the device: owns one TCommPort, opens and closes it with the operator's messages,
// writes frames for the main thread, and runs the reader that polls the port every 100 ms and
// hands what it read to the main thread, waiting until the main thread has taken it.
//
// Threads: every public operation is called on the main thread; the poll loop runs on the
// reader thread. The port is shared under a lock, and the main thread closes it only under that
// lock, so the reader never touches a closed descriptor. The reader's wait for a delivery can be
// cancelled: stopping the reader while a delivery waits for a main thread that is itself busy
// stopping the reader ends the wait at once instead of deadlocking, and the delivery, when the
// main thread gets to it, does nothing.

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/Prompter.h"
#include "device/DeviceLink.h"
#include "device/serial/TCommPort.h"

namespace tarvex {

class TSIOThread {
public:
    using Receiver = DeliveryReceiver;
    // Queues a function to run on the main thread and returns at once (Qt: QMetaObject::invokeMethod
    // with a queued connection). The reader itself waits for the function to have run. Dropping the
    // function without running it is allowed: the reader notices and goes on.
    using MainThreadPost = std::function<void(std::function<void()>)>;

    static constexpr std::size_t kReceiveBufferSize = 4096;
    static constexpr std::chrono::milliseconds kPollInterval{100};
    // A flood is read in pieces; one poll takes at most this much before it delivers.
    static constexpr long kMostBytesPerPoll = 1 << 16;

    // Sets the port name, 9600 baud, 8 data bits, one stop bit and no parity. The reader does not
    // run until start().
    TSIOThread(const std::string& portName, Receiver receiver, Prompter& prompter, MainThreadPost post,
               PortEnvironment environment = PortEnvironment::system());
    // Stops the reader, waits for it, then closes the port if it is still open (without a message).
    ~TSIOThread();
    TSIOThread(const TSIOThread&) = delete;
    TSIOThread& operator=(const TSIOThread&) = delete;

    // Zeroes the receive buffer, opens the port and writes one carriage return. On failure shows
    // "Error opening comm port. Port already in use?" (the device cannot be opened) or "Error
    // opening comm port." (any other failure), leaves the port closed and returns false.
    bool openLink();
    // Closes the port; a failure shows "Error closing comm port.".
    void closeLink();
    // Closes the link, sets the seven values, and opens it again if it was open.
    void configure(const std::string& name, int baud, int dataBits, int stopBits, int parity, bool rts, bool dtr);
    // Writes the frame. A frame too long for the write buffer is refused and the link stays; when
    // the port is gone or the write is rejected, the port is closed and the reader stopped.
    SendOutcome send(const std::string& frame);

    void start();             // once, after the port has been opened
    void requestTerminate();  // the reader ends at its next check; a waiting delivery is dropped
    void stop();              // requestTerminate and wait for the reader to end

    bool isRunning() const { return m_running; }
    bool endedByError() const { return m_endedByError; }
    bool isPortOpen();
    bool isHealthy();
    long receivedCount() const { return m_receivedCount; }

    // Runs f with the port under the lock (settings for the setup dialog, and tests).
    template <class Function>
    auto withPort(Function&& f)
    {
        std::lock_guard lock(m_portMutex);
        return f(m_port);
    }

private:
    struct DeliveryChannel;

    void pollLoop();
    void readUntilTerminated();
    void deliverAndWait(std::u16string text, long count);

    Prompter& m_prompter;
    Receiver m_receiver;
    MainThreadPost m_post;

    std::mutex m_portMutex;
    TCommPort m_port;  // guarded by m_portMutex
    std::array<char16_t, kReceiveBufferSize + 1> m_receiveBuffer{};  // guarded by m_portMutex
    std::atomic<long> m_receivedCount{0};

    std::shared_ptr<DeliveryChannel> m_channel;
    std::atomic<bool> m_terminate{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_endedByError{false};
    std::thread m_thread;
};

}  // namespace tarvex
