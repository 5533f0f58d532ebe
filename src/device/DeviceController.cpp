/*
 * Keeps the device menu and panel state in step with the serial connection as menu clicks, window
 * activation, link loss and device-change notices arrive. Every change to the state reaches the
 * window through changed. The window's callback shows the dialog, after which showDialog reads the
 * form's marks to decide the new state. Notices are serialized by a queue, so a box or dialog
 * opened while handling one never runs a second handler inside it.
 */
#include "device/DeviceController.h"

#include "common/Prompter.h"

namespace tarvex {

DeviceController::DeviceController(SerialConnection& connection, Prompter& prompter)
    : m_connection(connection), m_prompter(prompter)
{
    // The callback holds this, so the connection may call it only while the controller exists.
    m_connection.setLinkLostAction([this] { linkLost(); });
}

void DeviceController::changed()
{
    if (m_stateChanged)
        m_stateChanged();
}

void DeviceController::setConnected(bool connected)
{
    m_state.deviceConnected = connected;
    m_state.connectEnabled = !connected;
    m_state.disconnectEnabled = connected;
    m_state.setupEnabled = connected;
    m_state.panelText = std::string(connected ? kDeviceConnectedText : kDeviceDisconnectedText);
    changed();
}

void DeviceController::showDialog()
{
    m_connection.setConfigPath(m_configPath);
    if (m_showDialog)
        m_showDialog();
    // After the dialog closes, a connected mark wins. A disconnected mark, or a link that vanished
    // while the state said connected, gives disconnected. A cancelled dialog changes nothing.
    const ConnectionForm& form = m_connection.form();
    if (form.connectedMark)
        setConnected(true);
    else if (form.disconnectedMark || (m_state.deviceConnected && !m_connection.linkExists()))
        setConnected(false);
}

void DeviceController::miConnectClick()
{
    ConnectionForm& form = m_connection.form();
    form.bnDisconnectEnabled = false;
    form.bnConnectEnabled = true;
    // A "Disconnect" showing that was cancelled leaves the boxes disabled; a connection needs them.
    form.setBoxesEnabled(true);
    showDialog();
}

void DeviceController::miDisconnectClick()
{
    ConnectionForm& form = m_connection.form();
    form.bnDisconnectEnabled = true;
    form.bnConnectEnabled = false;
    form.setBoxesEnabled(false);
    showDialog();
    // The boxes come back only when the disconnection happened; otherwise miConnectClick
    // re-enables them later.
    if (form.disconnectedMark)
        form.setBoxesEnabled(true);
}

void DeviceController::offerConnection()
{
    if (!m_state.deviceConnected)
        miConnectClick();
}

void DeviceController::FormActivate()
{
    // Returning when the text is already right spares the window a redundant state callback on
    // each activation.
    if (m_state.deviceConnected || m_state.panelText == kDeviceDisconnectedText)
        return;
    m_state.panelText = std::string(kDeviceDisconnectedText);
    changed();
}

void DeviceController::linkLost()
{
    if (m_state.deviceConnected)
        setConnected(false);
}

void DeviceController::deviceNotice(DeviceChangeKind kind)
{
    if (m_handlingNotice) {
        // Only back-to-back repeats are merged: with Added, Added, Removed arriving, the queue
        // holds Added, Removed.
        if (m_pendingNotices.empty() || m_pendingNotices.back() != kind)
            m_pendingNotices.push_back(kind);
        return;
    }
    m_handlingNotice = true;
    handleNotice(kind);
    // The flag stays set while draining, so notices raised by these handlers also join the queue
    // instead of nesting.
    while (!m_pendingNotices.empty()) {
        const DeviceChangeKind next = m_pendingNotices.front();
        m_pendingNotices.pop_front();
        handleNotice(next);
    }
    m_handlingNotice = false;
}

void DeviceController::handleNotice(DeviceChangeKind kind)
{
    // Whatever the device was, a link whose port went with it is closed and forgotten; a link
    // that still works is kept (a memory stick must not cost the operator his connection).
    const bool lost = m_connection.deviceChanged();
    if (kind == DeviceChangeKind::Removed) {
        if (lost)
            m_prompter.notice(std::string(kRemovedText));
        return;
    }
    if (m_dialogOnScreen && m_dialogOnScreen()) {
        m_prompter.notice(std::string(kPluggedInWhileShownText));
        m_connection.deviceAddedWhileShown();
        changed();
        return;
    }
    if (m_connection.linkExists())
        return;
    m_prompter.notice(std::string(kPluggedInText));
    miConnectClick();
}

void DeviceController::exit()
{
    m_connection.shutdown();
}

}  // namespace tarvex
