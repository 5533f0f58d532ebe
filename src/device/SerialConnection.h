#pragma once
// The connection to the keyer/sound device: the model of the "Arduino Connection" dialog (five
// boxes, two buttons, the marks of the last showing), its saved port settings, the one link to the
// device, and the FrameSink every sender writes through. The dialog window only mirrors this
// model. Main thread only; the link's reader delivers on the main thread too.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/FrameSink.h"
#include "device/DeviceLink.h"

namespace tarvex {

class Prompter;

inline constexpr std::string_view kNotConnectedText = "Arduino is not connected -- use the Arduino menu";
inline constexpr std::string_view kUnsuccessfulWriteText = "ERROR:Unsuccessful write of ";
inline constexpr std::string_view kConnectionNoteText = "Use 9600, 8, 1, None for the Arduino connection.";

// Box texts to port values, compared without regard to case.
int stopBitsCode(std::string_view text);  // "1.5" 1, "2" 2, anything else 0 (one)
int parityCode(std::string_view text);    // "NONE" 0, "ODD" 1, "MARK" 3, "SPACE" 4, anything else 2 (even)
int numberOfText(std::string_view text);  // baud rate, data bits: the leading digits, 0 when none

// A drop-down list that accepts only its items.
struct ChoiceBox {
    std::vector<std::string> items;
    int selected = -1;  // -1: nothing selected
    bool enabled = true;

    std::string text() const;
    // Selects the first item equal to the text without regard to case; nothing when there is none.
    void selectText(std::string_view text);
};

struct ConnectionForm {
    ChoiceBox cbPorts;
    ChoiceBox cbBaud;
    ChoiceBox cbDataBits;
    ChoiceBox cbStopBits;
    ChoiceBox cbParity;
    bool bnConnectEnabled = true;
    bool bnDisconnectEnabled = true;
    bool connectedMark = false;     // the showing ended with a connection made
    bool disconnectedMark = false;  // the showing ended with "Disconnect"

    void setBoxesEnabled(bool enabled);
};

// What the device sent: the number of deliveries, the byte count of the latest one and its first
// 100 characters.
struct ReceivedText {
    static constexpr std::size_t kKept = 100;
    long deliveries = 0;
    long count = 0;
    std::u16string text;
};

class SerialConnection final : public FrameSink {
public:
    SerialConnection(SerialSystem& serial, Prompter& prompter);
    ~SerialConnection() override;  // a link still open is closed without a message

    // The current configuration file, which holds the PORT_ settings.
    void setConfigPath(const std::filesystem::path& file) { m_configPath = file; }
    // The main window's pause action, applied before a frame that could not be sent is reported.
    void setPauseAction(std::function<void()> pause) { m_pause = std::move(pause); }
    // Told whenever a link is lost without the operator asking (failed write, device gone).
    void setLinkLostAction(std::function<void()> lost) { m_linkLost = std::move(lost); }

    ConnectionForm& form() { return m_form; }
    const ConnectionForm& form() const { return m_form; }
    const ReceivedText& received() const { return m_received; }

    // Showing the dialog: clears the marks, refills the ports and selects the saved settings.
    void FormActivate();
    // "Connect": connects with the boxes' values; the mark is set only when the port opened.
    void bnConnectClick();
    // "Disconnect": closes and forgets the link.
    void bnDisconnectClick();
    // The dialog closes: after a connection the five settings are saved under "PORT_".
    void FormClose();

    // A device was plugged in while the dialog is on screen: the saved settings are selected again
    // and the first port that was not there before (or the first port) is selected.
    void deviceAddedWhileShown();
    // Any device-change notice: a link whose port has gone is closed and forgotten. Returns true
    // when that happened. A link that still works is kept.
    bool deviceChanged();
    // Exit: the link is closed (telling the operator when closing fails) and forgotten.
    void shutdown();

    void sendFrame(const std::string& frame) override;
    bool linkExists() const override { return m_link != nullptr; }

private:
    bool connectLink();
    void selectSavedSettings();
    void loseLink();
    void receive(std::u16string_view text, long count);

    SerialSystem& m_serial;
    Prompter& m_prompter;
    std::filesystem::path m_configPath;
    std::function<void()> m_pause;
    std::function<void()> m_linkLost;
    ConnectionForm m_form;
    ReceivedText m_received;
    std::unique_ptr<DeviceLink> m_link;
};

}  // namespace tarvex
