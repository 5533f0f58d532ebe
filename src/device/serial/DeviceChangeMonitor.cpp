/*
 * Wraps a libudev netlink monitor. start picks udev or kernel events, creates the context and the
 * monitor, and makes the monitor's descriptor non-blocking. readNotices drains every waiting
 * event, keeping add and remove ones. stop releases both handles and is called by start and by the
 * destructor, so start may be repeated and a failed start holds nothing.
 */
#include "device/serial/DeviceChangeMonitor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libudev.h>
#include <string_view>
#include <unistd.h>

namespace tarvex {

DeviceChangeMonitor::~DeviceChangeMonitor()
{
    stop();
}

bool DeviceChangeMonitor::start(Source source, std::string* error)
{
    // A second start releases the monitor of the first.
    stop();
    if (source == Source::Automatic)  // libudev's own test for a running daemon
        source = ::access("/run/udev/control", F_OK) == 0 ? Source::Udev : Source::Kernel;
    m_udev = ::udev_new();
    if (m_udev)
        m_monitor = ::udev_monitor_new_from_netlink(m_udev, source == Source::Udev ? "udev" : "kernel");
    if (m_monitor && ::udev_monitor_enable_receiving(m_monitor) < 0) {
        ::udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
    }
    if (!m_monitor) {
        if (error)
            *error = std::string("Cannot watch for device changes: ") + std::strerror(errno);
        // This also frees m_udev when only the monitor could not be made; the message was built
        // first, so stop cannot change the errno it reports.
        stop();
        return false;
    }
    // Reads must never block the main thread.
    const int fd = ::udev_monitor_get_fd(m_monitor);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return true;
}

void DeviceChangeMonitor::stop()
{
    if (m_monitor)
        ::udev_monitor_unref(m_monitor);
    if (m_udev)
        ::udev_unref(m_udev);
    m_monitor = nullptr;
    m_udev = nullptr;
}

int DeviceChangeMonitor::descriptor() const
{
    return m_monitor ? ::udev_monitor_get_fd(m_monitor) : -1;
}

std::vector<DeviceNotice> DeviceChangeMonitor::readNotices()
{
    std::vector<DeviceNotice> notices;
    if (!m_monitor)
        return notices;
    // On the non-blocking descriptor, receive returns null once the queue is empty, which ends the
    // loop.
    while (udev_device* device = ::udev_monitor_receive_device(m_monitor)) {
        const char* action = ::udev_device_get_action(device);
        const char* subsystem = ::udev_device_get_subsystem(device);
        const char* name = ::udev_device_get_sysname(device);
        // An event without an action is treated as empty text and skipped.
        const std::string_view what = action ? action : "";
        if (what == "add" || what == "remove")
            notices.push_back({what == "add" ? DeviceChange::Added : DeviceChange::Removed, subsystem ? subsystem : "",
                               name ? name : ""});
        ::udev_device_unref(device);
    }
    return notices;
}

}  // namespace tarvex
