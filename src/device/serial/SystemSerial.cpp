/*
 * Builds links for the connection: connect makes a reader thread for the chosen port, stores its
 * settings, opens the port, starts reading and returns a link owning the thread. Listing and
 * lookups use the environment stored at construction.
 */
#include "device/serial/SystemSerial.h"

namespace tarvex {

void SerialLink::closeLink()
{
    // The reader goes first, so that closing never races a poll.
    m_thread->stop();
    m_thread->closeLink();
}

SystemSerial::SystemSerial(Prompter& prompter, TSIOThread::MainThreadPost post, PortEnvironment environment)
    : m_prompter(prompter), m_post(std::move(post)), m_environment(std::move(environment))
{
}

std::vector<std::string> SystemSerial::listSerialPorts()
{
    std::vector<std::string> names;
    tarvex::listSerialPorts(names, m_environment);
    return names;
}

bool SystemSerial::portExists(std::string_view name)
{
    return tarvex::portExists(name, m_environment);
}

std::unique_ptr<DeviceLink> SystemSerial::connect(const LinkSettings& settings, DeliveryReceiver receiver)
{
    auto thread = std::make_unique<TSIOThread>(settings.port, std::move(receiver), m_prompter, m_post, m_environment);
    thread->configure(settings.port, settings.baud, settings.dataBits, settings.stopBits, settings.parity, settings.rts,
                      settings.dtr);
    // On failure openLink has already shown a notice; the unstarted thread is destroyed and the
    // caller gets nullptr.
    if (!thread->openLink())
        return nullptr;
    thread->start();
    return std::make_unique<SerialLink>(std::move(thread));
}

}  // namespace tarvex
