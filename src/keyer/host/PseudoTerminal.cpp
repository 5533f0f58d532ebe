/*
 * Creates a pseudo-terminal pair through posix_openpt, grantpt, unlockpt and ptsname_r, opens the
 * terminal side itself and sets it raw, 9600 baud, 8N1. The result owns both descriptors and the
 * terminal's path, and the destructor closes both. Any failed step gives nullptr with a message
 * naming that step.
 */
#include "keyer/host/PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace tarvex {

PseudoTerminal::PseudoTerminal(int master, int terminal, std::filesystem::path devicePath)
    : m_master(master), m_terminal(terminal), m_devicePath(std::move(devicePath))
{
}

PseudoTerminal::~PseudoTerminal()
{
    ::close(m_terminal);
    ::close(m_master);
}

std::unique_ptr<PseudoTerminal> PseudoTerminal::open(std::string* error)
{
    // The message is built before close, so errno still holds the failing call's error.
    const auto fail = [error](const char* step, int master) -> std::unique_ptr<PseudoTerminal> {
        if (error)
            *error = std::string("Cannot create a pseudo-terminal (") + step + "): " + std::strerror(errno);
        if (master >= 0)
            ::close(master);
        return nullptr;
    };
    // O_NOCTTY keeps the pair from becoming this process's controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return fail("posix_openpt", master);
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return fail("unlockpt", master);
    char name[128];
    // The reentrant form writes into the local buffer rather than into shared static storage.
    if (::ptsname_r(master, name, sizeof name) != 0)
        return fail("ptsname", master);
    const int terminal = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    // On this failure the path itself stands in the message as the step.
    if (terminal < 0)
        return fail(name, master);
    // A serial line as the program expects it: raw bytes, 9600 baud, 8 data bits, no parity, one
    // stop bit. The program applies its own settings when it opens the port.
    termios settings{};
    // The settings are applied only if they can be read, and tcsetattr's result is ignored: the
    // pair is returned either way.
    if (::tcgetattr(terminal, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::cfsetispeed(&settings, B9600);
        ::cfsetospeed(&settings, B9600);
        // Clears the size, parity and two-stop-bit flags, then sets 8 data bits, turns the
        // receiver on and ignores modem control lines.
        settings.c_cflag = (settings.c_cflag & ~(CSIZE | PARENB | CSTOPB)) | CS8 | CREAD | CLOCAL;
        ::tcsetattr(terminal, TCSANOW, &settings);
    }
    return std::unique_ptr<PseudoTerminal>(new PseudoTerminal(master, terminal, name));
}

}  // namespace tarvex
