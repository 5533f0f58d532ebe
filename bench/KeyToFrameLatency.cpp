// From a key press in the main window to the frame's bytes being readable on the device's end of
// the line: the real window (offscreen), the real serial layer, a pseudo-terminal registered as a
// port. F4 is timed: it sends one message frame and has no written pause. Goal: under 2 ms at the
// 99th percentile. Prints the median, the 99th percentile and the largest of the measurements.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "app/TfmMain.h"
#include "config/ConfigStore.h"
#include "device/serial/PortRegistry.h"
#include "device/ui/TfmSerialConnection.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Reads from the device's end until a whole frame (up to its ">") has come.
bool readFrame(int master)
{
    std::string received;
    while (received.find('>') == std::string::npos) {
        pollfd readable{master, POLLIN, 0};
        if (::poll(&readable, 1, 1000) <= 0)
            return false;
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path scratch = fs::temp_directory_path() / ("tarvex-latency-" + std::to_string(::getpid()));
    fs::create_directories(scratch / "run");
    ::setenv("XDG_RUNTIME_DIR", (scratch / "run").c_str(), 1);
    QApplication application(argc, argv);

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("posix_openpt");
        return 1;
    }
    tarvex::registerPort("BENCH", ::ptsname(master));

    const fs::path install = QCoreApplication::applicationDirPath().toStdString() + "/../bin";
    tarvex::TfmMain window(scratch / "Documents", install);
    tarvex::replaceConfigLine(window.paths().currentConfig, "PORT_NAME", "BENCH");
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* connection = qobject_cast<tarvex::TfmSerialConnection*>(modal))
            connection->bnConnect()->click();
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
    answerer.start(20);
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);  // without a window manager it may stay inactive
    for (int waited = 0; !window.device().frameSink().linkExists() && waited < 3000; waited += 20)
        QTest::qWait(20);
    if (!window.device().frameSink().linkExists())
        window.device().offerConnection();
    if (!window.device().frameSink().linkExists()) {
        std::fprintf(stderr, "the window did not connect\n");
        return 1;
    }
    window.startButton()->click();
    QTest::qWait(300);
    char drain[4096];
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    while (::read(master, drain, sizeof drain) > 0) {
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) & ~O_NONBLOCK);

    constexpr int kPresses = 2000;
    std::vector<double> microseconds;
    microseconds.reserve(kPresses);
    QLineEdit* field = window.entryField(0);
    for (int i = 0; i < kPresses; ++i) {
        const auto pressed = Clock::now();
        QTest::keyClick(field, Qt::Key_F4);
        if (!readFrame(master)) {
            std::fprintf(stderr, "no frame after press %d\n", i);
            return 1;
        }
        microseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - pressed).count());
    }
    std::sort(microseconds.begin(), microseconds.end());
    std::printf("key press to frame readable, %d presses of F4:\n", kPresses);
    std::printf("  median %.0f us, 99th percentile %.0f us, largest %.0f us\n", microseconds[kPresses / 2],
                microseconds[kPresses * 99 / 100], microseconds.back());
    window.stopButton()->click();
    tarvex::unregisterPort("BENCH");
    ::close(master);
    fs::remove_all(scratch);
    return 0;
}
