#pragma once
// Helpers for window tests: a documents folder and an install folder holding the shipped data, a
// private port registry with a pseudo-terminal standing in for the device, and a watcher that
// answers the program's modal boxes and dialogs so that no test waits on a window.

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/TestDoubles.h"

namespace tarvex::testing {

// A scratch home: Documents/ and install/ with a copy of the shipped data beside the program.
struct ScratchInstall {
    ScratchInstall();
    TempDir dir;
    std::filesystem::path documents;
    std::filesystem::path install;
    std::filesystem::path registry;  // the port registry, also set as XDG_RUNTIME_DIR/tarvex-ports
};

// Answers every modal window as it comes up: a message box with the next scripted button (Ok or
// Yes by default), any other dialog with the handler given for its object name, else Esc.
class ModalAnswerer : public QObject {
public:
    ModalAnswerer();
    std::deque<QMessageBox::StandardButton> buttons;
    std::function<bool(QWidget* dialog)> dialogHandler;  // true when it dealt with the dialog
    QStringList texts;  // every message box text, in order

    // Presses "Connect" in the connection dialog whenever it is offered.
    void connectWhenOffered();

private:
    void poll();
    QTimer m_timer;
};

}  // namespace tarvex::testing
