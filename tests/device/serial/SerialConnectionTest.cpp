// The connection's rules: box values, saved settings, connecting, sending and losing the link.

#include <gtest/gtest.h>

#include "FakeSerialSystem.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "device/SerialConnection.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using testing::FakeSerialSystem;
using testing::ScriptedPrompter;
using testing::TempDir;

// Drives SerialConnection against FakeSerialSystem and ScriptedPrompter, with a configuration file
// in a temporary folder holding the saved settings. Most tests follow the form's order of calls:
// FormActivate loads the saved values into the boxes, the connect or disconnect button acts, and
// FormClose writes the box values back only after a successful connect. The fixture records the
// pause and link-lost callbacks as event strings. Each pause string includes the number of prompt
// boxes already shown, which lets a test tell whether the pause comes before the error box. Each
// ValueCase row pairs a box text with its expected stop-bits code, parity code and number.
struct ValueCase {
    std::string text;
    int stopBits;
    int parity;
    int number;
};

// gtest names each case by its text instead of dumping the struct's bytes.
void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class BoxValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(BoxValues, MapToPortValues)
{
    const ValueCase& c = GetParam();
    EXPECT_EQ(stopBitsCode(c.text), c.stopBits);
    EXPECT_EQ(parityCode(c.text), c.parity);
    EXPECT_EQ(numberOfText(c.text), c.number);
}

// Examples: "1.5" gives stop code 1 and "2" gives 2, while any other text gives 0. Parity is
// matched without regard to case: None 0, Odd 1, Even 2, Mark 3, Space 4, and unknown text falls
// back to 2. Numbers come from leading digits only: "57600 baud" gives 57600, " 8" gives 0, and an
// oversized value is capped at 1,000,000,000.
INSTANTIATE_TEST_SUITE_P(
    Texts, BoxValues,
    ::testing::Values(ValueCase{"1", 0, 2, 1}, ValueCase{"1.5", 1, 2, 1}, ValueCase{"2", 2, 2, 2},
                      ValueCase{"None", 0, 0, 0}, ValueCase{"NONE", 0, 0, 0}, ValueCase{"odd", 0, 1, 0},
                      ValueCase{"Even", 0, 2, 0}, ValueCase{"Mark", 0, 3, 0}, ValueCase{"SPACE", 0, 4, 0},
                      ValueCase{"", 0, 2, 0}, ValueCase{"9600", 0, 2, 9600}, ValueCase{"115200", 0, 2, 115200},
                      ValueCase{"57600 baud", 0, 2, 57600}, ValueCase{" 8", 0, 2, 0},
                      ValueCase{"99999999999999", 0, 2, 1'000'000'000}));

class ConnectionTest : public ::testing::Test {
protected:
    // The connection takes references to serial and prompter. Those members are declared before
    // it, so they exist by the time it is constructed.
    ConnectionTest() : connection(serial, prompter)
    {
        config = dir / "TarvexConfigRestart.rst";
        writeDefaultConfig(config);
        connection.setConfigPath(config);
        // The pause string captures the box count at the moment of the call, so "0 boxes shown"
        // proves the pause happened before any error box.
        connection.setPauseAction([this] {
            events.push_back("pause with " + std::to_string(prompter.boxes.size()) + " boxes shown");
        });
        connection.setLinkLostAction([this] { events.push_back("link lost"); });
        // ttyACM0 comes first, so a connect with default settings opens index 0.
        serial.ports = {"ttyACM0", "KEYER1", "KEYER2"};
    }

    // Only the KEY=value line for this key is rewritten in the file; the other lines stay as they
    // are.
    void setSaved(const std::string& key, const std::string& value) { replaceConfigLine(config, key, value); }

    // A full open, connect and close cycle, which also saves the box values to the file.
    void connect()
    {
        connection.FormActivate();
        connection.bnConnectClick();
        connection.FormClose();
    }

    TempDir dir;
    std::filesystem::path config;
    FakeSerialSystem serial;
    ScriptedPrompter prompter;
    SerialConnection connection;
    std::vector<std::string> events;
};

TEST_F(ConnectionTest, TheBoxesStartWithTheirItemsAndDefaults)
{
    const ConnectionForm& form = connection.form();
    EXPECT_EQ(form.cbBaud.items, (std::vector<std::string>{"1200", "2400", "4800", "9600", "14400", "19200", "28800",
                                                           "38400", "56000", "57600", "115200", "", ""}));
    EXPECT_EQ(form.cbDataBits.items, (std::vector<std::string>{"8", "7", "6", "5"}));
    EXPECT_EQ(form.cbStopBits.items, (std::vector<std::string>{"1", "1.5", "2"}));
    EXPECT_EQ(form.cbParity.items, (std::vector<std::string>{"None", "Even", "Odd"}));
    EXPECT_EQ(form.cbBaud.text(), "9600");
    EXPECT_EQ(form.cbDataBits.text(), "8");
    EXPECT_EQ(form.cbStopBits.text(), "1");
    EXPECT_EQ(form.cbParity.text(), "None");
    // No port is selected before the first FormActivate.
    EXPECT_EQ(form.cbPorts.selected, -1);
}

struct SelectionCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> saved;
    std::vector<std::string> ports;
    // Each field is the index the box should select, and -1 means no item matched.
    int port, baud, dataBits, stopBits, parity;
};

void PrintTo(const SelectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class SavedSettings : public ConnectionTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SavedSettings, AreSelectedByTheirPositionAtActivation)
{
    const SelectionCase& c = GetParam();
    // The ports are set before activation, because FormActivate reads the list at that moment.
    serial.ports = c.ports;
    for (const auto& [key, value] : c.saved)
        setSaved(key, value);
    connection.FormActivate();
    const ConnectionForm& form = connection.form();
    EXPECT_EQ(form.cbPorts.items, c.ports);
    EXPECT_EQ(form.cbPorts.selected, c.port);
    EXPECT_EQ(form.cbBaud.selected, c.baud);
    EXPECT_EQ(form.cbDataBits.selected, c.dataBits);
    EXPECT_EQ(form.cbStopBits.selected, c.stopBits);
    EXPECT_EQ(form.cbParity.selected, c.parity);
}

const std::vector<std::string> kPorts{"ttyACM0", "KEYER1", "KEYER2"};

INSTANTIATE_TEST_SUITE_P(
    Cases, SavedSettings,
    ::testing::Values(
        SelectionCase{"Defaults", {}, kPorts, 0, 3, 0, 0, 0},
        SelectionCase{"SavedPortPresent", {{"PORT_NAME", "KEYER2"}}, kPorts, 2, 3, 0, 0, 0},
        SelectionCase{"SavedPortOtherCase", {{"PORT_NAME", "keyer1"}}, kPorts, 1, 3, 0, 0, 0},
        SelectionCase{"SavedPortAbsent", {{"PORT_NAME", "ttyUSB0"}}, kPorts, -1, 3, 0, 0, 0},
        SelectionCase{"EmptyNameWithoutPorts", {}, {}, -1, 3, 0, 0, 0},
        SelectionCase{"ParityMarkIsNoItem", {{"PORT_PARITY", "MARK"}}, kPorts, 0, 3, 0, 0, -1},
        SelectionCase{"OtherValues",
                      {{"PORT_BAUD", "57600"}, {"PORT_DATA", "7"}, {"PORT_STOP", "1.5"}, {"PORT_PARITY", "odd"}},
                      kPorts, 0, 9, 1, 1, 2},
        SelectionCase{"EmptyBaudIsTheEmptyItem", {{"PORT_BAUD", ""}}, kPorts, 0, 11, 0, 0, 0},
        SelectionCase{"UnknownValues", {{"PORT_BAUD", "300"}, {"PORT_DATA", "9"}, {"PORT_STOP", "3"}}, kPorts, 0, -1,
                      -1, -1, 0}));

TEST_F(ConnectionTest, WithoutAConfigurationFileTheBoxesKeepTheirSelection)
{
    // With no file, activation neither loads nor clears the boxes: the 4800 picked by hand
    // survives and no port is selected.
    std::filesystem::remove(config);
    connection.form().cbBaud.selectText("4800");
    connection.FormActivate();
    EXPECT_EQ(connection.form().cbPorts.selected, -1);
    EXPECT_EQ(connection.form().cbBaud.text(), "4800");
}

TEST_F(ConnectionTest, ConnectsWithTheBoxValuesAndSavesThemAfterwards)
{
    setSaved("PORT_NAME", "KEYER1");
    setSaved("PORT_PARITY", "MARK");  // no item: the empty box means even parity
    connection.FormActivate();
    connection.form().cbBaud.selectText("19200");
    connection.form().cbStopBits.selectText("2");
    connection.bnConnectClick();
    ASSERT_EQ(serial.connects.size(), 1u);
    const LinkSettings& settings = serial.connects[0];
    EXPECT_EQ(settings.port, "KEYER1");
    EXPECT_EQ(settings.baud, 19200);
    EXPECT_EQ(settings.dataBits, 8);
    EXPECT_EQ(settings.stopBits, 2);
    // The parity box shows no item, and that is sent as code 2, the same as Even.
    EXPECT_EQ(settings.parity, 2);
    // RTS and DTR are both raised on every connect the fake records here.
    EXPECT_TRUE(settings.rts);
    EXPECT_TRUE(settings.dtr);
    EXPECT_TRUE(connection.linkExists());
    EXPECT_TRUE(connection.form().connectedMark);
    EXPECT_FALSE(connection.form().bnConnectEnabled);
    EXPECT_TRUE(connection.form().bnDisconnectEnabled);

    const auto before = readLinesOrEmpty(config);
    connection.FormClose();
    const auto after = readLinesOrEmpty(config);
    // Saving rewrites values in place, so the file keeps its line count and its first line.
    ASSERT_EQ(after.size(), before.size());
    // Parity is saved as empty because its box has no selected item.
    EXPECT_EQ(std::vector<std::string>(after.end() - 5, after.end()),
              (std::vector<std::string>{"PORT_NAME=KEYER1", "PORT_BAUD=19200", "PORT_DATA=8", "PORT_STOP=2",
                                        "PORT_PARITY="}));
    EXPECT_EQ(after.front(), before.front());
    // A successful connect shows no prompt.
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ConnectionTest, CancelAfterChangingTheBoxesSavesNothing)
{
    const std::string before = testing::readRaw(config);
    connection.FormActivate();
    connection.form().cbBaud.selectText("1200");
    connection.form().cbPorts.selected = 2;
    connection.FormClose();
    // The file's bytes are unchanged: cancelling never writes, even after the boxes were edited.
    EXPECT_EQ(testing::readRaw(config), before);
    EXPECT_TRUE(serial.connects.empty());
}

struct FailedConnectCase {
    std::string name;
    std::vector<std::string> ports;
    bool portLeavesBeforeConnect;
    bool openSucceeds;
    // The number of connect calls the fake should have seen.
    std::size_t linksTried;
};

void PrintTo(const FailedConnectCase& c, std::ostream* out)
{
    *out << c.name;
}

class FailedConnect : public ConnectionTest, public ::testing::WithParamInterface<FailedConnectCase> {};

TEST_P(FailedConnect, LeavesNoLinkNoMarkAndNothingSaved)
{
    const FailedConnectCase& c = GetParam();
    serial.ports = c.ports;
    serial.openSucceeds = c.openSucceeds;
    setSaved("PORT_NAME", "KEYER1");
    const std::string before = testing::readRaw(config);
    connection.FormActivate();
    // The port is removed after activation, so the box still shows KEYER1 but the port no longer
    // exists when the button is pressed.
    if (c.portLeavesBeforeConnect)
        serial.ports.clear();
    connection.bnConnectClick();
    connection.FormClose();
    EXPECT_EQ(serial.connects.size(), c.linksTried);
    EXPECT_FALSE(connection.linkExists());
    EXPECT_FALSE(connection.form().connectedMark);
    EXPECT_TRUE(connection.form().bnConnectEnabled);
    EXPECT_FALSE(connection.form().bnDisconnectEnabled);
    EXPECT_EQ(testing::readRaw(config), before);
    // No link object is left alive, whether none was made or the open was refused.
    EXPECT_EQ(serial.liveLinks, 0);
}

// With no ports, nothing is selected and no connect is tried. A port that has vanished is also
// never tried. A refused open is tried once and yields no link.
INSTANTIATE_TEST_SUITE_P(Cases, FailedConnect,
                         ::testing::Values(FailedConnectCase{"NoPortSelected", {}, false, true, 0},
                                           FailedConnectCase{"PortGoneBeforeConnect", {"KEYER1"}, true, true, 0},
                                           FailedConnectCase{"OpenRefused", {"KEYER1"}, false, false, 1}));

TEST_F(ConnectionTest, ConnectingAgainReplacesTheOldLink)
{
    connect();
    connect();
    EXPECT_EQ(serial.connects.size(), 2u);
    // The first link's port is closed before the second connect, and only one link stays alive.
    EXPECT_EQ(serial.closedLinks, std::vector<std::string>{"ttyACM0"});
    EXPECT_EQ(serial.liveLinks, 1);
}

TEST_F(ConnectionTest, DisconnectClosesAndForgetsTheLink)
{
    connect();
    connection.FormActivate();
    connection.bnDisconnectClick();
    connection.FormClose();
    // Disconnect closes the port and destroys the link object; both marks and both buttons swap
    // back.
    EXPECT_EQ(serial.closedLinks, std::vector<std::string>{"ttyACM0"});
    EXPECT_EQ(serial.liveLinks, 0);
    EXPECT_FALSE(connection.linkExists());
    EXPECT_TRUE(connection.form().disconnectedMark);
    EXPECT_FALSE(connection.form().connectedMark);
    EXPECT_TRUE(connection.form().bnConnectEnabled);
    EXPECT_FALSE(connection.form().bnDisconnectEnabled);
}

TEST_F(ConnectionTest, WithoutALinkAFramePausesAndIsReported)
{
    connection.sendFrame("<C,>");
    // The pause comes before the error box, and the box offers OK and Cancel.
    EXPECT_EQ(events, std::vector<std::string>{"pause with 0 boxes shown"});
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].kind, PromptKind::Error);
    EXPECT_EQ(prompter.boxes[0].text, "Arduino is not connected -- use the Arduino menu");
    EXPECT_EQ(prompter.boxes[0].buttons, PromptButtons::OkCancel);
    EXPECT_TRUE(serial.written.empty());
}

TEST_F(ConnectionTest, AWrittenFrameGoesOutSilently)
{
    connect();
    connection.sendFrame("<M,CQ,500,20,127,>");
    EXPECT_EQ(serial.written, std::vector<std::string>{"<M,CQ,500,20,127,>"});
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ConnectionTest, AFailedWriteLosesTheLinkPausesAndReportsEveryLaterFrame)
{
    connect();
    serial.sendOutcome = SendOutcome::Failed;
    connection.sendFrame("<D,N0CALL,BOB,123, , ,563,27,76,>");
    EXPECT_FALSE(connection.linkExists());
    // A failed write destroys the link at once, and the link-lost event comes before the pause.
    EXPECT_EQ(serial.liveLinks, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"link lost", "pause with 0 boxes shown"}));
    connection.sendFrame("<C,>");
    // Later frames meet no link and get the not-connected box instead.
    EXPECT_EQ(serial.written.size(), 1u) << "the second frame had no link to go to";
    EXPECT_EQ(prompter.texts(), (std::vector<std::string>{"ERROR:Unsuccessful write of <D,N0CALL,BOB,123, , ,563,27,76,>",
                                                          "Arduino is not connected -- use the Arduino menu"}));
    EXPECT_EQ(prompter.boxes[0].buttons, PromptButtons::OkCancel);
}

TEST_F(ConnectionTest, ARefusedFrameIsReportedAndTheLinkStays)
{
    connect();
    serial.sendOutcome = SendOutcome::Refused;
    // A 130-character payload, which the fake answers with Refused as scripted.
    const std::string frame = "<X," + std::string(130, 'K') + ",>";
    connection.sendFrame(frame);
    // A refused frame is reported, but the link is kept and no link-lost event fires.
    EXPECT_TRUE(connection.linkExists());
    EXPECT_EQ(events, std::vector<std::string>{"pause with 0 boxes shown"});
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{"ERROR:Unsuccessful write of " + frame});
}

TEST_F(ConnectionTest, DeliveriesAreCountedAndTheirFirstHundredCharactersKept)
{
    connect();
    ASSERT_TRUE(serial.receiver);
    EXPECT_EQ(connection.received().deliveries, 0);
    const std::u16string long150(150, u'x');
    // The receiver takes text and a count. Deliveries are counted, the count is replaced by the
    // latest value (5000, not 5002), and the text is the latest delivery cut to 100 characters.
    serial.receiver(u"ok", 2);
    serial.receiver(long150, 5000);
    EXPECT_EQ(connection.received().deliveries, 2);
    EXPECT_EQ(connection.received().count, 5000);
    EXPECT_EQ(connection.received().text, std::u16string(100, u'x'));
    // Connecting again resets all three values.
    connect();
    EXPECT_EQ(connection.received().deliveries, 0);
    EXPECT_EQ(connection.received().count, 0);
    EXPECT_TRUE(connection.received().text.empty());
}

TEST_F(ConnectionTest, APluggedInDeviceWhileShownSelectsItsNewPort)
{
    setSaved("PORT_BAUD", "4800");
    connection.FormActivate();
    connection.form().cbBaud.selectText("1200");
    connection.form().connectedMark = true;
    serial.ports = {"ttyACM0", "ttyACM1", "KEYER1", "KEYER2"};
    // The refreshed list gains ttyACM1. The port that was not listed before is selected, the saved
    // settings are reloaded over the hand-picked 1200, and the connected mark is cleared.
    connection.deviceAddedWhileShown();
    EXPECT_EQ(connection.form().cbPorts.items, serial.ports);
    EXPECT_EQ(connection.form().cbPorts.text(), "ttyACM1");
    EXPECT_EQ(connection.form().cbBaud.text(), "4800") << "the saved settings are selected again";
    EXPECT_FALSE(connection.form().connectedMark);

    // With no new port, the selection falls back to ttyACM0, the first item.
    connection.deviceAddedWhileShown();  // nothing new this time
    EXPECT_EQ(connection.form().cbPorts.text(), "ttyACM0");
}

TEST_F(ConnectionTest, ADeviceChangeForgetsOnlyALinkWhosePortHasGone)
{
    connect();
    // While the link reports healthy, a device change returns false and keeps it.
    EXPECT_FALSE(connection.deviceChanged());
    EXPECT_TRUE(connection.linkExists());
    serial.healthy = false;
    // An unhealthy link is dropped, and true is returned. Only the link-lost event fires; no
    // prompt appears.
    EXPECT_TRUE(connection.deviceChanged());
    EXPECT_FALSE(connection.linkExists());
    EXPECT_EQ(serial.liveLinks, 0) << "the forgotten link is released, its port with it";
    EXPECT_EQ(events, std::vector<std::string>{"link lost"});
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ConnectionTest, ShutdownClosesTheLink)
{
    connect();
    connection.shutdown();
    EXPECT_EQ(serial.closedLinks, std::vector<std::string>{"ttyACM0"});
    EXPECT_EQ(serial.liveLinks, 0);
    EXPECT_FALSE(connection.linkExists());
    // A second shutdown, with no link left, must not fail.
    connection.shutdown();
}

}  // namespace
}  // namespace tarvex
