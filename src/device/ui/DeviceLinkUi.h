#pragma once
// Binds the device link to the main window: owns the serial system, the connection with its link,
// the device controller and the "Arduino Connection" dialog; drives the Arduino menu items and the
// device panel from the controller's state; and turns the system's device-change notices (a
// libudev monitor watched by a QSocketNotifier) into one notice per burst on the main thread.
// Main (GUI) thread only; the link's reader posts its deliveries here.

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include "device/DeviceController.h"
#include "device/SerialConnection.h"
#include "device/serial/DeviceChangeMonitor.h"
#include "device/serial/SerialPorts.h"

class QAction;
class QLabel;
class QSocketNotifier;
class QWidget;

namespace tarvex {

class Prompter;
class SystemSerial;
class TfmSerialConnection;

class DeviceLinkUi : public QObject {
    Q_OBJECT

public:
    struct MenuItems {
        QAction* connect = nullptr;
        QAction* disconnect = nullptr;
        QAction* setupAndTest = nullptr;
    };

    // A burst of notices (one USB plug brings a dozen) becomes one notice once it has been quiet
    // this long; by then the new port is in the list.
    static constexpr int kSettleMilliseconds = 400;

    DeviceLinkUi(QWidget* window, Prompter& prompter, MenuItems items, QLabel* devicePanel,
                 PortEnvironment environment = PortEnvironment::system(), bool watchDevices = true);
    ~DeviceLinkUi() override;

    void setConfigPath(const std::filesystem::path& file);
    // The session's pause, applied when a frame cannot be sent.
    void setPauseAction(std::function<void()> pause);
    // "Setup and Test" stays disabled until its dialog exists.
    void setSetupAvailable(bool available);

    FrameSink& frameSink() { return *m_connection; }
    SerialConnection& connection() { return *m_connection; }
    DeviceController& controller() { return *m_controller; }
    TfmSerialConnection& dialog() { return *m_dialog; }

    void FormActivate();
    void offerConnection();
    void shutdown();
    // A device-change notice, from the monitor or a test; delivered after the burst settles.
    void noteDeviceChange(DeviceChange change);

private:
    void render();
    void monitorReadable();
    void deliverNotices();

    MenuItems m_items;
    QLabel* m_devicePanel;
    bool m_setupAvailable = false;
    std::unique_ptr<SystemSerial> m_serial;
    std::unique_ptr<SerialConnection> m_connection;
    std::unique_ptr<DeviceController> m_controller;
    TfmSerialConnection* m_dialog = nullptr;
    DeviceChangeMonitor m_monitor;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_settle;
    bool m_addedPending = false;
    bool m_removedPending = false;
};

}  // namespace tarvex
