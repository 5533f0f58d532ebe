#include "device/serial/TSIOThread.h"

#include <algorithm>
#include <condition_variable>
#include <optional>
#include <vector>

namespace tarvex {

// Shared by the reader and the deliveries it posted, which may outlive the thread object.
struct TSIOThread::DeliveryChannel {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;                // false once the reader is asked to end
    std::uint64_t posted = 0;        // deliveries handed to the main thread
    std::uint64_t finished = 0;      // the latest delivery that ran or was dropped
};

namespace {

constexpr const char* kOpenBusyText = "Error opening comm port. Port already in use?";
constexpr const char* kOpenFailedText = "Error opening comm port.";
constexpr const char* kCloseFailedText = "Error closing comm port.";

}  // namespace

TSIOThread::TSIOThread(const std::string& portName, Receiver receiver, Prompter& prompter, MainThreadPost post,
                       PortEnvironment environment)
    : m_prompter(prompter), m_receiver(std::move(receiver)), m_post(std::move(post)),
      m_port(std::move(environment)), m_channel(std::make_shared<DeliveryChannel>())
{
    m_port.setPortName(portName);
    m_port.setBaud(9600);
    m_port.setDataBits(8);
    m_port.setStopBits(kStopBitsOne);
    m_port.setParity(kParityNone);
}

TSIOThread::~TSIOThread()
{
    stop();
}

bool TSIOThread::openLink()
{
    std::optional<ECommError> failure;
    {
        std::lock_guard lock(m_portMutex);
        m_receiveBuffer.fill(0);
        try {
            m_port.openPort();
            m_port.writeText("\r");
        } catch (const ECommError& error) {
            failure = error;
            // A port that opened but took no carriage return is of no use; do not keep it.
            try {
                m_port.closePort();
            } catch (const ECommError&) {
            }
        }
    }
    if (!failure)
        return true;
    m_prompter.notice(failure->code == kOpenFailed ? kOpenBusyText : kOpenFailedText);
    return false;
}

void TSIOThread::closeLink()
{
    bool failed = false;
    {
        std::lock_guard lock(m_portMutex);
        try {
            m_port.closePort();
        } catch (const ECommError&) {
            failed = true;
        }
    }
    if (failed)
        m_prompter.notice(kCloseFailedText);
}

void TSIOThread::configure(const std::string& name, int baud, int dataBits, int stopBits, int parity, bool rts,
                           bool dtr)
{
    const bool wasOpen = isPortOpen();
    closeLink();
    {
        std::lock_guard lock(m_portMutex);
        // The port is closed here, so none of these can fail.
        m_port.setPortName(name);
        m_port.setBaud(baud);
        m_port.setDataBits(dataBits);
        m_port.setStopBits(stopBits);
        m_port.setParity(parity);
        m_port.setRts(rts);
        m_port.setDtr(dtr);
    }
    if (wasOpen)
        openLink();
}

SendOutcome TSIOThread::send(const std::string& frame)
{
    {
        std::lock_guard lock(m_portMutex);
        try {
            m_port.writeText(frame);
            return SendOutcome::Written;
        } catch (const ECommError& error) {
            if (error.code == kTextTooLong)
                return SendOutcome::Refused;
            // The port vanished (7) or the system rejected the write (9): drop the port.
            try {
                m_port.closePort();
            } catch (const ECommError&) {
                // A port that is gone cannot take its old settings back; it is closed all the same.
            }
        }
    }
    stop();
    return SendOutcome::Failed;
}

void TSIOThread::start()
{
    if (m_thread.joinable() || m_terminate)
        return;
    m_running = true;
    m_thread = std::thread([this] { pollLoop(); });
}

void TSIOThread::requestTerminate()
{
    m_terminate = true;
    {
        std::lock_guard lock(m_channel->mutex);
        m_channel->open = false;
    }
    m_channel->changed.notify_all();
}

void TSIOThread::stop()
{
    requestTerminate();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool TSIOThread::isPortOpen()
{
    std::lock_guard lock(m_portMutex);
    return m_port.isOpen();
}

bool TSIOThread::isHealthy()
{
    if (m_endedByError)
        return false;
    std::lock_guard lock(m_portMutex);
    if (!m_port.isOpen() || m_port.hungUp())
        return false;
    try {
        m_port.requireUsable();
    } catch (const ECommError&) {
        return false;
    }
    return true;
}

void TSIOThread::pollLoop()
{
    try {
        readUntilTerminated();
    } catch (...) {
        // Nothing may escape a thread; an unexpected failure ends the reader like a port error.
        m_endedByError = true;
    }
    m_running = false;
}

void TSIOThread::readUntilTerminated()
{
    std::vector<char> bytes;
    while (!m_terminate) {
        long count = 0;
        std::u16string text;
        try {
            std::lock_guard lock(m_portMutex);
            if (m_terminate)
                break;
            long waiting = m_port.bytesWaiting();
            // Read everything that is there, and what follows within the read interval: a tty
            // hands over at most one line-discipline buffer (4 KiB) at a time.
            while (waiting > 0 && count < kMostBytesPerPoll) {
                bytes.resize(static_cast<std::size_t>(waiting) + 1);
                const long got = m_port.readInto(bytes.data(), waiting);
                if (got <= 0)
                    break;
                const long room = static_cast<long>(kReceiveBufferSize) - std::min<long>(count, kReceiveBufferSize);
                for (long i = 0; i < std::min(got, room); ++i)
                    m_receiveBuffer[static_cast<std::size_t>(count + i)] = static_cast<unsigned char>(bytes[i]);
                count += got;
                waiting = m_port.bytesWaiting();
                if (waiting == 0 && m_port.waitForInput(m_port.timeouts().readInterval))
                    waiting = m_port.bytesWaiting();
            }
            if (count > 0) {
                const auto length = std::min<std::size_t>(static_cast<std::size_t>(count), kReceiveBufferSize);
                m_receiveBuffer[length] = u'\0';
                text.assign(m_receiveBuffer.data(), length);
            }
        } catch (const ECommError&) {
            // The port was closed or vanished: the reader ends without a word, as the link will
            // learn at its next write or health check.
            m_endedByError = true;
            break;
        }
        if (count > 0) {
            m_receivedCount = count;
            deliverAndWait(std::move(text), count);
        }
        std::unique_lock lock(m_channel->mutex);
        m_channel->changed.wait_for(lock, kPollInterval, [this] { return !m_channel->open; });
    }
}

void TSIOThread::deliverAndWait(std::u16string text, long count)
{
    if (!m_post || !m_receiver)
        return;
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(m_channel->mutex);
        if (!m_channel->open)
            return;
        ticket = ++m_channel->posted;
    }
    // Marks the delivery finished when the last copy of the posted function goes, whether it ran
    // or was dropped unrun.
    struct Completion {
        Completion(std::shared_ptr<DeliveryChannel> owner, std::uint64_t number)
            : channel(std::move(owner)), ticket(number)
        {
        }
        Completion(const Completion&) = delete;
        Completion& operator=(const Completion&) = delete;
        ~Completion()
        {
            {
                std::lock_guard lock(channel->mutex);
                channel->finished = std::max(channel->finished, ticket);
            }
            channel->changed.notify_all();
        }
        std::shared_ptr<DeliveryChannel> channel;
        std::uint64_t ticket;
    };
    auto completion = std::make_shared<Completion>(m_channel, ticket);
    // The delivery carries its own copies, so it never reaches into a thread object that the main
    // thread may have destroyed in the meantime.
    m_post([channel = m_channel, completion, receiver = m_receiver, text = std::move(text), count]() mutable {
        bool deliver = false;
        {
            std::lock_guard lock(channel->mutex);
            deliver = channel->open;
        }
        if (deliver)
            receiver(text, count);
        completion.reset();
    });
    completion.reset();
    std::unique_lock lock(m_channel->mutex);
    m_channel->changed.wait(lock, [&] { return !m_channel->open || m_channel->finished >= ticket; });
}

}  // namespace tarvex
