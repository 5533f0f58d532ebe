// Device-change notices from the kernel. A synthetic "add" event for a virtual terminal (written
// to its uevent file) stands in for a plugged device; it needs the rights to write there.

#include <gtest/gtest.h>

#include <fstream>
#include <poll.h>

#include "device/serial/DeviceChangeMonitor.h"

namespace tarvex {
namespace {

TEST(DeviceChangeMonitor, ReportsAnAddedDevice)
{
    DeviceChangeMonitor monitor;
    std::string error;
    if (!monitor.start(DeviceChangeMonitor::Source::Kernel, &error))
        GTEST_SKIP() << error;
    EXPECT_GE(monitor.descriptor(), 0);
    EXPECT_TRUE(monitor.readNotices().empty()) << "nothing waits, and reading does not block";
    {
        std::ofstream trigger("/sys/devices/virtual/tty/tty5/uevent");
        trigger << "add";
        trigger.flush();
        if (!trigger)
            GTEST_SKIP() << "no right to raise a device event here";
    }
    pollfd entry{monitor.descriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&entry, 1, 2000), 1);
    std::vector<DeviceNotice> notices;
    for (int i = 0; i < 20 && notices.empty(); ++i)
        notices = monitor.readNotices();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices[0].change, DeviceChange::Added);
    EXPECT_EQ(notices[0].subsystem, "tty");
    EXPECT_EQ(notices[0].name, "tty5");
}

TEST(DeviceChangeMonitor, AStoppedMonitorHasNothingToRead)
{
    DeviceChangeMonitor monitor;
    EXPECT_FALSE(monitor.isRunning());
    EXPECT_EQ(monitor.descriptor(), -1);
    EXPECT_TRUE(monitor.readNotices().empty());
    if (monitor.start(DeviceChangeMonitor::Source::Kernel)) {
        monitor.stop();
        EXPECT_EQ(monitor.descriptor(), -1);
    }
}

}  // namespace
}  // namespace tarvex
