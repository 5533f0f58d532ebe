// The port list: which ports are listed, in which order, and how names are found.

#include <gtest/gtest.h>

#include "SerialTestSupport.h"
#include "device/serial/SerialPorts.h"

namespace tarvex {
namespace {

using testing::PortFixture;
using testing::PtyPair;
using Names = std::vector<std::string>;

// Checks the port list against a fake sysfs tree, kernel command line, device folder and registry
// folder built by PortFixture. Plug-in ports come first (ttyACM, then ttyUSB in numeric order, so
// ttyUSB2 before ttyUSB10), then built-in UARTs (ttyAMA, then ttyS), then registered software
// devices by name. Left out are kernel and active consoles, UART slots of type 0, ports whose type
// cannot be learned, and entries without a device folder. This helper seeds the vector with a
// stale entry, proving that listing replaces the contents and returns a count equal to the final
// size.
Names listed(const PortEnvironment& environment)
{
    Names names{"left over"};
    const int count = listSerialPorts(names, environment);
    EXPECT_EQ(count, static_cast<int>(names.size()));
    return names;
}

TEST(SerialPortList, PlugInPortsFirstThenBuiltInPortsThenSoftwareDevices)
{
    PortFixture fixture;
    PtyPair keyer, sound;
    fixture.addRealPort("ttyS1", 4);     // a 16550A
    fixture.addRealPort("ttyUSB10");
    fixture.addRealPort("ttyAMA0", 1);
    fixture.addRealPort("ttyACM0");
    fixture.addRealPort("ttyUSB2");
    fixture.registerPty("SOUNDCARD", sound);
    fixture.registerPty("KEYER1", keyer);

    EXPECT_EQ(listed(fixture.environment()),
              (Names{"ttyACM0", "ttyUSB2", "ttyUSB10", "ttyAMA0", "ttyS1", "KEYER1", "SOUNDCARD"}));
}

TEST(SerialPortList, LeavesOutConsolesVirtualTerminalsAndUartSlotsWithoutAUart)
{
    PortFixture fixture;
    // "--" ends the kernel's own arguments, so the later console=ttyS3 is not taken as a console.
    fixture.setCommandLine("quiet console=ttyS0,115200n8 console=tty0 -- console=ttyS3");
    fixture.setActiveConsoles("tty0 ttyAMA1");
    fixture.addRealPort("ttyS0", 4);   // the console named on the command line
    fixture.addRealPort("ttyAMA1", 1); // the console the firmware chose
    fixture.addRealPort("ttyS2", 0);   // PORT_UNKNOWN: a slot with no UART behind it
    fixture.addRealPort("ttyS3", 4);   // "console=" after "--" belongs to init
    fixture.addRealPort("ttyS4");      // no type attribute and no node to ask: unknown
    // Neither entry has a device subfolder, so neither is a real port.
    std::filesystem::create_directories(fixture.environment().sysClassTty / "tty7");  // no device
    std::filesystem::create_directories(fixture.environment().sysClassTty / "ptmx");

    // Only ttyS3 survives: it has a real UART type and is not a console.
    EXPECT_EQ(listed(fixture.environment()), (Names{"ttyS3"}));
}

TEST(SerialPortList, AsksTheDriverWhenTheTypeAttributeIsMissing)
{
    // The node behind ttyS5 is a pseudo-terminal, which answers TIOCGSERIAL with "not a serial
    // port": such a port is not listed.
    PortFixture fixture;
    PtyPair pty;
    fixture.addRealPort("ttyS5");
    // The node for ttyS5 in the device folder points at a pseudo-terminal, so asking its driver
    // finds no serial port.
    std::filesystem::create_symlink(pty.slavePath(), fixture.environment().deviceFolder / "ttyS5");
    EXPECT_TRUE(listed(fixture.environment()).empty());
}

TEST(SerialPortList, ASoftwareDeviceNamedLikeARealPortIsListedOnce)
{
    PortFixture fixture;
    PtyPair pty;
    fixture.addRealPort("ttyACM0");
    // The registered name differs from the real port only by case. The real port wins: it is
    // listed once, and lookup resolves it to its device node.
    fixture.registerPty("TTYACM0", pty);
    EXPECT_EQ(listed(fixture.environment()), (Names{"ttyACM0"}));
    const auto entry = findSerialPort("TTYACM0", fixture.environment());
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->registered);
    EXPECT_EQ(entry->device, fixture.environment().deviceFolder / "ttyACM0");
}

TEST(SerialPortList, NamesAreFoundWithoutRegardToCaseAndResolveToTheirDevice)
{
    PortFixture fixture;
    PtyPair pty;
    fixture.registerPty("KEYER1", pty);
    fixture.addRealPort("ttyUSB0");

    // Lookup ignores case, and an empty name never matches.
    EXPECT_TRUE(portExists("keyer1", fixture.environment()));
    EXPECT_TRUE(portExists("TTYUSB0", fixture.environment()));
    EXPECT_FALSE(portExists("KEYER2", fixture.environment()));
    EXPECT_FALSE(portExists("", fixture.environment()));
    const auto keyer = findSerialPort("Keyer1", fixture.environment());
    ASSERT_TRUE(keyer);
    // The registered name is returned in its stored case, with its device being the
    // pseudo-terminal slave.
    EXPECT_EQ(keyer->name, "KEYER1");
    EXPECT_EQ(keyer->device, pty.slavePath());
    EXPECT_TRUE(keyer->registered);

    fixture.unregister("KEYER1");
    // After unregistering, the name is gone from the list at once.
    EXPECT_FALSE(portExists("KEYER1", fixture.environment()));
}

TEST(SerialPortList, AMissingSysfsFolderLeavesOnlyTheSoftwareDevices)
{
    PortFixture fixture;
    PtyPair pty;
    fixture.registerPty("KEYER1", pty);
    PortEnvironment environment = fixture.environment();
    // A missing sysfs folder and command line are not errors; software devices are still listed.
    environment.sysClassTty = fixture.dir() / "nowhere";
    environment.kernelCommandLine = fixture.dir() / "no-cmdline";
    EXPECT_EQ(listed(environment), (Names{"KEYER1"}));
}

struct ConsoleCase {
    std::string commandLine;
    Names consoles;
};

void PrintTo(const ConsoleCase& c, std::ostream* out)
{
    *out << '"' << c.commandLine << '"';
}

class KernelConsoles : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(KernelConsoles, AreReadFromTheCommandLine)
{
    EXPECT_EQ(kernelConsoleNames(GetParam().commandLine), GetParam().consoles);
}

// "/dev/" is stripped from a console name and options after the comma are dropped. An empty
// "console=" is ignored, as is anything after "--" and a key that only ends in "console".
INSTANTIATE_TEST_SUITE_P(
    CommandLines, KernelConsoles,
    ::testing::Values(ConsoleCase{"", {}}, ConsoleCase{"root=/dev/sda1 quiet", {}},
                      ConsoleCase{"console=ttyS0,115200n8 console=tty0", {"ttyS0", "tty0"}},
                      ConsoleCase{"console=/dev/ttyAMA0", {"ttyAMA0"}}, ConsoleCase{"console=", {}},
                      ConsoleCase{"quiet -- console=ttyS1", {}}, ConsoleCase{"xconsole=ttyS1", {}}));

}  // namespace
}  // namespace tarvex
