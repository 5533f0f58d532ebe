#pragma once
// The main window's side of the device: the Arduino menu's "Connect", "Disconnect" and "Setup and
// Test" items, the device panel of the status bar, the connection offered at start-up, the
// reaction to the system's device-change notices, and the tear-down at exit. It decides; the
// window mirrors state() and supplies the modal showing of the connection dialog. Main thread only.

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "device/SerialConnection.h"

namespace tarvex {

inline constexpr std::string_view kDeviceConnectedText = "Arduino: Connected";
inline constexpr std::string_view kDeviceDisconnectedText = "Arduino: Disconnected";
inline constexpr std::string_view kPluggedInWhileShownText =
    "Arduino has been plugged in, and a new port added, try to reconnect";
inline constexpr std::string_view kPluggedInText = "Arduino has been plugged in, try to reconnect";
inline constexpr std::string_view kRemovedText = "Arduino was removed. Reinsert and click OK to continue";

enum class DeviceChangeKind { Added, Removed };

struct DeviceMenuState {
    bool connectEnabled = true;
    bool disconnectEnabled = false;
    bool setupEnabled = false;
    bool deviceConnected = false;
    std::string panelText = "Arduino";
};

class DeviceController {
public:
    DeviceController(SerialConnection& connection, Prompter& prompter);

    void setConfigPath(const std::filesystem::path& file) { m_configPath = file; }
    // Shows the connection dialog modally and returns when it has closed.
    void setShowDialog(std::function<void()> show) { m_showDialog = std::move(show); }
    // Whether the connection dialog is on screen.
    void setDialogOnScreen(std::function<bool()> onScreen) { m_dialogOnScreen = std::move(onScreen); }
    // Called after every change of state().
    void setStateChanged(std::function<void()> changed) { m_stateChanged = std::move(changed); }

    const DeviceMenuState& state() const { return m_state; }

    void miConnectClick();
    void miDisconnectClick();
    // At the main window's first activation: offers the dialog as "Connect" does, unless connected.
    void offerConnection();
    // Every activation of the main window.
    void FormActivate();
    // A device was added or removed (of any kind). Notices that arrive while one is being handled
    // (its message box or dialog is open) wait until it is done.
    void deviceNotice(DeviceChangeKind kind);
    // The connection lost its link on its own (a failed write, a vanished device).
    void linkLost();
    // Exit, once the main window may close.
    void exit();

private:
    void handleNotice(DeviceChangeKind kind);
    void setConnected(bool connected);
    void showDialog();
    void changed();

    SerialConnection& m_connection;
    Prompter& m_prompter;
    std::filesystem::path m_configPath;
    std::function<void()> m_showDialog;
    std::function<bool()> m_dialogOnScreen;
    std::function<void()> m_stateChanged;
    DeviceMenuState m_state;
    bool m_handlingNotice = false;
    std::deque<DeviceChangeKind> m_pendingNotices;
};

}  // namespace tarvex
