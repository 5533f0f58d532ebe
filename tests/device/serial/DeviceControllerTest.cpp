// The main window's device commands, status text and device-change handling, with a scripted
// showing of the connection dialog.

#include <gtest/gtest.h>

#include "FakeSerialSystem.h"
#include "config/ConfigStore.h"
#include "device/DeviceController.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using testing::FakeSerialSystem;
using testing::ScriptedPrompter;
using testing::TempDir;

// The button the scripted dialog presses for each showing. An exhausted script presses Cancel.
enum class Press { Connect, Disconnect, Cancel };

class ControllerTest : public ::testing::Test {
protected:
    // Every link opened in these tests is on ttyACM0, the first listed port, as the exit test's
    // closedLinks shows.
    ControllerTest() : connection(serial, prompter), controller(connection, prompter)
    {
        writeDefaultConfig(dir / "config.rst");
        controller.setConfigPath(dir / "config.rst");
        serial.ports = {"ttyACM0", "KEYER1"};
        connection.setPauseAction([this] { ++pauses; });
        // Lets the controller ask whether the dialog is up, so a notice that arrives meanwhile
        // refreshes that dialog instead of opening another.
        controller.setDialogOnScreen([this] { return dialogOnScreen; });
        controller.setStateChanged([this] { ++stateChanges; });
        controller.setShowDialog([this] {
            // What the dialog window does: activate, record what the operator sees, press, close.
            dialogOnScreen = true;
            connection.FormActivate();
            // The form is recorded after activation and before any press, which is exactly what
            // the operator sees.
            seen.push_back(connection.form());
            if (duringDialog)
                duringDialog();
            // Presses are used front first, one per showing.
            const Press press = presses.empty() ? Press::Cancel : presses.front();
            if (!presses.empty())
                presses.erase(presses.begin());
            if (press == Press::Connect)
                connection.bnConnectClick();
            else if (press == Press::Disconnect)
                connection.bnDisconnectClick();
            connection.FormClose();
            dialogOnScreen = false;
        });
    }

    // A failed ASSERT here only returns from this helper, and the calling test carries on.
    void connectThroughTheMenu()
    {
        presses = {Press::Connect};
        controller.miConnectClick();
        ASSERT_TRUE(controller.state().deviceConnected);
    }

    TempDir dir;
    FakeSerialSystem serial;
    ScriptedPrompter prompter;
    SerialConnection connection;
    DeviceController controller;
    std::vector<Press> presses;
    std::vector<ConnectionForm> seen;
    std::function<void()> duringDialog;
    bool dialogOnScreen = false;
    int pauses = 0;
    int stateChanges = 0;
};

TEST_F(ControllerTest, StartsDisconnectedWithOnlyConnectEnabled)
{
    const DeviceMenuState& state = controller.state();
    EXPECT_TRUE(state.connectEnabled);
    EXPECT_FALSE(state.disconnectEnabled);
    EXPECT_FALSE(state.setupEnabled);
    EXPECT_FALSE(state.deviceConnected);
    EXPECT_EQ(state.panelText, "Arduino");
    controller.FormActivate();
    // The panel reads plain "Arduino" until the first form activation adds the state.
    EXPECT_EQ(controller.state().panelText, "Arduino: Disconnected");
}

TEST_F(ControllerTest, ConnectShowsTheDialogReadyToConnectAndReportsTheConnection)
{
    connectThroughTheMenu();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].bnConnectEnabled);
    EXPECT_FALSE(seen[0].bnDisconnectEnabled);
    EXPECT_TRUE(seen[0].cbPorts.enabled);
    const DeviceMenuState& state = controller.state();
    EXPECT_FALSE(state.connectEnabled);
    EXPECT_TRUE(state.disconnectEnabled);
    EXPECT_TRUE(state.setupEnabled);
    EXPECT_EQ(state.panelText, "Arduino: Connected");
    controller.FormActivate();
    controller.FormActivate();
    EXPECT_EQ(controller.state().panelText, "Arduino: Connected") << "activations keep the connected text";
    EXPECT_GT(stateChanges, 0);
}

TEST_F(ControllerTest, AConnectWithoutAPortLeavesTheDeviceDisconnected)
{
    // With no ports, pressing Connect opens nothing. A later send pauses and points the operator
    // to the menu.
    serial.ports.clear();
    presses = {Press::Connect};
    controller.miConnectClick();
    EXPECT_FALSE(controller.state().deviceConnected);
    EXPECT_TRUE(controller.state().connectEnabled);
    controller.FormActivate();
    EXPECT_EQ(controller.state().panelText, "Arduino: Disconnected");
    connection.sendFrame("<C,>");
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Arduino is not connected -- use the Arduino menu"});
}

TEST_F(ControllerTest, DisconnectShowsTheDialogWithItsBoxesLockedAndReportsTheDisconnection)
{
    connectThroughTheMenu();
    presses = {Press::Disconnect};
    // The disconnect dialog shows every box locked. Once it closes, no link is live and the form's
    // boxes are unlocked again.
    controller.miDisconnectClick();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1].bnConnectEnabled);
    EXPECT_TRUE(seen[1].bnDisconnectEnabled);
    for (const ChoiceBox* box :
         {&seen[1].cbPorts, &seen[1].cbBaud, &seen[1].cbDataBits, &seen[1].cbStopBits, &seen[1].cbParity})
        EXPECT_FALSE(box->enabled);
    EXPECT_EQ(serial.liveLinks, 0);
    const DeviceMenuState& state = controller.state();
    EXPECT_TRUE(state.connectEnabled);
    EXPECT_FALSE(state.disconnectEnabled);
    EXPECT_FALSE(state.setupEnabled);
    EXPECT_EQ(state.panelText, "Arduino: Disconnected");
    EXPECT_TRUE(connection.form().cbBaud.enabled);
}

TEST_F(ControllerTest, ACancelledDisconnectKeepsTheLinkAndTheNextConnectUnlocksTheBoxes)
{
    connectThroughTheMenu();
    presses = {Press::Cancel};
    // Cancelling the disconnect keeps the link. The next connect dialog shows the port and parity
    // boxes unlocked again.
    controller.miDisconnectClick();
    EXPECT_TRUE(controller.state().deviceConnected);
    EXPECT_TRUE(connection.linkExists());
    EXPECT_EQ(controller.state().panelText, "Arduino: Connected");

    presses = {Press::Cancel};
    controller.miConnectClick();
    EXPECT_TRUE(seen.back().cbPorts.enabled) << "the operator can choose a port again";
    EXPECT_TRUE(seen.back().cbParity.enabled);
}

TEST_F(ControllerTest, TheStartUpOfferActsAsConnectOnlyWhenDisconnected)
{
    presses = {Press::Connect};
    // The offer shows the dialog only while disconnected, so the second call adds no showing.
    controller.offerConnection();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(controller.state().deviceConnected);
    controller.offerConnection();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ControllerTest, AFailedWriteShowsTheDeviceDisconnected)
{
    connectThroughTheMenu();
    // A failed write drops the link inside the connection, and the controller's menu and panel
    // follow.
    serial.sendOutcome = SendOutcome::Failed;
    connection.sendFrame("<C,>");
    const DeviceMenuState& state = controller.state();
    EXPECT_FALSE(state.deviceConnected);
    EXPECT_TRUE(state.connectEnabled);
    EXPECT_FALSE(state.disconnectEnabled);
    EXPECT_FALSE(state.setupEnabled);
    EXPECT_EQ(state.panelText, "Arduino: Disconnected");
    EXPECT_EQ(pauses, 1);
}

TEST_F(ControllerTest, APluggedInDeviceOffersTheDialogWhenDisconnected)
{
    presses = {Press::Connect};
    // A plug-in while disconnected first shows the message, then the connect dialog; pressing
    // Connect links the device.
    controller.deviceNotice(DeviceChangeKind::Added);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Arduino has been plugged in, try to reconnect"});
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].bnConnectEnabled);
    EXPECT_TRUE(controller.state().deviceConnected);
}

TEST_F(ControllerTest, AnyOtherDeviceLeavesAWorkingConnectionAlone)
{
    connectThroughTheMenu();
    // While the fake stays healthy, add and remove notices change nothing and show nothing.
    controller.deviceNotice(DeviceChangeKind::Added);   // a memory stick
    controller.deviceNotice(DeviceChangeKind::Removed); // and out again
    EXPECT_TRUE(connection.linkExists());
    EXPECT_TRUE(controller.state().deviceConnected);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ControllerTest, ARemovedDeviceThatTookThePortDropsTheLinkAndSaysSo)
{
    connectThroughTheMenu();
    // With healthy false, the removal notice is taken to mean the device itself left: the link is
    // closed and the operator told.
    serial.healthy = false;
    controller.deviceNotice(DeviceChangeKind::Removed);
    EXPECT_FALSE(connection.linkExists());
    EXPECT_EQ(serial.liveLinks, 0);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Arduino was removed. Reinsert and click OK to continue"});
    EXPECT_EQ(controller.state().panelText, "Arduino: Disconnected");
    EXPECT_TRUE(controller.state().connectEnabled);
}

TEST_F(ControllerTest, APluggedInDeviceWhileTheDialogIsShownRefreshesItsPorts)
{
    presses = {Press::Cancel};
    // Cleared first so that it runs only once. A notice during the dialog refreshes the shown
    // form, which then selects the new port ttyACM1, and the message mentions the new port.
    duringDialog = [this] {
        duringDialog = nullptr;
        serial.ports = {"ttyACM0", "ttyACM1", "KEYER1"};
        controller.deviceNotice(DeviceChangeKind::Added);
        seen.push_back(connection.form());
    };
    controller.miConnectClick();
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Arduino has been plugged in, and a new port added, try to reconnect"});
    ASSERT_EQ(seen.size(), 2u) << "no second dialog";
    EXPECT_EQ(seen[1].cbPorts.text(), "ttyACM1");
}

TEST_F(ControllerTest, NoticesDuringANoticeWaitTheirTurn)
{
    // The offer's dialog is on screen when the burst's next notice comes: that one is handled
    // once the dialog has closed, and by then the device is connected.
    presses = {Press::Connect};
    // The nested notice arrives while dialogOnScreen is false. It waits until the first notice's
    // dialog has connected, then finds the device connected and does nothing, leaving one dialog
    // and one message.
    duringDialog = [this] {
        duringDialog = nullptr;
        dialogOnScreen = false;  // the notice arrives as the dialog closes
        controller.deviceNotice(DeviceChangeKind::Added);
        dialogOnScreen = true;
    };
    controller.deviceNotice(DeviceChangeKind::Added);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"Arduino has been plugged in, try to reconnect"});
    EXPECT_TRUE(controller.state().deviceConnected);
}

TEST_F(ControllerTest, ExitClosesTheLink)
{
    connectThroughTheMenu();
    controller.exit();
    // Exit closes the single link, which fake serial recorded on ttyACM0.
    EXPECT_EQ(serial.closedLinks, std::vector<std::string>{"ttyACM0"});
    EXPECT_EQ(serial.liveLinks, 0);
}

}  // namespace
}  // namespace tarvex
