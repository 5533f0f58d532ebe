#pragma once
// Device-change notices of the system (any device added or removed: a USB serial adapter, a
// memory stick, ...) read from a libudev monitor. The owner watches descriptor() (the UI with a
// QSocketNotifier, so the notices reach the main thread) and calls readNotices() when it becomes
// readable. Main thread only.

#include <string>
#include <vector>

struct udev;
struct udev_monitor;

namespace tarvex {

enum class DeviceChange { Added, Removed };

struct DeviceNotice {
    DeviceChange change;
    std::string subsystem;  // "tty", "usb", "block", ...
    std::string name;       // the kernel's name of the device: "ttyACM0", "1-1.2", ...
};

class DeviceChangeMonitor {
public:
    // Udev: the events after udev has created the device nodes (needs the udev daemon).
    // Kernel: the kernel's own events, for systems without the daemon (containers).
    // Automatic: udev when its daemon runs, otherwise the kernel.
    enum class Source { Automatic, Udev, Kernel };

    DeviceChangeMonitor() = default;
    ~DeviceChangeMonitor();
    DeviceChangeMonitor(const DeviceChangeMonitor&) = delete;
    DeviceChangeMonitor& operator=(const DeviceChangeMonitor&) = delete;

    // Starts listening; false (with the reason) when the system offers no monitor.
    bool start(Source source = Source::Automatic, std::string* error = nullptr);
    void stop();
    bool isRunning() const { return m_monitor != nullptr; }

    // The descriptor that becomes readable when notices wait; -1 when not running.
    int descriptor() const;
    // Every waiting add and remove notice, in order; other actions (change, bind, ...) are skipped.
    std::vector<DeviceNotice> readNotices();

private:
    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
};

}  // namespace tarvex
