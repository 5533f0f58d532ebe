#pragma once
// The serial layer as the connection sees it: the system's port list and links made of a reader
// thread with its port. Main thread only (the readers it starts deliver through the main-thread
// post it was given).

#include "device/DeviceLink.h"
#include "device/serial/TSIOThread.h"

namespace tarvex {

// One connected link: the reader thread and its open port.
class SerialLink final : public DeviceLink {
public:
    explicit SerialLink(std::unique_ptr<TSIOThread> thread) : m_thread(std::move(thread)) {}

    SendOutcome send(const std::string& frame) override { return m_thread->send(frame); }
    void closeLink() override;
    bool isHealthy() override { return m_thread->isHealthy(); }

    TSIOThread& thread() { return *m_thread; }

private:
    std::unique_ptr<TSIOThread> m_thread;
};

class SystemSerial final : public SerialSystem {
public:
    SystemSerial(Prompter& prompter, TSIOThread::MainThreadPost post,
                 PortEnvironment environment = PortEnvironment::system());

    std::vector<std::string> listSerialPorts() override;
    bool portExists(std::string_view name) override;
    std::unique_ptr<DeviceLink> connect(const LinkSettings& settings, DeliveryReceiver receiver) override;

private:
    Prompter& m_prompter;
    TSIOThread::MainThreadPost m_post;
    PortEnvironment m_environment;
};

}  // namespace tarvex
