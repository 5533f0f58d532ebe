#pragma once
// The system's serial ports as the operator sees them: the real ports the kernel lists under
// /sys/class/tty (plug-in USB devices first, then built-in ports that really exist, never the
// kernel console), followed by the software sound devices registered in the port registry. A port
// is known by its short name ("ttyACM0", "KEYER1"); only a listed port resolves to a device path.
// Stateless; callable from any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// Where the port list looks. Tests point every path at a fixture tree.
struct PortEnvironment {
    std::filesystem::path sysClassTty;        // "/sys/class/tty"
    std::filesystem::path kernelCommandLine;  // "/proc/cmdline"
    std::filesystem::path deviceFolder;       // "/dev"
    std::filesystem::path registryFolder;     // the port registry of software devices

    static PortEnvironment system();
};

struct SerialPortEntry {
    std::string name;              // short name as listed
    std::filesystem::path device;  // the device node to open
    bool registered = false;       // a software device from the port registry
};

// Every listed port in list order.
std::vector<SerialPortEntry> serialPortEntries(const PortEnvironment& environment = PortEnvironment::system());

// Empties the list, fills it with the port names in list order and returns their number.
int listSerialPorts(std::vector<std::string>& list, const PortEnvironment& environment = PortEnvironment::system());

// True when the name is listed, compared without regard to case.
bool portExists(std::string_view name, const PortEnvironment& environment = PortEnvironment::system());

// The listed port of that name (compared without regard to case), if any.
std::optional<SerialPortEntry> findSerialPort(std::string_view name,
                                              const PortEnvironment& environment = PortEnvironment::system());

// The console device names of a kernel command line ("console=ttyS0,115200n8" gives "ttyS0").
std::vector<std::string> kernelConsoleNames(std::string_view commandLine);

}  // namespace tarvex
