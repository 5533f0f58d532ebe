// The serial port over a real pseudo-terminal: the master end plays the device.

#include <gtest/gtest.h>

#include <termios.h>
#include <fcntl.h>
#include <unistd.h>

#include "SerialTestSupport.h"
#include "device/serial/TCommPort.h"

namespace tarvex {
namespace {

using namespace std::chrono_literals;
using testing::PortFixture;
using testing::PtyPair;

// A pseudo-terminal registered as "KEYER1" and a port named after it.
class CommPortTest : public ::testing::Test {
protected:
    // The members are built in declaration order (fixture, pty, port), so the environment exists
    // before the port uses it. The pty is also open before the body registers it under "KEYER1".
    CommPortTest() : port(fixture.environment())
    {
        fixture.registerPty("KEYER1", pty);
        port.setPortName("KEYER1");
    }

    // Turns a throwing call into a value. A call that does not throw yields code 0, and the loops
    // and comparisons below rely on that zero meaning success.
    ECommError errorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const ECommError& error) {
            return error;
        }
        return ECommError{0, 0};
    }

    PortFixture fixture;
    PtyPair pty;
    TCommPort port;
};

// The defaults are checked twice: once on the object before any open, and once as the driver
// reports them afterwards. Raw mode and no flow control can only be seen on the driver's side.
TEST_F(CommPortTest, OpensWith9600Baud8N1RawAndWithoutFlowControl)
{
    EXPECT_EQ(port.baud(), 9600);
    EXPECT_EQ(port.dataBits(), 8);
    EXPECT_EQ(port.parity(), kParityNone);
    EXPECT_EQ(port.stopBits(), kStopBitsOne);
    port.openPort();
    ASSERT_TRUE(port.isOpen());
    const auto line = port.driverSettings();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->baud, 9600);
    EXPECT_EQ(line->dataBits, 8);
    EXPECT_EQ(line->parity, kParityNone);
    EXPECT_EQ(line->stopBits, kStopBitsOne);
    EXPECT_TRUE(line->raw);
    EXPECT_FALSE(line->flowControl);
}

TEST_F(CommPortTest, WritesAndReadsBytesUnchanged)
{
    port.openPort();
    // A frame in the device's angle-bracket format. Nothing may be added to it on the way out, not
    // even a CR before the LF.
    port.writeText("<M,CQ TEST,500,20,127,>\n");
    EXPECT_EQ(pty.readAvailable(), "<M,CQ TEST,500,20,127,>\n") << "no CR added before LF, nothing else";
    pty.write("ok\r\nx");
    EXPECT_EQ(pty.readAvailable(), "") << "nothing is echoed back to the device";
    EXPECT_EQ(port.bytesWaiting(), 5);
    char buffer[16];
    // The buffer is filled with 'z' first, so the zero at index 5 can only have come from
    // readInto.
    std::fill(std::begin(buffer), std::end(buffer), 'z');
    EXPECT_EQ(port.readInto(buffer, 10), 5);
    EXPECT_EQ(std::string(buffer, 5), "ok\r\nx");
    EXPECT_EQ(buffer[5], '\0') << "a zero byte follows a short read";
    EXPECT_EQ(port.bytesWaiting(), 0);
}

// A second descriptor on the slave stands in for another program. Its custom speed and its ICANON
// and ECHO flags must be overwritten while the port is open and come back after closePort.
TEST_F(CommPortTest, PutsTheSettingsFoundAtOpenBackOnClose)
{
    // Another holder of the terminal (opened before us) sees its own settings again afterwards.
    const int other = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    termios before{};
    ::tcgetattr(other, &before);
    before.c_lflag |= ICANON | ECHO;
    ::cfsetspeed(&before, B1200);
    ASSERT_EQ(::tcsetattr(other, TCSANOW, &before), 0);

    port.openPort();
    termios during{};
    ::tcgetattr(other, &during);
    EXPECT_EQ(::cfgetospeed(&during), B9600);
    EXPECT_FALSE(during.c_lflag & ICANON);
    port.closePort();

    termios after{};
    ::tcgetattr(other, &after);
    EXPECT_EQ(::cfgetospeed(&after), B1200);
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_TRUE(after.c_lflag & ECHO);
    ::close(other);
}

// The open is expected to be exclusive and to report EBUSY. The port can be opened again only
// after the first holder closes it.
TEST_F(CommPortTest, ASecondOpenOfTheSamePortIsRefused)
{
    port.openPort();
    TCommPort second(fixture.environment());
    second.setPortName("KEYER1");
    const ECommError error = errorOf([&] { second.openPort(); });
    EXPECT_EQ(error.code, kOpenFailed);
    EXPECT_EQ(error.lastError, EBUSY);
    EXPECT_FALSE(second.isOpen());
    port.closePort();
    second.openPort();
    EXPECT_TRUE(second.isOpen()) << "the port is free again once closed";
}

// "KEYER1234567" has 12 characters and must fail with ENAMETOOLONG instead of being truncated to
// the registered "KEYER1234". The lowercase "keyer1234" is then expected to open the
// nine-character entry, so lookup ignores case and the long name left that port free.
TEST_F(CommPortTest, OnlyListedPortsOpenAndLongNamesAreRefusedNotCut)
{
    PtyPair other;
    fixture.registerPty("KEYER1234", other);
    fixture.registerPty("KEYER1234567", other);

    port.setPortName("KEYER1234567");
    EXPECT_EQ(errorOf([&] { port.openPort(); }).lastError, ENAMETOOLONG);
    EXPECT_FALSE(port.isOpen());
    TCommPort nineCharacters(fixture.environment());
    nineCharacters.setPortName("keyer1234");
    nineCharacters.openPort();
    EXPECT_TRUE(nineCharacters.isOpen()) << "the long name did not take the port of its first nine characters";

    // The names tried are an empty name, an unregistered name, a bare prefix, a path that climbs
    // out of the folder, and a name that is not in the registry. Each one must fail to open.
    for (const char* name : {"", "KEYER2", "tty", "../pts/0", "null"}) {
        port.setPortName(name);
        const ECommError error = errorOf([&] { port.openPort(); });
        EXPECT_EQ(error.code, kOpenFailed) << name;
        EXPECT_FALSE(port.isOpen()) << name;
    }
}

TEST_F(CommPortTest, NameCannotChangeWhileOpen)
{
    port.openPort();
    EXPECT_EQ(errorOf([&] { port.setPortName("KEYER2"); }).code, kNameWhileOpen);
    EXPECT_EQ(port.portName(), "KEYER1");
}

// Three operations are refused on a port that was never opened. They are refused again when the
// port is open but its registry entry has gone, and nothing reaches the device in that case.
TEST_F(CommPortTest, ReadWriteAndCountNeedAnOpenListedPort)
{
    char buffer[4];
    EXPECT_EQ(errorOf([&] { port.writeText("<C,>"); }).code, kPortNotUsable);
    EXPECT_EQ(errorOf([&] { port.readInto(buffer, 4); }).code, kPortNotUsable);
    EXPECT_EQ(errorOf([&] { port.bytesWaiting(); }).code, kPortNotUsable);

    port.openPort();
    fixture.unregister("KEYER1");  // the software device went away
    EXPECT_EQ(errorOf([&] { port.writeText("<C,>"); }).code, kPortNotUsable);
    EXPECT_EQ(errorOf([&] { port.bytesWaiting(); }).code, kPortNotUsable);
    EXPECT_EQ(pty.readAvailable(), "") << "nothing was written";
}

TEST_F(CommPortTest, RefusesATextLongerThanTheWriteBufferWhole)
{
    port.openPort();
    // The frame is 3 + 119 + 2 = 124 characters, exactly the write buffer size, so it must go out
    // whole.
    const std::string fits = "<X," + std::string(119, 'K') + ",>";
    ASSERT_EQ(fits.size(), TCommPort::kWriteBufferSize);
    port.writeText(fits);
    EXPECT_EQ(pty.readCount(fits.size()), fits);

    // With 120 K's the frame is 125 characters, one over the limit. It must be refused before any
    // byte is written, and the port must stay open.
    const std::string tooLong = "<X," + std::string(120, 'K') + ",>";
    const ECommError error = errorOf([&] { port.writeText(tooLong); });
    EXPECT_EQ(error.code, kTextTooLong);
    EXPECT_EQ(pty.readAvailable(), "") << "no part of the refused text went out";
    EXPECT_TRUE(port.isOpen());
    // An empty text is accepted and sends nothing.
    port.writeText("");
    EXPECT_EQ(pty.readAvailable(), "");
}

// Each rejected setter must leave the previous value in place, both in the object's getters and in
// the line the driver reports.
TEST_F(CommPortTest, SettingsChangeOnAnOpenPortAndBadValuesKeepTheOldOne)
{
    port.openPort();
    port.setBaud(14400);  // no classic constant: goes out as a plain number
    port.setDataBits(7);
    port.setParity(kParityMark);
    port.setStopBits(kStopBitsTwo);
    // A pseudo-terminal keeps 8 data bits without parity whatever it is asked; the rate and the
    // stop bits show that the settings reached the driver.
    auto line = port.driverSettings();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->baud, 14400);
    EXPECT_EQ(line->stopBits, kStopBitsTwo);

    EXPECT_EQ(errorOf([&] { port.setBaud(0); }).code, kBaudRejected);
    EXPECT_EQ(errorOf([&] { port.setDataBits(9); }).code, kDataBitsRejected);
    EXPECT_EQ(errorOf([&] { port.setParity(5); }).code, kParityRejected);
    // These are 1.5 stop bits while the data bits are at 7.
    EXPECT_EQ(errorOf([&] { port.setStopBits(kStopBitsOneAndHalf); }).code, kStopBitsRejected)
        << "one and a half stop bits need five data bits";
    // On a pseudo-terminal, the RTS refusal is expected to surface with the stop-bits rejection
    // code.
    EXPECT_EQ(errorOf([&] { port.setRts(true); }).code, kStopBitsRejected) << "a pseudo-terminal has no RTS line";
    EXPECT_EQ(port.baud(), 14400);
    EXPECT_EQ(port.dataBits(), 7);
    EXPECT_EQ(port.parity(), kParityMark);
    EXPECT_EQ(port.stopBits(), kStopBitsTwo);
    line = port.driverSettings();
    EXPECT_EQ(line->baud, 14400);
    EXPECT_EQ(line->stopBits, kStopBitsTwo);
}

// Two invalid setting combinations, each making the open fail. The final descriptor count shows
// that neither failed open leaked the descriptor it had opened.
TEST_F(CommPortTest, BadSettingsMakeTheOpenFailAndLeaveNoDescriptor)
{
    const int descriptors = testing::openDescriptorCount();
    port.setBaud(0);  // an empty baud-rate item; 0 would hang the line up
    EXPECT_EQ(errorOf([&] { port.openPort(); }).code, kSetSettingsFailed);
    EXPECT_FALSE(port.isOpen());
    port.setBaud(9600);
    port.setDataBits(8);
    port.setStopBits(kStopBitsOneAndHalf);
    EXPECT_EQ(errorOf([&] { port.openPort(); }).code, kSetSettingsFailed);
    EXPECT_EQ(testing::openDescriptorCount(), descriptors);
}

// While the port is closed, the getters return the chosen line states. After open they return what
// the driver reports, which is 0 for both lines on a pseudo-terminal.
TEST_F(CommPortTest, RtsChosenWhileClosedGivesWayToTheDriverAtOpen)
{
    port.setRts(true);
    port.setDtr(true);
    EXPECT_EQ(port.rtsControl(), 1);
    port.openPort();
    EXPECT_EQ(port.rtsControl(), 0) << "the driver's state: a pseudo-terminal has no modem lines";
    EXPECT_EQ(port.dtrControl(), 0);
}

// For a registered software device, the hang-up is visible at once, and so is the port's removal
// from the list of existing ports. Write and count are then refused as unusable rather than
// failing in the driver.
TEST_F(CommPortTest, ASoftwareDeviceThatEndsLeavesTheListAtOnce)
{
    port.openPort();
    pty.closeMaster();  // its terminal node goes with it
    EXPECT_TRUE(port.hungUp());
    EXPECT_FALSE(portExists("KEYER1", fixture.environment()));
    EXPECT_EQ(errorOf([&] { port.writeText("<C,>"); }).code, kPortNotUsable);
    EXPECT_EQ(errorOf([&] { port.bytesWaiting(); }).code, kPortNotUsable);
}

// A real port name keeps its fixture entry and its link after the device dies. The write therefore
// reaches the driver and fails with EIO, and the byte count fails with a status error instead of
// the port being reported unusable.
TEST(CommPortVanishing, ADeadDeviceStillListedRejectsTheWriteAndTheCount)
{
    // A real port whose device died while its name is still listed (the kernel has not yet
    // taken the node away).
    PortFixture fixture;
    PtyPair pty;
    fixture.addRealPort("ttyACM0");
    std::filesystem::create_symlink(pty.slavePath(), fixture.environment().deviceFolder / "ttyACM0");
    TCommPort port(fixture.environment());
    port.setPortName("ttyACM0");
    port.openPort();
    pty.closeMaster();
    ECommError write{}, count{};
    try {
        port.writeText("<C,>");
    } catch (const ECommError& error) {
        write = error;
    }
    try {
        port.bytesWaiting();
    } catch (const ECommError& error) {
        count = error;
    }
    EXPECT_EQ(write.code, kWriteFailed);
    EXPECT_EQ(write.lastError, EIO);
    EXPECT_EQ(count.code, kStatusFailed);
}

// The baseline is taken after the pty master already exists. After the failed close, both the
// port's descriptor and the master are gone, which is one below the baseline. A second close is a
// no-op.
TEST_F(CommPortTest, ClosingAPortWhoseSettingsCannotGoBackFailsAfterReleasingIt)
{
    const int descriptors = testing::openDescriptorCount();
    port.openPort();
    EXPECT_EQ(testing::openDescriptorCount(), descriptors + 1);
    pty.closeMaster();
    const ECommError error = errorOf([&] { port.closePort(); });
    EXPECT_EQ(error.code, kSetSettingsFailed);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(testing::openDescriptorCount(), descriptors - 1) << "our descriptor and the master are both gone";
    port.closePort();  // nothing more to do
}

// The loop sends up to 20000 full frames and stops at the first error. With no one draining the
// master, the buffers eventually fill and a write that moves nothing times out.
TEST_F(CommPortTest, AWriteThatCannotStartTimesOutAsAFailure)
{
    // Nobody reads the master: the terminal's buffers fill. A write that ends by time-out after
    // part of the text counts as done; the one after it moves nothing and fails.
    port.openPort();
    const std::string frame(TCommPort::kWriteBufferSize, 'V');
    ECommError error{};
    for (int i = 0; i < 20000 && error.code == 0; ++i)
        error = errorOf([&] { port.writeText(frame); });
    EXPECT_EQ(error.code, kWriteFailed);
    EXPECT_EQ(error.lastError, ETIMEDOUT);
}

struct ByteCase {
    std::string text;
    std::string bytes;
};

// Failure messages show only the input text of a case.
void PrintTo(const ByteCase& c, std::ostream* out)
{
    *out << ::testing::PrintToString(c.text);
}

class DeviceBytes : public ::testing::TestWithParam<ByteCase> {};

TEST_P(DeviceBytes, AreOneBytePerCharacter)
{
    EXPECT_EQ(toDeviceBytes(GetParam().text), GetParam().bytes);
}

// The cases cover empty and ASCII input passed through unchanged. Each two-, three- or four-byte
// sequence becomes one '?', and so do a stray 0xFF, a lone lead byte, and a sequence cut short
// before an ASCII letter, which itself is kept.
INSTANTIATE_TEST_SUITE_P(Texts, DeviceBytes,
                         ::testing::Values(ByteCase{"", ""}, ByteCase{"<M,CQ,>", "<M,CQ,>"},
                                           ByteCase{"\r", "\r"}, ByteCase{"DL\xC3\xB6X", "DL?X"},
                                           ByteCase{"\xE2\x82\xAC" "5", "?5"}, ByteCase{"\xF0\x9F\x93\xBB", "?"},
                                           ByteCase{"A\xFF" "B", "A?B"}, ByteCase{"\xC3", "?"},
                                           ByteCase{"\xE2\x82Z", "?Z"}));

}  // namespace
}  // namespace tarvex
