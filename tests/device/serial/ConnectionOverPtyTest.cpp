// The whole path over real pseudo-terminals: a software device listed as a port is connected
// through the menu, frames arrive byte-exact, and the device can vanish and come back.

#include <gtest/gtest.h>

#include "SerialTestSupport.h"
#include "config/ConfigStore.h"
#include "device/DeviceController.h"
#include "device/Frames.h"
#include "device/serial/SystemSerial.h"

namespace tarvex {
namespace {

using namespace std::chrono_literals;
using testing::ManualMainThread;
using testing::PortFixture;
using testing::PtyPair;
using testing::ScriptedPrompter;

class ConnectionOverPty : public ::testing::Test {
protected:
    // Members are built in declaration order, so fixture, prompter and mainThread exist before
    // serial uses them. Serial is built before the connection wraps it, and the connection before
    // the controller does.
    ConnectionOverPty()
        : device(std::make_unique<PtyPair>()), serial(prompter, mainThread.poster(), fixture.environment()),
          connection(serial, prompter), controller(connection, prompter)
    {
        // Registering the terminal under KEYER1 lists it as a port. The default configuration
        // gives the controller a file in which to save port settings.
        fixture.registerPty("KEYER1", *device);
        writeDefaultConfig(fixture.dir() / "config.rst");
        controller.setConfigPath(fixture.dir() / "config.rst");
        connection.setPauseAction([this] { ++pauses; });
        // Stands in for the dialog synchronously within the menu call: activate, press Connect
        // unless pressConnect is false, then close.
        controller.setShowDialog([this] {
            connection.FormActivate();
            if (pressConnect)
                connection.bnConnectClick();
            connection.FormClose();
        });
    }

    // The software device restarts on a new terminal under the same name.
    void restartDevice()
    {
        // Assigning replaces the old pair, which is destroyed; the new terminal is registered
        // under the same name.
        device = std::make_unique<PtyPair>();
        fixture.registerPty("KEYER1", *device);
    }

    PortFixture fixture;
    std::unique_ptr<PtyPair> device;
    ScriptedPrompter prompter;
    ManualMainThread mainThread;
    SystemSerial serial;
    SerialConnection connection;
    DeviceController controller;
    bool pressConnect = true;
    int pauses = 0;
};

TEST_F(ConnectionOverPty, FramesArriveByteExactAtTheDevice)
{
    controller.miConnectClick();
    ASSERT_TRUE(controller.state().deviceConnected);
    // After a successful connect, the chosen port's name is saved to the configuration.
    EXPECT_EQ(readConfigValue(fixture.dir() / "config.rst", "PORT_NAME"), "KEYER1");

    for (const std::string& frame : {contestFrame("CWOPS CWT"), farnsworthFrame(100), messageFrame("QRL?", 500, 20, 127),
                                     sessionOpenFrame(), std::string("<D,N0CALL,BOB,123, , ,563,27,76,>"),
                                     requestFrame(Request::Call), exchangeSentFrame("n0call")})
        connection.sendFrame(frame);
    // Frames arrive joined with no separator, after a single leading carriage return that each
    // newly connected link sends ahead of its first frame.
    EXPECT_EQ(device->readAvailable(),
              "\r<I,CWOPS CWT,><G,100,><M,QRL?,500,20,127,><O,><D,N0CALL,BOB,123, , ,563,27,76,><C,><X,n0call,>");
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(pauses, 0);
}

TEST_F(ConnectionOverPty, WhatTheDeviceSendsReachesTheReceivedText)
{
    controller.miConnectClick();
    // Bytes read from the device are posted to the main thread, so received() stays untouched
    // until runPending runs the post: one delivery of 5 characters.
    device->write("READY");
    ASSERT_TRUE(mainThread.waitForPost());
    mainThread.runPending();
    EXPECT_EQ(connection.received().deliveries, 1);
    EXPECT_EQ(connection.received().count, 5);
    EXPECT_EQ(connection.received().text, u"READY");
}

TEST_F(ConnectionOverPty, AVanishedDevicePausesReportsAndCanBeReconnected)
{
    // Taken before connecting. The final count is one lower because closeMaster closed the test's
    // own first terminal end.
    const int descriptors = testing::openDescriptorCount();
    controller.miConnectClick();
    device->readAvailable();
    device->closeMaster();  // the software device ends mid-session

    // The first write after the device vanishes fails: one pause, an error message, the link
    // dropped and the panel set to disconnected. The next send finds no link, so it pauses again
    // with a different message.
    connection.sendFrame("<C,>");
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"ERROR:Unsuccessful write of <C,>"});
    EXPECT_FALSE(connection.linkExists());
    EXPECT_EQ(controller.state().panelText, "Arduino: Disconnected");
    connection.sendFrame("<A,>");
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(prompter.texts().back(), "Arduino is not connected -- use the Arduino menu");

    restartDevice();
    controller.miConnectClick();
    ASSERT_TRUE(controller.state().deviceConnected);
    connection.sendFrame("<A,>");
    // The reconnected link again leads with its carriage return.
    EXPECT_EQ(device->readAvailable(), "\r<A,>");
    controller.exit();
    device.reset();
    EXPECT_EQ(testing::openDescriptorCount(), descriptors - 1) << "the first master was the test's own";
}

TEST_F(ConnectionOverPty, ARemovalNoticeDropsALinkWhosePortLeftTheList)
{
    controller.miConnectClick();
    // While KEYER1 is still listed, a removal notice leaves the link alone. Only after it leaves
    // the list does the notice drop the link.
    controller.deviceNotice(DeviceChangeKind::Removed);  // someone else's device: nothing happens
    EXPECT_TRUE(connection.linkExists());
    fixture.unregister("KEYER1");
    controller.deviceNotice(DeviceChangeKind::Removed);
    EXPECT_FALSE(connection.linkExists());
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Arduino was removed. Reinsert and click OK to continue"});
    EXPECT_EQ(controller.state().panelText, "Arduino: Disconnected");
}

TEST_F(ConnectionOverPty, ABusyPortIsToldAndLeavesTheDeviceDisconnected)
{
    // Another port object holds KEYER1 open first. The connect attempt fails with the busy message
    // and leaves no descriptor open.
    TCommPort otherProgram(fixture.environment());
    otherProgram.setPortName("KEYER1");
    otherProgram.openPort();
    const int descriptors = testing::openDescriptorCount();
    controller.miConnectClick();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Error opening comm port. Port already in use?"});
    EXPECT_FALSE(controller.state().deviceConnected);
    EXPECT_FALSE(connection.linkExists());
    EXPECT_EQ(testing::openDescriptorCount(), descriptors);
}

TEST_F(ConnectionOverPty, ABaudRateTheDriverRefusesIsTold)
{
    // An empty baud value makes the open fail, and nothing is written back.
    replaceConfigLine(fixture.dir() / "config.rst", "PORT_BAUD", "");  // the empty item
    controller.miConnectClick();
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Error opening comm port."});
    EXPECT_FALSE(controller.state().deviceConnected);
    EXPECT_EQ(readConfigValue(fixture.dir() / "config.rst", "PORT_BAUD"), "") << "nothing saved";
}

TEST_F(ConnectionOverPty, ExitWithAnOpenLinkReleasesThePort)
{
    const int descriptors = testing::openDescriptorCount();
    controller.miConnectClick();
    // Connecting opens exactly one descriptor. Exit closes it, after which a fresh port object can
    // open KEYER1.
    EXPECT_EQ(testing::openDescriptorCount(), descriptors + 1);
    controller.exit();
    EXPECT_EQ(testing::openDescriptorCount(), descriptors);
    TCommPort next(fixture.environment());
    next.setPortName("KEYER1");
    next.openPort();
    EXPECT_TRUE(next.isOpen());
}

}  // namespace
}  // namespace tarvex
