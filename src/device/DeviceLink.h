#pragma once
// What the connection needs of the serial layer, so that its rules run and are tested without a
// device: the port list, and a link (the reader thread with its open port) created from the
// dialog's settings. The serial library implements both over termios; tests may substitute them.
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// The port values a connection is made with (codes as in the serial port: parity 0 none, 1 odd,
// 2 even, 3 mark, 4 space; stop bits 0 one, 1 one and a half, 2 two).
struct LinkSettings {
    std::string port;
    int baud = 9600;
    int dataBits = 8;
    int stopBits = 0;
    int parity = 0;
    bool rts = true;
    bool dtr = true;
};

enum class SendOutcome {
    Written,  // the frame went out
    Refused,  // the frame is longer than the write buffer; nothing went out, the link is intact
    Failed,   // the port is gone or the system rejected the write; the link has closed itself
};

// Text the device sent, delivered on the main thread: the first characters (at most 4096, one
// byte each widened) and the number of bytes read, which may be larger.
using DeliveryReceiver = std::function<void(std::u16string_view text, long count)>;

class DeviceLink {
public:
    virtual ~DeviceLink() = default;  // stops the reader and closes the port without a message

    virtual SendOutcome send(const std::string& frame) = 0;
    // Stops the reader and closes the port, telling the operator when closing fails.
    virtual void closeLink() = 0;
    // False once the port is closed, gone from the port list, hung up, or its reader ended on an error.
    virtual bool isHealthy() = 0;
};

class SerialSystem {
public:
    virtual ~SerialSystem() = default;

    virtual std::vector<std::string> listSerialPorts() = 0;
    virtual bool portExists(std::string_view name) = 0;
    // Creates the link, configures and opens its port and starts its reader. When the port does
    // not open, the operator has been told why and nothing is returned.
    virtual std::unique_ptr<DeviceLink> connect(const LinkSettings& settings, DeliveryReceiver receiver) = 0;
};

}  // namespace tarvex
