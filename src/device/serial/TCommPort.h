#pragma once
// One serial port over POSIX termios: opened exclusively with 9600 8N1 by default, its line
// settings changed at any time, text written and read with the port's time-outs, and the settings
// found at open put back at close. Every failure is thrown as an ECommError. Only listed ports
// (SerialPorts.h) can be opened, and every write, read and byte count checks the list again, so a
// device that vanished is noticed at once. Not thread-safe: its owner serialises all calls (the
// reader thread's owner does so with a lock).

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/serial/ECommError.h"
#include "device/serial/SerialPorts.h"

namespace tarvex {

struct CommTimeouts {
    std::chrono::milliseconds readInterval{15};          // largest gap between bytes of one read
    std::chrono::milliseconds readTotalMultiplier{1};    // per byte asked for
    std::chrono::milliseconds readTotalConstant{250};
    std::chrono::milliseconds writeTotalMultiplier{1};   // per byte written
    std::chrono::milliseconds writeTotalConstant{250};
};

// Value codes of the line settings.
inline constexpr int kParityNone = 0, kParityOdd = 1, kParityEven = 2, kParityMark = 3, kParitySpace = 4;
inline constexpr int kStopBitsOne = 0, kStopBitsOneAndHalf = 1, kStopBitsTwo = 2;

// The line settings a driver holds, decoded (codes as above; two stop bits read as kStopBitsTwo).
struct DriverLineSettings {
    int baud = 0;
    int dataBits = 0;
    int parity = kParityNone;
    int stopBits = kStopBitsOne;
    bool raw = false;          // no echo, no line editing, no translation of CR and LF
    bool flowControl = false;  // RTS/CTS or XON/XOFF
};

class TCommPort {
public:
    static constexpr std::size_t kWriteBufferSize = 124;
    static constexpr std::size_t kMaxNameLength = 9;

    explicit TCommPort(PortEnvironment environment = PortEnvironment::system());
    ~TCommPort();  // closes an open port; failures are dropped
    TCommPort(const TCommPort&) = delete;
    TCommPort& operator=(const TCommPort&) = delete;

    void setPortName(const std::string& name);  // 6 while open
    const std::string& portName() const { return m_name; }

    // Stored at once; applied at once when open (on failure the old value stays and 1, 5, 4 or 3
    // is thrown).
    void setBaud(int rate);
    void setDataBits(int bits);
    void setParity(int code);
    void setStopBits(int code);
    // RTS and DTR control: 1 enable (line asserted), 0 disable. While closed they only change the
    // working settings, which the next open replaces by the driver's state.
    void setRts(bool enable);
    void setDtr(bool enable);

    int baud() const { return m_baud; }
    int dataBits() const { return m_dataBits; }
    int parity() const { return m_parity; }
    int stopBits() const { return m_stopBits; }
    int rtsControl() const { return m_rtsControl; }
    int dtrControl() const { return m_dtrControl; }
    const CommTimeouts& timeouts() const { return m_timeouts; }

    void openPort();   // nothing when already open
    void closePort();  // nothing when closed; the port counts as closed even when this throws
    bool isOpen() const { return m_open; }

    // Throws 7 unless the port is open and its name is still listed.
    void requireUsable() const;
    // Writes the text in one go, one byte per character (characters outside ASCII become "?").
    // A text longer than the write buffer is refused whole (19). A write that times out after
    // part of the text counts as done; one that wrote nothing by then is a failure (9).
    void writeText(std::string_view text);
    // Reads up to n bytes; a zero byte follows them when fewer came. Returns the count.
    long readInto(char* buffer, long n);
    // The number of bytes in the input queue.
    long bytesWaiting();
    // True when input arrives within the pause; used to collect the rest of a burst.
    bool waitForInput(std::chrono::milliseconds pause);
    // True when the other end has gone (the device was unplugged or its master side closed).
    bool hungUp() const;
    // What the driver holds now; nothing when closed or unreadable.
    std::optional<DriverLineSettings> driverSettings() const;

private:
    struct LineRecord;

    void applyWorking(int failureCode);
    void fail(int code, int error);

    PortEnvironment m_environment;
    std::unique_ptr<LineRecord> m_saved;    // the port's settings as found at open
    std::unique_ptr<LineRecord> m_working;  // what is applied while open
    bool m_open = false;
    int m_fd = -1;
    std::string m_name;  // empty: no port chosen yet
    CommTimeouts m_timeouts;
    int m_baud = 9600;
    int m_dataBits = 8;
    int m_parity = kParityNone;
    int m_stopBits = kStopBitsOne;
    int m_rtsControl = 0;
    int m_dtrControl = 0;
};

// The bytes written for a text: ASCII stays, every other character (a UTF-8 sequence, or a byte
// that is not valid UTF-8) becomes one "?".
std::string toDeviceBytes(std::string_view text);

}  // namespace tarvex
