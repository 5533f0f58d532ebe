/*
 * Sets up scratch installs and answers modal windows for the window tests. ScratchInstall builds
 * its folders under a temporary directory and points XDG_RUNTIME_DIR at the run folder holding the
 * port registry. ModalAnswerer polls every 20 ms for the active modal widget, answering message
 * boxes from its button queue, offering anything else to dialogHandler and otherwise rejecting it;
 * being timer-driven, it keeps working inside the nested event loops of modal exec calls.
 */
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

#include <QPushButton>

#include <cstdlib>

#include "device/ui/TfmSerialConnection.h"

namespace tarvex::testing {

namespace fs = std::filesystem;

// dir is the struct's first member, so it exists before the paths built from it.
ScratchInstall::ScratchInstall() : documents(dir / "Documents"), install(dir / "install"), registry(dir / "run" / "tarvex-ports")
{
    fs::create_directories(install);
    fs::copy(sourceDataFolder(), install, fs::copy_options::recursive);
    fs::create_directories(registry);
    ::setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
}

ModalAnswerer::ModalAnswerer()
{
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer.start();
}

void ModalAnswerer::connectWhenOffered()
{
    dialogHandler = [](QWidget* dialog) {
        auto* connection = qobject_cast<TfmSerialConnection*>(dialog);
        if (!connection)
            return false;
        connection->bnConnect()->click();
        return true;
    };
}

void ModalAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts << box->text();
        // A scripted button the box lacks falls back to Yes, then Ok, then reject.
        QMessageBox::StandardButton wanted = QMessageBox::NoButton;
        if (!buttons.empty()) {
            wanted = buttons.front();
            buttons.pop_front();
        }
        QAbstractButton* button = wanted != QMessageBox::NoButton ? box->button(wanted) : nullptr;
        if (!button)
            button = box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok);
        if (button)
            button->click();
        else
            box->reject();
        return;
    }
    if (dialogHandler && dialogHandler(modal))
        return;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
}

}  // namespace tarvex::testing
