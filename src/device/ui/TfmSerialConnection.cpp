/*
 * Builds the connection dialog: a grid of five labelled drop-down lists, a row of three buttons,
 * and a status bar holding a note. Each list writes its selected index straight into its box of
 * the connection's form whenever the operator changes it. refreshFromModel rewrites every list and
 * both action buttons from the form, with the lists' signals blocked. Showing the dialog lets the
 * connection prepare its form before the widgets are refreshed. Connect and Disconnect pass their
 * click on and then close the dialog; every way of closing goes through done, which tells the
 * connection the form has closed.
 */
#include "device/ui/TfmSerialConnection.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "device/SerialConnection.h"

namespace tarvex {

namespace {

void showBox(QComboBox* combo, const ChoiceBox& box)
{
    // The blocker keeps clearing and refilling the list from writing intermediate indexes back
    // into the model through the handler set in addBox.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const std::string& item : box.items)
        combo->addItem(QString::fromStdString(item));
    // A selected index of -1 leaves the list showing no item.
    combo->setCurrentIndex(box.selected);
    combo->setEnabled(box.enabled);
}

}  // namespace

TfmSerialConnection::TfmSerialConnection(SerialConnection& connection, QWidget* parent)
    : QDialog(parent), m_connection(connection)
{
    setObjectName(QStringLiteral("fmSerialConnection"));
    setWindowTitle(QStringLiteral("Arduino Connection"));
    // The dialog is modal, so the main window takes no input while the operator chooses a port.
    setModal(true);

    auto* grid = new QGridLayout;
    ConnectionForm& form = m_connection.form();
    m_cbPorts = addBox("cbPorts", "Ports", form.cbPorts, grid, 0);
    m_cbBaud = addBox("cbBaud", "Baud rate", form.cbBaud, grid, 1);
    m_cbDataBits = addBox("cbDataBits", "Data Bits", form.cbDataBits, grid, 2);
    m_cbStopBits = addBox("cbStopBits", "Stop Bits", form.cbStopBits, grid, 3);
    m_cbParity = addBox("cbParity", "Parity", form.cbParity, grid, 4);

    m_bnConnect = new QPushButton(QStringLiteral("Connect"), this);
    m_bnDisconnect = new QPushButton(QStringLiteral("Disconnect"), this);
    m_bnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_bnConnect->setObjectName(QStringLiteral("bnConnect"));
    m_bnDisconnect->setObjectName(QStringLiteral("bnDisconnect"));
    m_bnCancel->setObjectName(QStringLiteral("bnCancel"));
    // No button is auto-default, so Enter pressed in a list triggers neither Connect nor
    // Disconnect.
    m_bnConnect->setAutoDefault(false);
    m_bnDisconnect->setAutoDefault(false);
    m_bnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_bnConnect);
    buttons->addWidget(m_bnDisconnect);
    buttons->addWidget(m_bnCancel);

    m_sbarNote = new QStatusBar(this);
    m_sbarNote->setObjectName(QStringLiteral("sbarNote"));
    m_sbarNote->setSizeGripEnabled(false);
    // The note text is passed with its explicit size, so it needs no terminating zero.
    m_note = new QLabel(QString::fromUtf8(kConnectionNoteText.data(), static_cast<int>(kConnectionNoteText.size())),
                        m_sbarNote);
    m_sbarNote->addWidget(m_note, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(m_sbarNote);

    connect(m_bnConnect, &QPushButton::clicked, this, [this] { bnConnectClick(); });
    connect(m_bnDisconnect, &QPushButton::clicked, this, [this] { bnDisconnectClick(); });
    // Cancel rejects, which also ends in done and so in FormClose.
    connect(m_bnCancel, &QPushButton::clicked, this, &QDialog::reject);
    refreshFromModel();
}

QComboBox* TfmSerialConnection::addBox(const char* objectName, const char* label, ChoiceBox& model,
                                       QGridLayout* grid, int row)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(objectName));
    combo->setEditable(false);  // only its items
    combo->setMinimumContentsLength(10);
    auto* caption = new QLabel(QString::fromLatin1(label), this);
    caption->setBuddy(combo);
    grid->addWidget(caption, row, 0);
    grid->addWidget(combo, row, 1);
    // The box is captured by reference, so it must stay alive as long as this list can emit; each
    // change of the current index, including the operator's, is stored in it at once.
    connect(combo, &QComboBox::currentIndexChanged, this, [&model](int index) { model.selected = index; });
    return combo;
}

void TfmSerialConnection::refreshFromModel()
{
    const ConnectionForm& form = m_connection.form();
    showBox(m_cbPorts, form.cbPorts);
    showBox(m_cbBaud, form.cbBaud);
    showBox(m_cbDataBits, form.cbDataBits);
    showBox(m_cbStopBits, form.cbStopBits);
    showBox(m_cbParity, form.cbParity);
    m_bnConnect->setEnabled(form.bnConnectEnabled);
    m_bnDisconnect->setEnabled(form.bnDisconnectEnabled);
}

void TfmSerialConnection::showEvent(QShowEvent* event)
{
    // The connection prepares its form first, so the refresh that follows shows its fresh values
    // before the dialog appears.
    m_connection.FormActivate();
    refreshFromModel();
    QDialog::showEvent(event);
}

void TfmSerialConnection::bnConnectClick()
{
    m_connection.bnConnectClick();
    // accept ends the modal exec through done, after the connection has acted on the click.
    accept();
}

void TfmSerialConnection::bnDisconnectClick()
{
    m_connection.bnDisconnectClick();
    accept();
}

void TfmSerialConnection::done(int result)
{
    // FormClose runs on every close: Connect, Disconnect, Cancel, or the window's own close, which
    // rejects.
    m_connection.FormClose();
    QDialog::done(result);
}

}  // namespace tarvex
