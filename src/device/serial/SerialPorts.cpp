#include "device/serial/SerialPorts.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <fstream>
#include <linux/serial.h>
#include <sstream>
#include <sys/ioctl.h>
#include <unistd.h>

#include "common/Text.h"
#include "device/serial/PortRegistry.h"

namespace tarvex {

namespace fs = std::filesystem;

namespace {

std::string readSmallFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool isPlugInPort(std::string_view name)
{
    return startsWith(name, "ttyACM") || startsWith(name, "ttyUSB");
}

// "ttyUSB2" before "ttyUSB10": names compared by their text, then by their trailing number.
bool naturalLess(const std::string& a, const std::string& b)
{
    auto split = [](const std::string& name) {
        std::size_t digits = name.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
            --digits;
        const std::string number = name.substr(digits);
        return std::pair{name.substr(0, digits), number.empty() ? -1LL : std::stoll(number.substr(0, 18))};
    };
    return split(a) < split(b);
}

// The serial type of a built-in UART. serial_core publishes it as the "type" attribute; where that
// attribute is missing, TIOCGSERIAL asks the driver. Type 0 (PORT_UNKNOWN) is a port slot the
// driver reserved without finding a UART behind it.
std::optional<int> uartType(const fs::path& ttyFolder, const fs::path& node)
{
    std::error_code ec;
    if (fs::exists(ttyFolder / "type", ec)) {
        const std::string text = trim(readSmallFile(ttyFolder / "type"));
        if (const auto value = parseInteger(text))
            return static_cast<int>(*value);
        return std::nullopt;
    }
    const int fd = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    serial_struct info{};
    const bool known = ::ioctl(fd, TIOCGSERIAL, &info) == 0;
    ::close(fd);
    if (!known)
        return std::nullopt;
    return info.type;
}

bool isConsole(const std::string& name, const std::vector<std::string>& consoles)
{
    return std::find(consoles.begin(), consoles.end(), name) != consoles.end();
}

}  // namespace

PortEnvironment PortEnvironment::system()
{
    return {"/sys/class/tty", "/proc/cmdline", "/dev", portRegistryFolder()};
}

std::vector<std::string> kernelConsoleNames(std::string_view commandLine)
{
    std::vector<std::string> names;
    std::istringstream words{std::string(commandLine)};
    std::string word;
    while (words >> word) {
        if (word == "--")
            break;  // what follows belongs to init
        if (!startsWith(word, "console="))
            continue;
        std::string name = word.substr(8, word.find(',') == std::string::npos ? std::string::npos : word.find(',') - 8);
        if (startsWith(name, "/dev/"))
            name = name.substr(5);
        if (!name.empty())
            names.push_back(name);
    }
    return names;
}

namespace {

// The listed ports whose names pass `wanted`, in list order. Only those names are looked at
// closely, so finding one port costs a directory listing, not a check of every terminal.
template <class Wanted>
std::vector<SerialPortEntry> collectPorts(const PortEnvironment& environment, Wanted wanted)
{
    // The consoles named on the kernel command line, and those the kernel reports as active (a
    // console chosen by the firmware never appears on the command line). Read once, when needed.
    std::optional<std::vector<std::string>> consoles;
    auto consoleNames = [&]() -> const std::vector<std::string>& {
        if (!consoles) {
            consoles = kernelConsoleNames(readSmallFile(environment.kernelCommandLine));
            std::istringstream active(readSmallFile(environment.sysClassTty / "console" / "active"));
            for (std::string name; active >> name;)
                consoles->push_back(name);
        }
        return *consoles;
    };

    std::vector<std::string> plugIn;
    std::vector<std::string> builtIn;
    std::error_code ec;
    for (fs::directory_iterator it(environment.sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path folder = it->path();
        const std::string name = folder.filename().string();
        if (!wanted(name))
            continue;
        std::error_code statError;
        if (!fs::exists(folder / "device", statError) || isConsole(name, consoleNames()))
            continue;  // virtual terminals, pseudo-terminals and the console
        if (isPlugInPort(name)) {
            plugIn.push_back(name);
            continue;
        }
        const bool builtInUart = startsWith(name, "ttyS");
        if (fs::exists(folder / "type", statError) || builtInUart) {
            const auto type = uartType(folder, environment.deviceFolder / name);
            if (!type || *type == 0)
                continue;
        }
        builtIn.push_back(name);
    }
    std::sort(plugIn.begin(), plugIn.end(), naturalLess);
    std::sort(builtIn.begin(), builtIn.end(), naturalLess);

    std::vector<SerialPortEntry> entries;
    for (const auto* group : {&plugIn, &builtIn})
        for (const auto& name : *group)
            entries.push_back({name, environment.deviceFolder / name, false});
    for (const auto& port : listRegisteredPorts(environment.registryFolder)) {
        if (!wanted(port.name))
            continue;
        const bool shadowed = std::any_of(entries.begin(), entries.end(),
                                          [&](const auto& entry) { return equalsIgnoreCase(entry.name, port.name); });
        if (!shadowed)
            entries.push_back({port.name, port.device, true});
    }
    return entries;
}

}  // namespace

std::vector<SerialPortEntry> serialPortEntries(const PortEnvironment& environment)
{
    return collectPorts(environment, [](const std::string&) { return true; });
}

int listSerialPorts(std::vector<std::string>& list, const PortEnvironment& environment)
{
    list.clear();
    for (auto& entry : serialPortEntries(environment))
        list.push_back(std::move(entry.name));
    return static_cast<int>(list.size());
}

std::optional<SerialPortEntry> findSerialPort(std::string_view name, const PortEnvironment& environment)
{
    auto entries = collectPorts(environment, [name](const std::string& candidate) {
        return equalsIgnoreCase(candidate, name);
    });
    if (entries.empty())
        return std::nullopt;
    return std::move(entries.front());
}

bool portExists(std::string_view name, const PortEnvironment& environment)
{
    return findSerialPort(name, environment).has_value();
}

}  // namespace tarvex
