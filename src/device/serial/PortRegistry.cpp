/*
 * Keeps the registry as pairs of symbolic links whose targets carry the data: the device path, and
 * the owner pid as text. readRegistration reads both links and isLive checks that the pid runs and
 * the device exists; the public functions build on those two. Every write goes through placeLink,
 * which makes a temporary link and renames it over the old one.
 */
#include "device/serial/PortRegistry.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPidSuffix = ".pid";

bool processRuns(long pid)
{
    // Signal 0 only probes. EPERM means the process exists under another user, so it still counts.
    // A pid of 0 or below is refused because kill would address a process group.
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

std::optional<RegisteredPort> readRegistration(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    const fs::path device = fs::read_symlink(folder / name, ec);
    if (ec)
        return std::nullopt;
    const fs::path pidText = fs::read_symlink(folder / (name + std::string(kPidSuffix)), ec);
    if (ec)
        return std::nullopt;
    char* end = nullptr;
    const std::string text = pidText.string();
    const long pid = std::strtol(text.c_str(), &end, 10);
    // The whole target must be digits: "4711" passes, while "47a" and "" are refused.
    if (text.empty() || *end != '\0')
        return std::nullopt;
    return RegisteredPort{name, device, pid};
}

bool isLive(const RegisteredPort& port)
{
    std::error_code ec;
    return processRuns(port.pid) && fs::exists(port.device, ec);
}

// Replaces `link` by a symbolic link to `target` in one step.
bool placeLink(const fs::path& link, const std::string& target, std::string* error)
{
    // For example "KEYER1.new4711". The dot keeps listRegisteredPorts from reading it as a port.
    const fs::path temporary = link.string() + ".new" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    // POSIX rename replaces the link in one step, so a reader sees either the old target or the
    // new one.
    if (::symlink(target.c_str(), temporary.c_str()) != 0 || ::rename(temporary.c_str(), link.c_str()) != 0) {
        if (error)
            *error = "Cannot register port " + link.string() + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

fs::path portRegistryFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return fs::path(runtime) / "tarvex-ports";
    return fs::path("/tmp") / ("tarvex-ports-" + std::to_string(::getuid()));
}

std::vector<RegisteredPort> listRegisteredPorts(const fs::path& folder)
{
    std::vector<RegisteredPort> ports;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Skipping dotted names is why registerPort refuses dots in a port name.
        if (name.find('.') != std::string::npos)
            continue;  // pid links and links being placed
        if (const auto port = readRegistration(folder, name); port && isLive(*port))
            ports.push_back(*port);
    }
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return ports;
}

bool registerPort(std::string_view name, const fs::path& device, std::string* error, const fs::path& folder)
{
    const std::string portName(name);
    // A "/" would leave the folder, and a "." would clash with the pid links and the temporary
    // links.
    if (portName.empty() || portName.find_first_of("./") != std::string::npos) {
        if (error)
            *error = "Invalid port name \"" + portName + "\"";
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    ::chmod(folder.c_str(), 0700);
    if (const auto existing = readRegistration(folder, portName);
        existing && isLive(*existing) && existing->pid != ::getpid()) {
        if (error)
            *error = "Port " + portName + " is already registered by process " + std::to_string(existing->pid);
        return false;
    }
    // The pid link goes first: a reader never sees a device link without its owner.
    return placeLink(folder / (portName + std::string(kPidSuffix)), std::to_string(::getpid()), error) &&
           placeLink(folder / portName, device.string(), error);
}

std::string firstFreePortName(std::string_view prefix, const fs::path& folder)
{
    const auto live = listRegisteredPorts(folder);
    // The live list is finite, so a free name is always reached: live KEYER1 and KEYER3 give
    // KEYER2.
    for (int number = 1;; ++number) {
        const std::string candidate = std::string(prefix) + std::to_string(number);
        if (std::none_of(live.begin(), live.end(), [&](const auto& port) { return port.name == candidate; }))
            return candidate;
    }
}

void unregisterPort(std::string_view name, const fs::path& folder)
{
    const std::string portName(name);
    const auto existing = readRegistration(folder, portName);
    // Registrations of other processes, stale or not, are left; a stale one is replaced only when
    // registerPort takes its name.
    if (!existing || existing->pid != ::getpid())
        return;
    std::error_code ec;
    fs::remove(folder / portName, ec);
    fs::remove(folder / (portName + std::string(kPidSuffix)), ec);
}

}  // namespace tarvex
