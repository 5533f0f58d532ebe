#pragma once
// The pseudo-terminal the software device serves: it keeps the master side, and the terminal's
// device path (/dev/pts/N) is what a program opens as a serial port. The device also holds the
// terminal side open itself, so the master never reports a hang-up between the program's
// connections. Owned by whoever started the device; the master may be read by one other thread.

#include <filesystem>
#include <memory>
#include <string>

namespace tarvex {

class PseudoTerminal {
public:
    // Opens a new pair, the terminal side raw at 9600 baud 8N1; nothing on failure (with why).
    static std::unique_ptr<PseudoTerminal> open(std::string* error = nullptr);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int masterDescriptor() const { return m_master; }
    const std::filesystem::path& devicePath() const { return m_devicePath; }

private:
    PseudoTerminal(int master, int terminal, std::filesystem::path devicePath);

    int m_master;
    int m_terminal;
    std::filesystem::path m_devicePath;
};

}  // namespace tarvex
