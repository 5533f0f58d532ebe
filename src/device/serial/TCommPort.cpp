#include "device/serial/TCommPort.h"

// termios2 (from the kernel headers, not glibc's termios) carries any baud rate, so the rates
// glibc has no constant for (14400, 28800, 56000) reach drivers that support them.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarvex {

namespace {

using Clock = std::chrono::steady_clock;

// The rates with a classic constant; every other rate goes out as BOTHER with the number itself.
speed_t classicRate(int rate)
{
    switch (rate) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return BOTHER;
    }
}

int remainingMilliseconds(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

short pollOnce(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, timeoutMs);
    return ready > 0 ? entry.revents : 0;
}

}  // namespace

struct TCommPort::LineRecord {
    termios2 settings{};
};

std::string toDeviceBytes(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
        if (lead > 0xF4)
            length = 1;
        std::size_t taken = 1;
        while (taken < length && i + taken < text.size() && (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80)
            ++taken;
        bytes.push_back('?');
        i += taken;  // a cut-off sequence is one character too
    }
    return bytes;
}

TCommPort::TCommPort(PortEnvironment environment)
    : m_environment(std::move(environment)), m_saved(std::make_unique<LineRecord>()),
      m_working(std::make_unique<LineRecord>())
{
}

TCommPort::~TCommPort()
{
    try {
        closePort();
    } catch (const ECommError&) {
        // Nothing left to tell anyone: the descriptor is released either way.
    }
}

void TCommPort::fail(int code, int error)
{
    throw ECommError{code, error};
}

void TCommPort::setPortName(const std::string& name)
{
    if (m_open)
        fail(kNameWhileOpen, EBUSY);
    m_name = name;
}

void TCommPort::applyWorking(int failureCode)
{
    termios2 t = m_working->settings;
    const bool valid = m_baud > 0 && m_dataBits >= 5 && m_dataBits <= 8 && m_parity >= kParityNone &&
                       m_parity <= kParitySpace && m_stopBits >= kStopBitsOne && m_stopBits <= kStopBitsTwo &&
                       // one and a half stop bits exist only with five data bits (16550 and its kin)
                       (m_stopBits != kStopBitsOneAndHalf || m_dataBits == 5);
    if (!valid)
        fail(failureCode, EINVAL);

    // Raw bytes both ways: no echo, no line editing, no CR/LF translation, no software or
    // hardware flow control (the device has none), modem lines ignored, reads never block.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                        IXANY | INPCK | IUCLC | IMAXBEL);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | CIBAUD);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;

    t.c_cflag |= classicRate(m_baud);
    t.c_ispeed = static_cast<speed_t>(m_baud);
    t.c_ospeed = static_cast<speed_t>(m_baud);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= kSizes[m_dataBits - 5];
    switch (m_parity) {
    case kParityOdd: t.c_cflag |= PARENB | PARODD; break;
    case kParityEven: t.c_cflag |= PARENB; break;
    case kParityMark: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case kParitySpace: t.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (m_stopBits != kStopBitsOne)
        t.c_cflag |= CSTOPB;  // two, or one and a half with five data bits

    if (::ioctl(m_fd, TCSETS2, &t) != 0)
        fail(failureCode, errno);
    m_working->settings = t;
}

void TCommPort::setBaud(int rate)
{
    const int old = m_baud;
    m_baud = rate;
    if (!m_open)
        return;
    try {
        applyWorking(kBaudRejected);
    } catch (const ECommError&) {
        m_baud = old;
        throw;
    }
}

void TCommPort::setDataBits(int bits)
{
    const int old = m_dataBits;
    m_dataBits = bits;
    if (!m_open)
        return;
    try {
        applyWorking(kDataBitsRejected);
    } catch (const ECommError&) {
        m_dataBits = old;
        throw;
    }
}

void TCommPort::setParity(int code)
{
    const int old = m_parity;
    m_parity = code;
    if (!m_open)
        return;
    try {
        applyWorking(kParityRejected);
    } catch (const ECommError&) {
        m_parity = old;
        throw;
    }
}

void TCommPort::setStopBits(int code)
{
    const int old = m_stopBits;
    m_stopBits = code;
    if (!m_open)
        return;
    try {
        applyWorking(kStopBitsRejected);
    } catch (const ECommError&) {
        m_stopBits = old;
        throw;
    }
}

void TCommPort::setRts(bool enable)
{
    if (!m_open) {
        m_rtsControl = enable ? 1 : 0;
        return;
    }
    int line = TIOCM_RTS;
    if (::ioctl(m_fd, enable ? TIOCMBIS : TIOCMBIC, &line) != 0)
        fail(kStopBitsRejected, errno);
    m_rtsControl = enable ? 1 : 0;
}

void TCommPort::setDtr(bool enable)
{
    if (!m_open) {
        m_dtrControl = enable ? 1 : 0;
        return;
    }
    int line = TIOCM_DTR;
    if (::ioctl(m_fd, enable ? TIOCMBIS : TIOCMBIC, &line) != 0)
        fail(kStopBitsRejected, errno);
    m_dtrControl = enable ? 1 : 0;
}

void TCommPort::openPort()
{
    if (m_open)
        return;
    // The working baud rate, data bits, parity and stop bits survive the open; everything else
    // comes from the driver.
    const int baud = m_baud, dataBits = m_dataBits, parity = m_parity, stopBits = m_stopBits;

    // Only a listed port is opened: a stray name must never reach the kernel console or a
    // device that is not a serial port. Longer names than Windows allowed are refused rather than
    // cut, because a cut name opens some other port.
    if (m_name.size() > kMaxNameLength)
        fail(kOpenFailed, ENAMETOOLONG);
    const auto entry = findSerialPort(m_name, m_environment);
    if (!entry)
        fail(kOpenFailed, ENOENT);

    // O_NONBLOCK: never wait for carrier at open; the time-outs are kept with poll().
    const int fd = ::open(entry->device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(kOpenFailed, errno);
    auto giveUp = [fd](int code, int error) {
        ::close(fd);
        throw ECommError{code, error};
    };
    if (!::isatty(fd))
        giveUp(kOpenFailed, ENOTTY);
    // TIOCEXCL keeps other programs out; the lock also stops a second Tarvex (or anyone running
    // as root, whom TIOCEXCL does not stop) that honours it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        giveUp(kOpenFailed, errno == EWOULDBLOCK ? EBUSY : errno);
    if (::ioctl(fd, TIOCEXCL) != 0)
        giveUp(kOpenFailed, errno);

    termios2 found{};
    if (::ioctl(fd, TCGETS2, &found) != 0)
        giveUp(kGetSettingsFailed, errno);
    m_saved->settings = found;
    if (::ioctl(fd, TCGETS2, &m_working->settings) != 0)
        giveUp(kGetSettingsFailed, errno);
    int lines = 0;
    const bool haveLines = ::ioctl(fd, TIOCMGET, &lines) == 0;  // a pseudo-terminal has none
    m_rtsControl = haveLines && (lines & TIOCM_RTS) ? 1 : 0;
    m_dtrControl = haveLines && (lines & TIOCM_DTR) ? 1 : 0;

    m_baud = baud;
    m_dataBits = dataBits;
    m_parity = parity;
    m_stopBits = stopBits;
    m_fd = fd;
    try {
        applyWorking(kSetSettingsFailed);
    } catch (const ECommError& error) {
        m_fd = -1;
        giveUp(kSetSettingsFailed, error.lastError);
    }
    // The driver queue sizes and the time-outs need no call on Linux: tty queues are fixed and
    // the time-outs are kept by writeText and readInto themselves.
    m_open = true;
}

void TCommPort::closePort()
{
    if (!m_open)
        return;
    const int fd = m_fd;
    m_fd = -1;
    m_open = false;
    const bool restored = ::ioctl(fd, TCSETS2, &m_saved->settings) == 0;
    const int restoreError = errno;
    // Linux releases the descriptor even when close() reports an error, so the port is closed
    // from here on whatever happens; it must never be touched again.
    const bool closed = ::close(fd) == 0 || errno == EINTR;
    const int closeError = errno;
    if (!restored)
        fail(kSetSettingsFailed, restoreError);
    if (!closed)
        fail(kCloseFailed, closeError);
}

void TCommPort::requireUsable() const
{
    if (!m_open)
        throw ECommError{kPortNotUsable, EBADF};
    if (!portExists(m_name, m_environment))
        throw ECommError{kPortNotUsable, ENODEV};
}

void TCommPort::writeText(std::string_view text)
{
    requireUsable();
    if (text.empty())
        return;
    const std::string bytes = toDeviceBytes(text);
    if (bytes.size() > kWriteBufferSize)
        fail(kTextTooLong, EMSGSIZE);
    char buffer[kWriteBufferSize];
    std::copy(bytes.begin(), bytes.end(), buffer);

    const auto deadline = Clock::now() + m_timeouts.writeTotalMultiplier * static_cast<long>(bytes.size()) +
                          m_timeouts.writeTotalConstant;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t moved = ::write(m_fd, buffer + written, bytes.size() - written);
        if (moved > 0) {
            written += static_cast<std::size_t>(moved);
            continue;
        }
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved < 0 && errno != EAGAIN)
            fail(kWriteFailed, errno);
        const int left = remainingMilliseconds(deadline);
        if (left == 0)
            break;
        pollOnce(m_fd, POLLOUT, left);
    }
    if (written == 0)
        fail(kWriteFailed, ETIMEDOUT);  // nothing left the computer: the frame is lost, say so
}

long TCommPort::readInto(char* buffer, long n)
{
    requireUsable();
    if (n <= 0)
        return 0;
    const auto deadline =
        Clock::now() + m_timeouts.readTotalMultiplier * n + m_timeouts.readTotalConstant;
    long count = 0;
    while (count < n) {
        const ssize_t moved = ::read(m_fd, buffer + count, static_cast<std::size_t>(n - count));
        if (moved > 0) {
            count += moved;
            continue;
        }
        if (moved == 0)
            break;  // the line was hung up; the next check notices
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            fail(kReadFailed, errno);
        int wait = remainingMilliseconds(deadline);
        if (count > 0)
            wait = std::min<int>(wait, static_cast<int>(m_timeouts.readInterval.count()));
        if (wait == 0 || !(pollOnce(m_fd, POLLIN, wait) & POLLIN))
            break;
    }
    if (count < n)
        buffer[count] = '\0';
    return count;
}

long TCommPort::bytesWaiting()
{
    requireUsable();
    int count = 0;
    if (::ioctl(m_fd, FIONREAD, &count) != 0)
        fail(kStatusFailed, errno);
    return count;
}

bool TCommPort::waitForInput(std::chrono::milliseconds pause)
{
    if (!m_open)
        return false;
    return pollOnce(m_fd, POLLIN, static_cast<int>(pause.count())) & POLLIN;
}

bool TCommPort::hungUp() const
{
    if (!m_open)
        return false;
    return pollOnce(m_fd, 0, 0) & (POLLHUP | POLLERR | POLLNVAL);
}

std::optional<DriverLineSettings> TCommPort::driverSettings() const
{
    termios2 t{};
    if (!m_open || ::ioctl(m_fd, TCGETS2, &t) != 0)
        return std::nullopt;
    DriverLineSettings line;
    line.baud = static_cast<int>(t.c_ospeed);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    for (int bits = 5; bits <= 8; ++bits)
        if ((t.c_cflag & CSIZE) == kSizes[bits - 5])
            line.dataBits = bits;
    if (t.c_cflag & PARENB) {
        const bool odd = t.c_cflag & PARODD;
        line.parity = t.c_cflag & CMSPAR ? (odd ? kParityMark : kParitySpace) : (odd ? kParityOdd : kParityEven);
    }
    line.stopBits = t.c_cflag & CSTOPB ? kStopBitsTwo : kStopBitsOne;
    line.raw = !(t.c_lflag & (ICANON | ECHO | ISIG)) && !(t.c_oflag & OPOST) && !(t.c_iflag & (ICRNL | INLCR | IGNCR));
    line.flowControl = (t.c_cflag & CRTSCTS) || (t.c_iflag & (IXON | IXOFF));
    return line;
}

}  // namespace tarvex
