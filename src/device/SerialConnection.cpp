/*
 * Keeps the connection dialog's model and the one device link. FormActivate refills the port box
 * and, when the configuration file exists, reselects the saved PORT_ settings. bnConnectClick
 * turns the five box texts into LinkSettings through the code helpers and opens the link through
 * SerialSystem. FormClose writes the texts back only after a connection was marked. sendFrame,
 * deviceChanged and shutdown share m_link: a failed write or an unhealthy link drops it through
 * loseLink, so linkExists() turns false.
 */
#include "device/SerialConnection.h"

#include <algorithm>
#include <cctype>

#include "common/Prompter.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"

namespace tarvex {

int stopBitsCode(std::string_view text)
{
    if (equalsIgnoreCase(text, "1.5"))
        return 1;
    if (equalsIgnoreCase(text, "2"))
        return 2;
    return 0;
}

int parityCode(std::string_view text)
{
    if (equalsIgnoreCase(text, "NONE"))
        return 0;
    if (equalsIgnoreCase(text, "ODD"))
        return 1;
    if (equalsIgnoreCase(text, "MARK"))
        return 3;
    if (equalsIgnoreCase(text, "SPACE"))
        return 4;
    return 2;  // "Even", and an empty box too
}

int numberOfText(std::string_view text)
{
    long long value = 0;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        // Each digit extends the value, and the cap stops overflow: "115200" gives 115200 and
        // "96x" gives 96. "12345678901" reaches 1234567890, is capped to 1000000000, and stays
        // there.
        value = std::min<long long>(value * 10 + (c - '0'), 1'000'000'000);
    }
    return static_cast<int>(value);
}

std::string ChoiceBox::text() const
{
    // An empty string comes back for -1 or an index outside the list, so numberOfText then yields
    // 0 and parityCode yields 2.
    return selected >= 0 && selected < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(selected)]
                                                                      : std::string();
}

void ChoiceBox::selectText(std::string_view text)
{
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const std::string& item) { return equalsIgnoreCase(item, text); });
    // A text not in the list clears the selection instead of keeping the old one, so an unknown
    // saved value leaves the box empty.
    selected = found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

void ConnectionForm::setBoxesEnabled(bool enabled)
{
    for (ChoiceBox* box : {&cbPorts, &cbBaud, &cbDataBits, &cbStopBits, &cbParity})
        box->enabled = enabled;
}

SerialConnection::SerialConnection(SerialSystem& serial, Prompter& prompter) : m_serial(serial), m_prompter(prompter)
{
    // The two trailing items are selectable empty entries; numberOfText turns them into baud 0.
    // The parity list offers no Mark or Space, so parityCode's 3 and 4 cannot come from this box.
    m_form.cbBaud.items = {"1200",  "2400",  "4800",  "9600",  "14400",  "19200", "28800",
                           "38400", "56000", "57600", "115200", "",      ""};
    m_form.cbDataBits.items = {"8", "7", "6", "5"};
    m_form.cbStopBits.items = {"1", "1.5", "2"};
    m_form.cbParity.items = {"None", "Even", "Odd"};
    // These are defaults only; selectSavedSettings may replace them, or clear them when a saved
    // text is not in the list.
    m_form.cbBaud.selectText("9600");
    m_form.cbDataBits.selectText("8");
    m_form.cbStopBits.selectText("1");
    m_form.cbParity.selectText("None");
}

SerialConnection::~SerialConnection() = default;

void SerialConnection::FormActivate()
{
    m_form.connectedMark = false;
    m_form.disconnectedMark = false;
    m_form.cbPorts.items = m_serial.listSerialPorts();
    // The list was just replaced, so an old index could point at a different port.
    m_form.cbPorts.selected = -1;
    if (fileExists(m_configPath))
        selectSavedSettings();
}

void SerialConnection::selectSavedSettings()
{
    const std::string port = readConfigValue(m_configPath, "PORT_NAME");
    // An empty saved name falls back to the first port. A saved name not in the current list
    // leaves nothing selected, and connectLink then finds no port.
    if (port.empty())
        m_form.cbPorts.selected = m_form.cbPorts.items.empty() ? -1 : 0;
    else
        m_form.cbPorts.selectText(port);
    m_form.cbBaud.selectText(readConfigValue(m_configPath, "PORT_BAUD"));
    m_form.cbDataBits.selectText(readConfigValue(m_configPath, "PORT_DATA"));
    m_form.cbStopBits.selectText(readConfigValue(m_configPath, "PORT_STOP"));
    m_form.cbParity.selectText(readConfigValue(m_configPath, "PORT_PARITY"));
}

void SerialConnection::receive(std::u16string_view text, long count)
{
    ++m_received.deliveries;
    m_received.count = count;
    // Only the first 100 UTF-16 units are kept, while count keeps the full figure the link
    // reported.
    m_received.text = std::u16string(text.substr(0, ReceivedText::kKept));
}

bool SerialConnection::connectLink()
{
    // The buttons are flipped before the attempt; bnConnectClick restores them when it fails.
    m_form.bnConnectEnabled = false;
    m_form.bnDisconnectEnabled = true;
    // An earlier link is closed first so that at most one link to the device is open.
    if (m_link) {
        m_link->closeLink();
        m_link.reset();
    }
    LinkSettings settings;
    settings.port = m_form.cbPorts.text();
    settings.baud = numberOfText(m_form.cbBaud.text());
    settings.dataBits = numberOfText(m_form.cbDataBits.text());
    settings.stopBits = stopBitsCode(m_form.cbStopBits.text());
    settings.parity = parityCode(m_form.cbParity.text());
    settings.rts = true;
    settings.dtr = true;
    // Deliveries of the previous link are not carried into the new one.
    m_received = ReceivedText{};
    // With no selection or a vanished port, connect is never called, m_link stays empty and the
    // result is false.
    if (m_serial.portExists(settings.port))
        m_link = m_serial.connect(settings, [this](std::u16string_view text, long count) { receive(text, count); });
    return m_link != nullptr;
}

void SerialConnection::bnConnectClick()
{
    // Only a link that really opened counts as a connection: an empty selection, a port that has
    // gone and a refused open all leave the device disconnected (the open failures have told the
    // operator why).
    if (connectLink()) {
        m_form.connectedMark = true;
    } else {
        m_form.bnConnectEnabled = true;
        m_form.bnDisconnectEnabled = false;
    }
    // This runs whether or not the open succeeded; text and count of anything already delivered
    // stay.
    m_received.deliveries = 0;
}

void SerialConnection::bnDisconnectClick()
{
    if (m_link) {
        m_link->closeLink();
        m_link.reset();
    }
    m_form.bnConnectEnabled = true;
    m_form.bnDisconnectEnabled = false;
    // connectedMark is left as it was, so a connect followed by a disconnect in one showing is
    // still saved by FormClose.
    m_form.disconnectedMark = true;
}

void SerialConnection::FormClose()
{
    // The file must already exist; a missing configuration file is not created.
    if (!m_form.connectedMark || !fileExists(m_configPath))
        return;
    std::string error;
    // The lines are built from the box texts, so an empty selection is saved as an empty value,
    // such as "PORT_NAME=".
    if (!replaceConfigGroup(m_configPath, {"PORT_"},
                            {"PORT_NAME=" + m_form.cbPorts.text(), "PORT_BAUD=" + m_form.cbBaud.text(),
                             "PORT_DATA=" + m_form.cbDataBits.text(), "PORT_STOP=" + m_form.cbStopBits.text(),
                             "PORT_PARITY=" + m_form.cbParity.text()},
                            &error))
        m_prompter.error(error);
}

void SerialConnection::deviceAddedWhileShown()
{
    // The old list is copied before the refill so that a newly added port can be recognised.
    const std::vector<std::string> before = m_form.cbPorts.items;
    m_form.connectedMark = false;
    m_form.disconnectedMark = false;
    // The saved settings are selected against the old list; the port choice is overwritten below,
    // so only the other four boxes keep them.
    if (fileExists(m_configPath))
        selectSavedSettings();
    m_form.cbPorts.items = m_serial.listSerialPorts();
    const auto& now = m_form.cbPorts.items;
    // For example, before {ttyS0} and now {ttyACM0, ttyS0} gives index 0.
    const auto added = std::find_if(now.begin(), now.end(), [&](const std::string& port) {
        return std::find(before.begin(), before.end(), port) == before.end();
    });
    if (added != now.end())
        m_form.cbPorts.selected = static_cast<int>(added - now.begin());
    else
        m_form.cbPorts.selected = now.empty() ? -1 : 0;
}

void SerialConnection::loseLink()
{
    m_link.reset();  // the port is closed without a message: the operator learns it another way
    if (m_linkLost)
        m_linkLost();
}

bool SerialConnection::deviceChanged()
{
    // Without a link, or with one still healthy, nothing changes.
    if (!m_link || m_link->isHealthy())
        return false;
    loseLink();
    return true;
}

void SerialConnection::shutdown()
{
    if (!m_link)
        return;
    m_link->closeLink();
    m_link.reset();
}

void SerialConnection::sendFrame(const std::string& frame)
{
    // Without a link, every frame pauses the session and is reported on its own.
    if (!m_link) {
        if (m_pause)
            m_pause();
        m_prompter.error(std::string(kNotConnectedText));
        return;
    }
    const SendOutcome outcome = m_link->send(frame);
    // Only Failed drops the link; any other outcome besides Written keeps it but is still
    // reported.
    if (outcome == SendOutcome::Written)
        return;
    // The frame did not reach the device. A lost link is forgotten, so the frames after this one
    // are reported too instead of vanishing; the session stops until the operator has seen it.
    if (outcome == SendOutcome::Failed)
        loseLink();
    // The pause comes first so the session is stopped before the message shows.
    if (m_pause)
        m_pause();
    m_prompter.error(std::string(kUnsuccessfulWriteText) + frame);
}

}  // namespace tarvex
