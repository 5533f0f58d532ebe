/*
 * Builds the whole device link in the constructor and forwards the main window's calls to the
 * controller. Whenever the controller reports a change, the menu items and device panel are
 * redrawn from its state. Device-change notices from the monitor are read when its descriptor
 * becomes readable; each one only sets a pending flag and restarts a single-shot timer. When the
 * timer fires, the flags are cleared and handed to the controller, removal first. The destructor
 * releases the controller and then the connection before the remaining members go.
 */
#include "device/ui/DeviceLinkUi.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QSocketNotifier>

#include <utility>

#include "device/serial/SystemSerial.h"
#include "device/ui/TfmSerialConnection.h"

namespace tarvex {

DeviceLinkUi::DeviceLinkUi(QWidget* window, Prompter& prompter, MenuItems items, QLabel* devicePanel,
                           PortEnvironment environment, bool watchDevices)
    : QObject(window), m_items(items), m_devicePanel(devicePanel)
{
    // The reader's deliveries are queued to this object's (the main) thread; the reader waits for
    // them itself, so a main thread busy stopping the reader never deadlocks with it.
    auto post = [this](std::function<void()> work) {
        // The work is queued to this object's thread and runs later from the event loop, never on
        // the reader thread that posted it.
        QMetaObject::invokeMethod(
            this,
            [work = std::move(work)] {
                // Work that arrives while the application is shutting down is dropped, which the
                // reader's wait allows for.
                if (!QCoreApplication::closingDown())
                    work();
            },
            Qt::QueuedConnection);
    };
    // Each object is built on the one before it, so this order is required: the connection uses
    // the serial system, the controller uses the connection, and the dialog shows the connection's
    // form model.
    m_serial = std::make_unique<SystemSerial>(prompter, std::move(post), std::move(environment));
    m_connection = std::make_unique<SerialConnection>(*m_serial, prompter);
    m_controller = std::make_unique<DeviceController>(*m_connection, prompter);
    m_dialog = new TfmSerialConnection(*m_connection, window);

    // The controller opens the dialog and asks whether it is on screen only through these
    // callbacks, so it never holds the widget itself.
    m_controller->setShowDialog([this] { m_dialog->exec(); });
    m_controller->setDialogOnScreen([this] { return m_dialog->isVisible(); });
    m_controller->setStateChanged([this] { render(); });

    connect(m_items.connect, &QAction::triggered, this, [this] { m_controller->miConnectClick(); });
    connect(m_items.disconnect, &QAction::triggered, this, [this] { m_controller->miDisconnectClick(); });

    // Every notice restarts this single-shot timer, so it fires only once notices have stopped for
    // kSettleMilliseconds.
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, [this] { deliverNotices(); });
    // Without a started monitor no notifier is made, but noteDeviceChange still works, so notices
    // can be fed in directly.
    if (watchDevices && m_monitor.start()) {
        m_notifier = new QSocketNotifier(m_monitor.descriptor(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { monitorReadable(); });
    }
    render();
}

DeviceLinkUi::~DeviceLinkUi()
{
    // The link goes first: its reader may still post to this object.
    m_controller.reset();
    m_connection.reset();
}

void DeviceLinkUi::setConfigPath(const std::filesystem::path& file)
{
    m_controller->setConfigPath(file);
    m_connection->setConfigPath(file);
}

void DeviceLinkUi::setPauseAction(std::function<void()> pause)
{
    m_connection->setPauseAction(std::move(pause));
}

void DeviceLinkUi::setSetupAvailable(bool available)
{
    m_setupAvailable = available;
    render();
}

void DeviceLinkUi::render()
{
    const DeviceMenuState& state = m_controller->state();
    m_items.connect->setEnabled(state.connectEnabled);
    m_items.disconnect->setEnabled(state.disconnectEnabled);
    // Setup and Test needs both the controller's permission and setSetupAvailable; an open dialog
    // is refreshed as well, so it matches the new state.
    m_items.setupAndTest->setEnabled(state.setupEnabled && m_setupAvailable);
    m_devicePanel->setText(QString::fromStdString(state.panelText));
    if (m_dialog->isVisible())
        m_dialog->refreshFromModel();
}

void DeviceLinkUi::FormActivate()
{
    m_controller->FormActivate();
}

void DeviceLinkUi::offerConnection()
{
    m_controller->offerConnection();
}

void DeviceLinkUi::shutdown()
{
    // The timer is stopped first, so no settled notice reaches the controller after it has exited.
    m_settle.stop();
    m_controller->exit();
}

void DeviceLinkUi::noteDeviceChange(DeviceChange change)
{
    (change == DeviceChange::Added ? m_addedPending : m_removedPending) = true;
    // Notices only set flags, so a dozen of one kind within a burst collapse into one; starting a
    // running timer restarts its interval.
    m_settle.start();
}

void DeviceLinkUi::monitorReadable()
{
    for (const DeviceNotice& notice : m_monitor.readNotices())
        noteDeviceChange(notice.change);
}

void DeviceLinkUi::deliverNotices()
{
    // The flags are cleared before the controller runs, so a notice noted while it handles these
    // counts toward the next burst.
    const bool removed = std::exchange(m_removedPending, false);
    const bool added = std::exchange(m_addedPending, false);
    // A device pulled and pushed back within one burst is first gone, then back.
    if (removed)
        m_controller->deviceNotice(DeviceChangeKind::Removed);
    if (added)
        m_controller->deviceNotice(DeviceChangeKind::Added);
}

}  // namespace tarvex
