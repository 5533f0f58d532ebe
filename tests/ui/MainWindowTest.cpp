// The main window's wiring: creating it prepares the workspace, the status bar names the contest,
// real key events drive a session whose frames arrive on a pseudo-terminal listed as a port, the
// field filters drop what they must, the QSO log window gets its rows, and Stop gives the scored log.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include "../device/serial/SerialTestSupport.h"
#include "UiTestSupport.h"
#include "app/TfmMain.h"
#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "config/Workspace.h"
#include "device/serial/PortRegistry.h"
#include "device/ui/TfmSerialConnection.h"
#include "session/Callers.h"
#include "session/ui/KeyCaption.h"
#include "session/ui/TfmLogDisplay.h"

using namespace tarvex;

namespace {

// A CWT window connected through the real serial layer to a pseudo-terminal registered as TESTPTY.
struct ConnectedWindow {
    // Order matters: the workspace and startup state must exist before TfmMain is built so it
    // opens on CWT, while PORT_NAME is set in the config the window has just prepared and before
    // the show that offers the connection.
    ConnectedWindow()
    {
        const WorkspacePaths paths = computeWorkspacePaths(scratch.documents, scratch.install);
        std::filesystem::create_directories(paths.workspace);
        StartupState state;
        state.contestName = "CWOps CWT";
        writeStartupState(paths.startupState, state);
        // Registered in the scratch registry so the window lists the pseudo-terminal's slave side
        // as port TESTPTY.
        registerPort("TESTPTY", pty.slavePath(), nullptr, scratch.registry);

        window = std::make_unique<TfmMain>(scratch.documents, scratch.install);
        replaceConfigLine(window->paths().currentConfig, "PORT_NAME", "TESTPTY");
        answerer.connectWhenOffered();
        window->show();
        window->activateWindow();
        // The first activation offers the connection dialog, which the answerer connects.
        QTRY_COMPARE_WITH_TIMEOUT(window->devicePanel()->text(), QStringLiteral("Arduino: Connected"), 5000);
        pty.readAvailable();  // the carriage return written after opening
        // Activated again after the connection dialog so keys go to the main window.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Each call drains what arrives within 150 ms, so a check sees only frames since the previous
    // read.
    std::string frames() { return pty.readAvailable(std::chrono::milliseconds(150)); }

    void key(int qtKey, const QString& text = {})
    {
        // Keys go to whichever widget has focus, as a user's would; the text argument is ignored.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, static_cast<Qt::Key>(qtKey), Qt::NoModifier);
        (void)text;
    }

    void type(int field, const QString& text)
    {
        QLineEdit* edit = window->entryField(field);
        // Focus is set before typing so a following key() goes to this field.
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    testing::ScratchInstall scratch;
    testing::PtyPair pty;
    testing::ModalAnswerer answerer;
    // Declared last, so the window is destroyed before the answerer, pseudo-terminal and scratch
    // folders it uses.
    std::unique_ptr<TfmMain> window;
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Checks that a window built over a startup state naming NAQP prepares the workspace and shows
    // that contest's labels, captions and controls.
    void creatingTheWindowPreparesTheWorkspaceAndShowsTheContest()
    {
        testing::ScratchInstall scratch;
        const WorkspacePaths paths = computeWorkspacePaths(scratch.documents, scratch.install);
        std::filesystem::create_directories(paths.workspace);
        StartupState state;
        state.contestName = "NAQP CW";
        writeStartupState(paths.startupState, state);

        TfmMain window(scratch.documents, scratch.install);
        // The WPX scored log folder exists although the contest is NAQP, so creation prepares
        // folders beyond the current contest.
        QVERIFY(std::filesystem::is_directory(paths.scoredLogFolder(ContestId::Wpx)));
        QCOMPARE(readLinesOrEmpty(paths.currentConfig).size(), std::size_t(101));
        QCOMPARE(window.contestPanel()->text(), QStringLiteral("Contest: NAQP CW"));
        QCOMPARE(window.contest(), ContestId::Naqp);
        QVERIFY(window.poolPanel()->text().startsWith(QStringLiteral("Pool date: ")));
        QVERIFY(window.poolPanel()->text().endsWith(QStringLiteral("  WPM:(34-40) FW:100")));
        QCOMPARE(window.entryLabel(2)->text(), QStringLiteral("S/P/C"));
        QVERIFY(window.entryField(3)->isHidden());
        QCOMPARE(window.keyCaption(8)->text(), QStringLiteral("F8 Name?"));
        QCOMPARE(window.keyCaption(9)->text(), QStringLiteral("F9 QTH?"));
        QCOMPARE(window.keyCaption(4)->text(), QStringLiteral("F4 N0CALL"));
        QCOMPARE(window.keyCaption(1)->toolTip(), QStringLiteral("SEND: NA NA N0CALL N0CALL NA"));
        QCOMPARE(window.remainingTimeBox()->text(), QStringLiteral("05:00"));
        QVERIFY(window.startButton()->isEnabled());
        QVERIFY(!window.stopButton()->isEnabled());
        QCOMPARE(window.speedControl()->value(), 32);
    }

    void theMenuBarHasEveryMenuOfTheProgram()
    {
        testing::ScratchInstall scratch;
        TfmMain window(scratch.documents, scratch.install);
        QStringList titles;
        for (QAction* action : window.menuBar()->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList{"File", "Practice", "Compete", "Modify", "Arduino", "Scores", "Window", "Help"}));

        QStringList contests;
        for (QAction* action : window.menu().newContest->actions())
            contests << action->text();
        QCOMPARE(contests, (QStringList{"ARRL DX CW", "ARRL Field Day", "ARRL Sweepstakes", "CWOps CWOpen", "CWOps CWT",
                                        "NAQP CW", "BWQP", "CQ WW WPX"}));
        // The rules menu has as many entries as the eight contests above.
        QCOMPARE(window.menu().contestRules->actions().size(), 8);
        QVERIFY(!window.menu().compete->isEnabled());
        QVERIFY(window.menu().exit->isEnabled());
        QVERIFY(window.menu().newPool->isEnabled());
        QVERIFY(window.menu().saveSessionLog->isEnabled());
        QVERIFY(window.menu().qsoLog->isEnabled());
        QVERIFY2(!window.menu().userInformation->isEnabled(), "later windows are present and disabled");
    }

    void keysDriveASessionWhoseFramesReachTheDevice()
    {
        ConnectedWindow w;
        TfmMain& window = *w.window;
        QCOMPARE(window.contest(), ContestId::Cwt);
        window.startButton()->click();
        // Start alone sends these four frames, in this order, within one read.
        QCOMPARE(w.frames(), std::string("<I,CWOPS CWT,><G,100,><M,QRL?,550,32,51,><O,>"));
        QTRY_VERIFY(window.entryField(0)->hasFocus());
        QVERIFY(window.sessionTimer().isActive());

        w.key(Qt::Key_F1);
        const std::string firstCaller = window.engine().sessionCallerFrames().at(0);
        // F1 sends the CQ message, then the first caller's frame, then <C,>.
        QCOMPARE(w.frames(), "<M,CWT N0CALL N0CALL CWT,550,32,51,>" + firstCaller + "<C,>");

        const auto& caller = dynamic_cast<const TCWTCaller&>(window.engine().sessionCallers()[0]);
        // The call is typed in lower case: the M frame echoes it in upper case while the X frame
        // carries the field text as typed.
        w.type(0, QString::fromStdString(toLower(caller.call())));
        w.key(Qt::Key_Return);
        QCOMPARE(w.frames(), "<M," + caller.call() + " PAT 777,550,32,51,><X," + toLower(caller.call()) + ",>");
        QTRY_VERIFY2(window.entryField(1)->hasFocus(), "the exchange step moves on to the name");

        w.type(1, QString::fromStdString(caller.name()));
        const std::string number = caller.memberNumber() != 0 ? std::to_string(caller.memberNumber()) : caller.qth();
        w.type(2, QString::fromStdString(number));
        w.key(Qt::Key_Semicolon);
        const std::string closing = w.frames();
        // rfind at position 0 tests that the closing read starts with the TU message; the next
        // caller's frame may come later in the same read.
        QVERIFY2(closing.rfind("<M,TU N0CALL,550,32,51,>", 0) == 0, closing.c_str());
        QVERIFY(closing.find(window.engine().sessionCallerFrames().at(1)) != std::string::npos);
        QVERIFY(window.engine().sessionCallers()[0].fullyCorrect());
        // Logging the QSO clears the call field.
        QCOMPARE(window.entryField(0)->text(), QString());

        window.menu().qsoLog->trigger();
        QTableWidget* log = window.logDisplay().lvQsoLog();
        QCOMPARE(window.logDisplay().windowTitle(), QStringLiteral("QSO Log: CWOps CWT"));
        QCOMPARE(log->columnCount(), 8);
        QCOMPARE(log->rowCount(), 1);
        // Column 5 of the eight holds the call.
        QCOMPARE(log->item(0, 5)->text(), QString::fromStdString(caller.call()));

        window.stopButton()->click();
        // Stop's only frame is <B,>; the scored log must then hold the CWT heading and the summary
        // section.
        QCOMPARE(w.frames(), std::string("<B,>"));
        QVERIFY(window.sessionOverLabel()->isVisible());
        QVERIFY(!window.keyCaption(1)->isEnabled());
        QVERIFY(window.keyCaption(12)->isEnabled());
        const auto& scored = window.engine().logs().scored;
        QVERIFY(std::find(scored.begin(), scored.end(), logHeadingOf(ContestId::Cwt)) != scored.end());
        QVERIFY(std::find(scored.begin(), scored.end(), "Summary analysis of QSOs:") != scored.end());
        QVERIFY(!window.sessionTimer().isActive());
    }

    void fieldFiltersDropWhatAFieldDoesNotTake()
    {
        ConnectedWindow w;
        w.window->startButton()->click();
        // '-', ' ' and ';' are dropped from the call field, and letters keep their case.
        w.type(0, QStringLiteral("k1-a/b c;"));
        QCOMPARE(w.window->entryField(0)->text(), QStringLiteral("k1a/bc"));
        w.window->menu().newContest->actions().at(6)->trigger();  // BWQP, after the pool dialog
        // QTRY because the switch completes only after the pool dialog is answered.
        QTRY_COMPARE(w.window->contest(), ContestId::Bwqp);
        w.window->startButton()->click();
        w.type(2, QStringLiteral("Pat7"));
        // Field 2 drops digits and field 3 drops letters.
        QCOMPARE(w.window->entryField(2)->text(), QStringLiteral("Pat"));
        w.type(3, QStringLiteral("12a3"));
        QCOMPARE(w.window->entryField(3)->text(), QStringLiteral("123"));
    }

    void theStatusBarOpensThePoolInformation()
    {
        ConnectedWindow w;
        QString seen;
        // Handles only the pool information dialog: it records the title and accepts it; any other
        // dialog makes it return false.
        w.answerer.dialogHandler = [&](QWidget* dialog) {
            if (dialog->objectName() != QStringLiteral("fmPoolInfo"))
                return false;
            seen = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->accept();
            return true;
        };
        // A click on the status bar's pool panel must open that dialog.
        QTest::mouseClick(w.window->poolPanel(), Qt::LeftButton);
        QCOMPARE(seen, QStringLiteral("CWOps CWT Pool Info"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
