/*
 * Stands in for the platform's serial layer. A test scripts the port list, whether opening
 * succeeds, link health and the outcome of each send, then runs the connection and reads back what
 * was recorded: each connect request, each frame written, each closed port and how many links are
 * still alive. Every Link holds a reference back to its FakeSerialSystem and reads and writes that
 * object's fields, so the fake must outlive every link it hands out.
 */
#pragma once
// A serial system without ports: a scripted port list and links that record what they were
// asked, for the connection's rules.

#include <string>
#include <vector>

#include "device/DeviceLink.h"

namespace tarvex::testing {

class FakeSerialSystem : public SerialSystem {
public:
    class Link : public DeviceLink {
    public:
        // liveLinks goes up here and down in the destructor, so it counts links not yet destroyed.
        // Closing a link records its port but leaves this count alone.
        Link(FakeSerialSystem& owner, std::string port) : m_owner(owner), m_port(std::move(port)) { ++m_owner.liveLinks; }
        ~Link() override { --m_owner.liveLinks; }
        SendOutcome send(const std::string& frame) override
        {
            m_owner.written.push_back(frame);
            return m_owner.sendOutcome;
        }
        void closeLink() override { m_owner.closedLinks.push_back(m_port); }
        bool isHealthy() override { return m_owner.healthy; }

    private:
        FakeSerialSystem& m_owner;
        std::string m_port;
    };

    std::vector<std::string> listSerialPorts() override { return ports; }
    bool portExists(std::string_view name) override
    {
        for (const auto& port : ports)
            if (port == name)
                return true;
        return false;
    }
    // Each call is recorded, and its receiver is kept even when opening is refused.
    std::unique_ptr<DeviceLink> connect(const LinkSettings& settings, DeliveryReceiver deliver) override
    {
        connects.push_back(settings);
        // The receiver is replaced on every call, so a test that calls it reaches the most recent
        // connect.
        receiver = std::move(deliver);
        if (!openSucceeds)
            return nullptr;
        // The link keeps the requested port so that closeLink can record which port was closed.
        return std::make_unique<Link>(*this, settings.port);
    }

    std::vector<std::string> ports;
    bool openSucceeds = true;
    bool healthy = true;
    SendOutcome sendOutcome = SendOutcome::Written;

    std::vector<LinkSettings> connects;
    std::vector<std::string> written;
    std::vector<std::string> closedLinks;
    int liveLinks = 0;
    DeliveryReceiver receiver;
};

}  // namespace tarvex::testing
