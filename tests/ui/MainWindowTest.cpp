// The main window's wiring: creating it prepares the workspace, the status bar names the contest
// of the start-up state, and the menu bar carries the items of every subsystem.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "app/TfmMain.h"
#include "common/TextFile.h"
#include "config/Workspace.h"
#include "support/TestDoubles.h"

using namespace tarvex;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void creatingTheWindowPreparesTheWorkspaceAndShowsTheContest()
    {
        testing::TempDir dir;
        const auto documents = dir / "Documents";
        const WorkspacePaths paths = computeWorkspacePaths(documents, dir / "install");
        std::filesystem::create_directories(paths.workspace);
        StartupState state;
        state.contestName = "NAQP CW";
        writeStartupState(paths.startupState, state);

        TfmMain window(documents, dir / "install");
        QVERIFY(std::filesystem::is_directory(paths.scoredLogFolder(ContestId::Wpx)));
        QCOMPARE(readLinesOrEmpty(paths.currentConfig).size(), std::size_t(101));
        QCOMPARE(window.contestPanel()->text(), QStringLiteral("Contest: NAQP CW"));
        QCOMPARE(window.contest(), ContestId::Naqp);
    }

    void theMenuBarHasEveryMenuOfTheProgram()
    {
        testing::TempDir dir;
        TfmMain window(dir / "Documents", dir / "install");
        QStringList titles;
        for (QAction* action : window.menuBar()->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList{"File", "Practice", "Compete", "Modify", "Arduino", "Scores", "Window", "Help"}));

        QStringList contests;
        for (QAction* action : window.menu().newContest->actions())
            contests << action->text();
        QCOMPARE(contests, (QStringList{"ARRL DX CW", "ARRL Field Day", "ARRL Sweepstakes", "CWOps CWOpen", "CWOps CWT",
                                        "NAQP CW", "BWQP", "CQ WW WPX"}));
        QCOMPARE(window.menu().contestRules->actions().size(), 8);
        QVERIFY(!window.menu().compete->isEnabled());
        QVERIFY(window.menu().exit->isEnabled());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
