#pragma once
// The "Arduino Connection" dialog: five drop-down lists, Connect, Disconnect and Cancel, and the
// status line. It mirrors the connection's form model and passes the operator's choices and
// clicks to it; the model decides everything. Main (GUI) thread only.

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QStatusBar;

namespace tarvex {

class SerialConnection;
struct ChoiceBox;

class TfmSerialConnection : public QDialog {
    Q_OBJECT

public:
    TfmSerialConnection(SerialConnection& connection, QWidget* parent = nullptr);

    // Shows the model's state in the widgets.
    void refreshFromModel();

    QComboBox* cbPorts() const { return m_cbPorts; }
    QComboBox* cbBaud() const { return m_cbBaud; }
    QComboBox* cbDataBits() const { return m_cbDataBits; }
    QComboBox* cbStopBits() const { return m_cbStopBits; }
    QComboBox* cbParity() const { return m_cbParity; }
    QPushButton* bnConnect() const { return m_bnConnect; }
    QPushButton* bnDisconnect() const { return m_bnDisconnect; }
    QPushButton* bnCancel() const { return m_bnCancel; }
    QLabel* sbarNote() const { return m_note; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* addBox(const char* objectName, const char* label, ChoiceBox& model, QGridLayout* grid, int row);
    void bnConnectClick();
    void bnDisconnectClick();

    SerialConnection& m_connection;
    QComboBox* m_cbPorts = nullptr;
    QComboBox* m_cbBaud = nullptr;
    QComboBox* m_cbDataBits = nullptr;
    QComboBox* m_cbStopBits = nullptr;
    QComboBox* m_cbParity = nullptr;
    QPushButton* m_bnConnect = nullptr;
    QPushButton* m_bnDisconnect = nullptr;
    QPushButton* m_bnCancel = nullptr;
    QStatusBar* m_sbarNote = nullptr;
    QLabel* m_note = nullptr;
};

}  // namespace tarvex
