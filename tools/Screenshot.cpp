// Pictures the main window in use: a scratch workspace under $HOME, the built-in software sound
// device (silent), one QSO worked with real key events and a second caller being copied, then a PNG
// of the window. Run by tools/screenshot.sh under Xvfb.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "app/TfmMain.h"
#include "config/ConfigStore.h"
#include "device/ui/TfmSerialConnection.h"
#include "keyer/audio/SoundDeviceRunner.h"
#include "session/Callers.h"

namespace {

using namespace tarvex;

// Connects the offered connection dialog and closes anything else that comes up.
void answerModals()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* connection = qobject_cast<TfmSerialConnection*>(modal))
        connection->bnConnect()->click();
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
}

void waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    for (int waited = 0; !condition() && waited < milliseconds; waited += 20)
        QTest::qWait(20);
}

std::string exchangeNumber(const TCWTCaller& caller)
{
    return caller.memberNumber() != 0 ? std::to_string(caller.memberNumber()) : caller.qth();
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("tarvex-main-window.png");
    const std::filesystem::path documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    const std::filesystem::path install = QCoreApplication::applicationDirPath().toStdString();

    SoundDeviceOptions options = SoundDeviceRunner::embeddedOptions();
    options.audio = false;
    SoundDeviceRunner device(options);
    if (std::string error; !device.start(&error)) {
        std::fprintf(stderr, "The software sound device did not start: %s\n", error.c_str());
        return 1;
    }

    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, &answerer, &answerModals);
    answerer.start(50);

    // The picture shows a CWT session.
    const WorkspacePaths paths = computeWorkspacePaths(documents, install);
    std::filesystem::create_directories(paths.workspace);
    StartupState state;
    state.contestName = "CWOps CWT";
    writeStartupState(paths.startupState, state);

    TfmMain window(documents, install);
    replaceConfigLine(window.paths().currentConfig, "PORT_NAME", device.portName());
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);  // without a window manager it may stay inactive
    // The first activation offers the connection; without a window manager it may never come.
    waitFor([&] { return window.device().frameSink().linkExists(); }, 2000);
    if (!window.device().frameSink().linkExists())
        window.device().offerConnection();
    if (!window.device().frameSink().linkExists()) {
        std::fprintf(stderr, "The window did not connect to %s\n", device.portName().c_str());
        return 1;
    }

    window.startButton()->click();
    QTest::keyClick(window.entryField(0), Qt::Key_F1);
    const auto& first = dynamic_cast<const TCWTCaller&>(window.engine().sessionCallers()[0]);
    QTest::keyClicks(window.entryField(0), QString::fromStdString(first.call()));
    QTest::keyClick(window.entryField(0), Qt::Key_Return);
    QTest::keyClicks(window.entryField(1), QString::fromStdString(first.name()));
    QTest::keyClicks(window.entryField(2), QString::fromStdString(exchangeNumber(first)));
    QTest::keyClick(window.entryField(2), Qt::Key_Return);

    // The next caller half copied: its call typed, the exchange sent, its name coming in.
    const auto& second = dynamic_cast<const TCWTCaller&>(window.engine().sessionCallers()[1]);
    QTest::keyClicks(window.entryField(0), QString::fromStdString(second.call()));
    QTest::keyClick(window.entryField(0), Qt::Key_Return);
    QTest::keyClicks(window.entryField(1), QString::fromStdString(second.name()));
    QTest::qWait(1500);

    answerer.stop();
    const bool saved = window.grab().save(output);
    std::printf("%s\n", saved ? qPrintable(output) : "the picture could not be saved");
    device.stop();
    return saved ? 0 : 1;
}
