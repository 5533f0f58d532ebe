#pragma once
// Where software sound devices announce their pseudo-terminals, so that the serial port list
// shows them beside the real ports. The folder is $XDG_RUNTIME_DIR/tarvex-ports (or
// /tmp/tarvex-ports-<uid> when that variable is unset or empty), private to the user. Each port is
// two symbolic links: NAME -> the terminal's device path, and NAME.pid -> the decimal process id
// of the program serving it. A registration counts only while that process runs and the device
// path exists, so a crashed device never leaves a port that writes into someone else's terminal.
// Callable from any thread; registrations of one process are not coordinated with each other.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

struct RegisteredPort {
    std::string name;             // as listed: "SOUNDCARD", "KEYER1"
    std::filesystem::path device; // "/dev/pts/5"
    long pid = 0;
};

// The registry folder for this user (not created).
std::filesystem::path portRegistryFolder();

// The live registrations in `folder`, sorted by name; stale ones are left out.
std::vector<RegisteredPort> listRegisteredPorts(const std::filesystem::path& folder = portRegistryFolder());

// Registers `device` under `name` for the calling process, replacing a stale registration of that
// name. Fails (with a reason) when a live registration of another process holds the name.
bool registerPort(std::string_view name, const std::filesystem::path& device, std::string* error = nullptr,
                  const std::filesystem::path& folder = portRegistryFolder());

// The first of "PREFIX1", "PREFIX2", ... that no live registration holds.
std::string firstFreePortName(std::string_view prefix, const std::filesystem::path& folder = portRegistryFolder());

// Removes the registration of `name` if it belongs to the calling process.
void unregisterPort(std::string_view name, const std::filesystem::path& folder = portRegistryFolder());

}  // namespace tarvex
