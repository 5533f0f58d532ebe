#include "app/TfmMain.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "config/ConfigStore.h"

namespace tarvex {

TfmMain::TfmMain(const std::filesystem::path& documentsFolder, const std::filesystem::path& installFolder,
                 QWidget* parent)
    : QMainWindow(parent), m_prompter(this), m_paths(prepareWorkspace(documentsFolder, installFolder))
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Tarvex"));
    buildMenu();
    buildStatusBar();
    m_device = std::make_unique<DeviceLinkUi>(
        this, m_prompter, DeviceLinkUi::MenuItems{m_menu.connect, m_menu.disconnect, m_menu.setupAndTest},
        m_devicePanel);
    m_device->setConfigPath(m_paths.currentConfig);
    const StartupSelection selection = readStartupState(m_paths, m_prompter);
    setContest(selection.contestName);
    resize(760, 420);
}

void TfmMain::buildMenu()
{
    QMenuBar* bar = menuBar();
    auto item = [](QMenu* menu, const char* caption, bool enabled = false) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setEnabled(enabled);
        return action;
    };

    m_menu.file = bar->addMenu(QStringLiteral("File"));
    m_menu.newContest = m_menu.file->addMenu(QStringLiteral("New Contest"));
    for (ContestId id : kContestListOrder)
        item(m_menu.newContest, contestInfo(id).canonicalName.c_str());
    m_menu.newPool = item(m_menu.file, "New Pool of Callers");
    m_menu.importConfiguration = item(m_menu.file, "Import a Configuration");
    m_menu.exportConfiguration = item(m_menu.file, "Export Current Configuration", true);
    m_menu.saveSessionLog = item(m_menu.file, "Save Session Log");
    m_menu.startNewCompetition = item(m_menu.file, "Start a New Competition");
    m_menu.file->addSeparator();
    m_menu.exit = item(m_menu.file, "Exit", true);

    m_menu.practice = bar->addMenu(QStringLiteral("Practice"));
    m_menu.receivingPractice = item(m_menu.practice, "Receiving Practice");
    m_menu.sendingPractice = item(m_menu.practice, "Sending Practice");

    m_menu.compete = bar->addMenu(QStringLiteral("Compete"));
    m_menu.signIn = item(m_menu.compete, "Sign In");
    m_menu.compete->setEnabled(false);  // enabled only in competition mode

    m_menu.modify = bar->addMenu(QStringLiteral("Modify"));
    m_menu.userInformation = item(m_menu.modify, "User Information");
    m_menu.messages = item(m_menu.modify, "Messages");
    m_menu.session = item(m_menu.modify, "Session");
    m_menu.signalingParameters = item(m_menu.modify, "Signaling Parameters");

    m_menu.arduino = bar->addMenu(QStringLiteral("Arduino"));
    m_menu.connect = item(m_menu.arduino, "Connect");
    m_menu.disconnect = item(m_menu.arduino, "Disconnect");
    m_menu.arduino->addSeparator();
    m_menu.setupAndTest = item(m_menu.arduino, "Setup and Test");

    m_menu.scores = bar->addMenu(QStringLiteral("Scores"));
    m_menu.viewCurrentScoredLog = item(m_menu.scores, "View the Current Scored Log");
    m_menu.viewPreviousScoredLog = item(m_menu.scores, "View a Previous Scored Log");
    m_menu.viewHistory = item(m_menu.scores, "View History");
    m_menu.viewCompetitionScoreboard = item(m_menu.scores, "View the Competition Scoreboard");

    m_menu.window = bar->addMenu(QStringLiteral("Window"));
    m_menu.qsoLog = item(m_menu.window, "QSO Log");

    m_menu.help = bar->addMenu(QStringLiteral("Help"));
    item(m_menu.help, "Construction Notes");
    item(m_menu.help, "User Notes");
    item(m_menu.help, "Arduino Source");
    item(m_menu.help, "Enclosure 3D Print File");
    item(m_menu.help, "Digital Potentiometer Data");
    item(m_menu.help, "Operational Amplifier Data");
    m_menu.contestRules = m_menu.help->addMenu(QStringLiteral("Contest Rules"));
    for (const char* rules : {"ARRL DX", "ARRL Field Day", "ARRL Sweepstakes", "BWQP", "CQ WW WPX", "CW Ops CWT",
                              "CW Ops Open", "NAQP"})
        item(m_menu.contestRules, rules);
    item(m_menu.help, "Check for Updates");
    item(m_menu.help, "About CW Ops");
    item(m_menu.help, "About Tarvex");

    QObject::connect(m_menu.importConfiguration, &QAction::triggered, this, [this] { miImportClick(); });
    QObject::connect(m_menu.exportConfiguration, &QAction::triggered, this, [this] { miExportClick(); });
    QObject::connect(m_menu.exit, &QAction::triggered, this, &QWidget::close);
}

void TfmMain::buildStatusBar()
{
    m_contestPanel = new QLabel(QStringLiteral("Contest"), this);
    m_poolPanel = new QLabel(QStringLiteral("Pool"), this);
    m_devicePanel = new QLabel(QStringLiteral("Arduino"), this);
    m_contestPanel->setObjectName(QStringLiteral("sbContest"));
    m_poolPanel->setObjectName(QStringLiteral("sbPool"));
    m_devicePanel->setObjectName(QStringLiteral("sbArduino"));
    m_devicePanel->setMinimumWidth(150);
    statusBar()->addWidget(m_contestPanel, 1);
    statusBar()->addWidget(m_poolPanel, 2);
    statusBar()->addPermanentWidget(m_devicePanel);
}

void TfmMain::setContest(const std::string& name)
{
    m_contest = contestIdFromName(name);
    m_contestName = contestInfo(m_contest).canonicalName;
    m_contestPanel->setText(QStringLiteral("Contest: ") + QString::fromStdString(m_contestName));
}

void TfmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfmMain::FormActivate()
{
    // Import is offered only while the Configs folder holds a valid configuration.
    m_menu.importConfiguration->setEnabled(folderHasValidConfig(m_paths.configs, m_paths.configTags, m_prompter));
    m_device->FormActivate();
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        m_device->shutdown();  // a link still open is closed before the program ends
}

void TfmMain::miImportClick()
{
    importConfiguration({m_paths.currentConfig, m_paths.configTags, m_paths.configs}, m_prompter);
}

void TfmMain::miExportClick()
{
    exportConfiguration({m_paths.currentConfig, m_paths.configTags, m_paths.configs}, m_prompter);
}

}  // namespace tarvex
