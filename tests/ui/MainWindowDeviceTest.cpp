// End to end: the main window connected through the real serial layer to a standalone software
// sound device on its pseudo-terminal. The device's own frame log shows what reached it, in order.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <csignal>

#include "UiTestSupport.h"
#include "app/TfmMain.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "device/ui/TfmSerialConnection.h"
#include "keyer/ChildProcess.h"
#include "session/Callers.h"

using namespace tarvex;

namespace {

// The frames of the device's log: each line is the arrival time, a blank, then the frame.
std::vector<std::string> loggedFrames(const std::filesystem::path& log)
{
    // A line without '<' adds nothing; each frame is kept from the first '<' to the end of its
    // line.
    std::vector<std::string> frames;
    for (const auto& line : readLinesOrEmpty(log))
        if (const auto at = line.find('<'); at != std::string::npos)
            frames.push_back(line.substr(at));
    return frames;
}

}  // namespace

class MainWindowDeviceTest : public QObject {
    Q_OBJECT

private slots:
    // Starts the device program, points the window's port at it, works one CWT QSO with real key
    // events and checks the first twelve frames the device logged.
    void aQsoReachesTheStandaloneDeviceFrameByFrame()
    {
        testing::ScratchInstall scratch;
        const auto frameLog = scratch.dir / "frames.log";
        // The device runs without audio under the port name E2E and logs each frame it receives to
        // frames.log.
        testing::ChildProcess keyer({TARVEX_KEYER_PROGRAM, "--no-audio", "--name", "E2E", "--frames", frameLog.string()},
                                    {}, scratch.dir / "keyer-errors.txt");
        // Waits for the device's first output line before the window looks for the port.
        QVERIFY(keyer.readLine().has_value());

        const WorkspacePaths paths = computeWorkspacePaths(scratch.documents, scratch.install);
        std::filesystem::create_directories(paths.workspace);
        StartupState state;
        state.contestName = "CWOps CWT";
        // Written before the window is built so it opens on CWT.
        writeStartupState(paths.startupState, state);
        TfmMain window(scratch.documents, scratch.install);
        // Matches the name given to the device with --name.
        replaceConfigLine(paths.currentConfig, "PORT_NAME", "E2E");
        testing::ModalAnswerer answerer;
        answerer.connectWhenOffered();
        window.show();
        // The answerer accepts the connection offered when the window first shows; this waits up
        // to 5 s for it.
        QTRY_COMPARE_WITH_TIMEOUT(window.devicePanel()->text(), QStringLiteral("Arduino: Connected"), 5000);
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        window.startButton()->click();
        QTest::keyClick(window.entryField(0), Qt::Key_F1);
        // The first caller of the session; dynamic_cast throws if it is not a CWT caller.
        const auto& caller = dynamic_cast<const TCWTCaller&>(window.engine().sessionCallers()[0]);
        QTest::keyClicks(window.entryField(0), QString::fromStdString(caller.call()));
        QTest::keyClick(window.entryField(0), Qt::Key_Return);
        QTest::keyClicks(window.entryField(1), QString::fromStdString(caller.name()));
        // A caller with member number 0 is sent its QTH instead.
        const std::string number = caller.memberNumber() != 0 ? std::to_string(caller.memberNumber()) : caller.qth();
        QTest::keyClicks(window.entryField(2), QString::fromStdString(number));
        QTest::keyClick(window.entryField(2), Qt::Key_Return);
        // Waits until twelve frames are logged before stopping the device.
        QTRY_COMPARE_WITH_TIMEOUT(loggedFrames(frameLog).size(), std::size_t(12), 5000);
        keyer.signal(SIGTERM);
        // SIGTERM must end the device with exit code 0.
        QCOMPARE(keyer.wait(), std::optional<int>(0));

        // The two caller frames depend on which callers were drawn, so they are taken from the
        // engine rather than written out.
        const std::vector<std::string> expected{
            "<I,CWOPS CWT,>",
            "<G,100,>",
            "<M,QRL?,550,32,51,>",
            "<O,>",
            "<M,CWT N0CALL N0CALL CWT,550,32,51,>",
            window.engine().sessionCallerFrames().at(0),
            "<C,>",
            "<M," + caller.call() + " PAT 777,550,32,51,>",
            "<X," + caller.call() + ",>",
            "<M,TU N0CALL,550,32,51,>",
            window.engine().sessionCallerFrames().at(1),
            "<C,>",
        };
        const std::vector<std::string> frames = loggedFrames(frameLog);
        QCOMPARE(std::vector<std::string>(frames.begin(), frames.begin() + 12), expected);
    }
};

QTEST_MAIN(MainWindowDeviceTest)
#include "MainWindowDeviceTest.moc"
