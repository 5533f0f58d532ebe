/*
 * Opens a terminal device the way the program does and writes byte strings to it in full, retrying
 * after interrupts and partial writes.
 */
#include "keyer/SerialLine.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tarvex::testing {

int openLikeTheProgram(const std::filesystem::path& device)
{
    // If opening fails, -1 is returned and there is no descriptor to close.
    const int descriptor = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    ::ioctl(descriptor, TIOCEXCL);
    termios settings{};
    if (::tcgetattr(descriptor, &settings) != 0) {
        ::close(descriptor);
        return -1;
    }
    ::cfmakeraw(&settings);
    ::cfsetispeed(&settings, B9600);
    ::cfsetospeed(&settings, B9600);
    // Clears the size, parity and two-stop-bit flags, then sets 8 data bits, enables the receiver
    // and ignores modem control lines.
    settings.c_cflag = (settings.c_cflag & ~(CSIZE | PARENB | CSTOPB)) | CS8 | CREAD | CLOCAL;
    // If tcsetattr fails, the descriptor is closed before returning -1, as after a failed
    // tcgetattr.
    if (::tcsetattr(descriptor, TCSANOW, &settings) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

bool writeAll(int descriptor, std::string_view bytes)
{
    // Empty input returns true without calling write.
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        // An interrupted write is retried with the same bytes.
        if (written < 0 && errno == EINTR)
            continue;
        // Any other error, or a write of zero bytes, gives up with false; bytes already written
        // stay written.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace tarvex::testing
