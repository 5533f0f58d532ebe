/*
 * Builds and drives the main window. The constructor prepares the workspace, reads the start-up
 * state, creates the device link and the session engine, and wires the menus, the controls and two
 * one-second timers to handlers. Each handler passes the user's act to the session engine or the
 * device link, then calls render, which copies the engine's model into the widgets. While render
 * runs, m_rendering is set so that the signals and focus events it causes are not fed back to the
 * engine. An application-wide event filter sees keys before the focused field does, and each
 * activation of the window refreshes settings, pool status and the start-up file.
 */
#include "app/TfmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>

#include "config/ConfigStore.h"
#include "config/ReferenceLists.h"
#include "pools/PoolFile.h"
#include "pools/ui/TfmBuildPool.h"
#include "pools/ui/TfmPoolInfo.h"
#include "session/ui/KeyCaption.h"
#include "session/ui/TfmLogDisplay.h"

namespace tarvex {

namespace {

// Style name stored in the start-up state when the saved selection names no style.
constexpr const char* kDefaultStyle = "Smokey Quartz Kamri";

QString q(const std::string& text)
{
    // Qt reads the std::string's bytes as UTF-8.
    return QString::fromStdString(text);
}

QString q(std::string_view text)
{
    // A string_view need not end in a null, so the length is passed rather than relying on data()
    // being terminated.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The remaining-time box's colour.
QString timeStyle(TimeColour colour)
{
    // Each TimeColour has its own style sheet; the engine's model picks the colour, not this
    // function.
    switch (colour) {
    case TimeColour::White: return QStringLiteral("QLineEdit { background: white; color: black; }");
    case TimeColour::Yellow: return QStringLiteral("QLineEdit { background: #ffe45c; color: black; }");
    case TimeColour::Red: return QStringLiteral("QLineEdit { background: #e8453c; color: white; }");
    }
    // Reached only for a value outside the three enumerators; an empty sheet clears any earlier
    // colour.
    return {};
}

int functionKeyNumber(int key)
{
    // Qt's F1 to F12 codes are consecutive, so Key_F5 gives 5; any other key gives 0, which
    // FormKeyDown treats as no function key.
    return key >= Qt::Key_F1 && key <= Qt::Key_F12 ? key - Qt::Key_F1 + 1 : 0;
}

bool isEnterKey(const QKeyEvent* event)
{
    // Return (main keyboard), Enter (keypad) and a typed ";" all count as Enter; ";" is matched by
    // its text, whichever physical key produced it.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->text() == QLatin1String(";");
}

}  // namespace

// Members are initialised in declaration order: m_prompter, then m_activationPrompter that wraps
// it, then m_paths, so the workspace is ready before the body runs.
TfmMain::TfmMain(const std::filesystem::path& documentsFolder, const std::filesystem::path& installFolder,
                 QWidget* parent)
    : QMainWindow(parent), m_prompter(this), m_paths(prepareWorkspace(documentsFolder, installFolder))
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Tarvex"));
    // The menu and status bar must exist before DeviceLinkUi is made, since it receives the
    // Arduino menu actions and the device panel; before buildMenu those pointers are null.
    buildMenu();
    buildStatusBar();
    m_device = std::make_unique<DeviceLinkUi>(
        this, m_prompter, DeviceLinkUi::MenuItems{m_menu.connect, m_menu.disconnect, m_menu.setupAndTest},
        m_devicePanel);
    m_device->setConfigPath(m_paths.currentConfig);

    // A missing style falls back to kDefaultStyle and a missing configuration choice to 1.
    const StartupSelection selection = readStartupState(m_paths, m_prompter);
    m_startup.style = selection.style.value_or(kDefaultStyle);
    // Turning the saved name into an id and back stores the canonical spelling of the contest
    // name.
    m_startup.contestName = contestInfo(contestIdFromName(selection.contestName)).canonicalName;
    m_startup.competition = selection.competition;
    m_startup.versions = selection.versions;
    m_startup.configIndex = selection.configChoice.value_or(1);
    m_startup.previousSaved = selection.savedPath;

    // The engine sends its frames through the device link's sink, so the device must be built
    // first.
    m_engine = std::make_unique<SessionEngine>(SessionSeams{m_device->frameSink(), m_prompter, m_clock, m_sleeper, m_random},
                                               m_paths, contestIdFromName(m_startup.contestName));
    // Set only once the engine exists, because the action dereferences m_engine.
    m_device->setPauseAction([this] {
        m_engine->pause();
        render();
    });

    // Parented to this window, so Qt deletes them along with it; the raw pointers are never
    // deleted here.
    m_poolDialog = new TfmBuildPool(m_prompter, m_random, m_clock, this);
    m_poolInfo = new TfmPoolInfo(this);
    m_logDisplay = new TfmLogDisplay(this);

    setCentralWidget(buildSessionControls());
    // Both timers tick every 1000 ms, but only render starts or stops them, following the model.
    m_tmSession.setInterval(1000);
    m_tmBonus.setInterval(1000);
    connect(&m_tmSession, &QTimer::timeout, this, [this] { tmSessionTimer(); });
    connect(&m_tmBonus, &QTimer::timeout, this, [this] { tmBonusTimer(); });
    // Installed on the application, so key presses reach eventFilter before the field that has
    // focus; removed again in the destructor.
    qApp->installEventFilter(this);
    // The main window's activation is its return from one of the program's own windows (a box, a
    // dialog). Coming back from another program is not one: it would re-read the settings and undo
    // a speed the operator has just set. The mark lasts only for the events of that return.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Before the first activation there is no setting to protect, so nothing is marked.
        if (state != Qt::ApplicationActive || m_firstActivation)
            return;
        m_returningFromOtherProgram = true;
        // A zero-delay timer fires after the events already queued, so the mark covers only the
        // activation events of this return.
        QTimer::singleShot(0, this, [this] { m_returningFromOtherProgram = false; });
    });

    m_engine->activate();
    // The history version is chosen by contest number, e.g. the contest whose toNumber is 2 uses
    // versions[2].
    m_engine->openHistory(m_startup.versions[static_cast<std::size_t>(toNumber(contest()))]);
    m_contestPanel->setText(QStringLiteral("Contest: ") + q(contestName()));
    renderPoolStatus();
    render();
    // 820 pixels wide, with the height the layout asks for.
    resize(820, sizeHint().height());
}

TfmMain::~TfmMain()
{
    // Removed first, before the engine and fields that eventFilter uses are destroyed with the
    // members.
    qApp->removeEventFilter(this);
}

void TfmMain::buildMenu()
{
    QMenuBar* bar = menuBar();
    // Items start disabled unless enabled is passed as true; Import is switched on later, in
    // FormActivate.
    auto item = [](QMenu* menu, const char* caption, bool enabled = false) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setEnabled(enabled);
        return action;
    };

    m_menu.file = bar->addMenu(QStringLiteral("File"));
    m_menu.newContest = m_menu.file->addMenu(QStringLiteral("New Contest"));
    // One action per contest, in kContestListOrder; the id is captured by value so each action
    // changes to its own contest.
    for (ContestId id : kContestListOrder) {
        QAction* action = item(m_menu.newContest, contestInfo(id).canonicalName.c_str(), true);
        QObject::connect(action, &QAction::triggered, this, [this, id] { miNewContestClick(id); });
    }
    m_menu.newPool = item(m_menu.file, "New Pool of Callers", true);
    m_menu.importConfiguration = item(m_menu.file, "Import a Configuration");
    m_menu.exportConfiguration = item(m_menu.file, "Export Current Configuration", true);
    m_menu.saveSessionLog = item(m_menu.file, "Save Session Log", true);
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
    m_menu.qsoLog = item(m_menu.window, "QSO Log", true);

    m_menu.help = bar->addMenu(QStringLiteral("Help"));
    item(m_menu.help, "Construction Notes");
    item(m_menu.help, "User Notes");
    item(m_menu.help, "Arduino Source");
    item(m_menu.help, "Enclosure 3D Print File");
    item(m_menu.help, "Digital Potentiometer Data");
    item(m_menu.help, "Operational Amplifier Data");
    m_menu.contestRules = m_menu.help->addMenu(QStringLiteral("Contest Rules"));
    // These rule items get no handler and stay disabled.
    for (const char* rules : {"ARRL DX", "ARRL Field Day", "ARRL Sweepstakes", "BWQP", "CQ WW WPX", "CW Ops CWT",
                              "CW Ops Open", "NAQP"})
        item(m_menu.contestRules, rules);
    item(m_menu.help, "Check for Updates");
    item(m_menu.help, "About CW Ops");
    item(m_menu.help, "About Tarvex");

    // Connect, Disconnect and Setup and Test get no handler here; they were given to DeviceLinkUi
    // in the constructor.
    QObject::connect(m_menu.importConfiguration, &QAction::triggered, this, [this] { miImportClick(); });
    QObject::connect(m_menu.exportConfiguration, &QAction::triggered, this, [this] { miExportClick(); });
    // Exit goes through close(), so closeEvent's closeQuery can still refuse.
    QObject::connect(m_menu.exit, &QAction::triggered, this, &QWidget::close);
    QObject::connect(m_menu.newPool, &QAction::triggered, this, [this] { showPoolDialog(); });
    QObject::connect(m_menu.saveSessionLog, &QAction::triggered, this, [this] { miSaveSessionLogClick(); });
    QObject::connect(m_menu.qsoLog, &QAction::triggered, this, [this] { miQsoLogClick(); });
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
    // The contest and pool panels share the width 1:2; the device panel is permanent and sits at
    // the right.
    statusBar()->addWidget(m_contestPanel, 1);
    statusBar()->addWidget(m_poolPanel, 2);
    statusBar()->addPermanentWidget(m_devicePanel);
    // The bar and each label get the filter, so a press on any of them is caught in eventFilter
    // and opens the pool information.
    statusBar()->installEventFilter(this);
    for (QLabel* panel : {m_contestPanel, m_poolPanel, m_devicePanel})
        panel->installEventFilter(this);
}

QWidget* TfmMain::buildSessionControls()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);

    // The four entry fields, labels above, in the order the operator fills them.
    m_entryGroup = new QGroupBox(QStringLiteral("QSO Entry"), central);
    m_entryGroup->setObjectName(QStringLiteral("gbEntry"));
    auto* entryGrid = new QGridLayout(m_entryGroup);
    QFont entryFont = font();
    // Entry font: the window's font, 5 points larger and monospaced.
    entryFont.setPointSize(entryFont.pointSize() + 5);
    entryFont.setStyleHint(QFont::TypeWriter);
    entryFont.setFamily(QStringLiteral("Monospace"));
    for (int i = 0; i < kEntryFieldCount; ++i) {
        auto* label = new QLabel(m_entryGroup);
        label->setObjectName(QStringLiteral("lblQso%1").arg(i + 1));
        auto* field = new QLineEdit(m_entryGroup);
        field->setObjectName(QStringLiteral("ebQso%1").arg(i + 1));
        field->setFont(entryFont);
        // Field index 3 is wider than the others: minimum 200 instead of 150 pixels, and stretch 3
        // instead of 2.
        field->setMinimumWidth(i == 3 ? 200 : 150);
        label->setBuddy(field);
        entryGrid->addWidget(label, 0, i);
        entryGrid->addWidget(field, 1, i);
        entryGrid->setColumnStretch(i, i == 3 ? 3 : 2);
        // textEdited, unlike textChanged, is not emitted by setText, so render's updates do not
        // echo back into the engine.
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) { ebQsoChange(i, text); });
        m_labels[static_cast<std::size_t>(i)] = label;
        m_fields[static_cast<std::size_t>(i)] = field;
    }
    layout->addWidget(m_entryGroup);

    // The key captions: F1 to F6, F7 to F12, then Esc, Enter and "Log QSO".
    m_keysGroup = new QGroupBox(QStringLiteral("Keys"), central);
    m_keysGroup->setObjectName(QStringLiteral("gbKeys"));
    m_keysGroup->installEventFilter(this);
    auto* keyGrid = new QGridLayout(m_keysGroup);
    for (int key = 1; key <= kFunctionKeyCount; ++key) {
        auto* caption = new KeyCaption(QString(), m_keysGroup);
        caption->setObjectName(QStringLiteral("ebF%1Key").arg(key));
        // F1 to F12 fill two rows of six: key 8 goes to row (8-1)/6 = 1, column (8-1)%6 = 1.
        keyGrid->addWidget(caption, (key - 1) / 6, (key - 1) % 6);
        connect(caption, &KeyCaption::clicked, this, [this, key] { keyCaptionClick(key); });
        connect(caption, &KeyCaption::rightPressed, this, [this] { keyCaptionRightClick(); });
        m_keys[static_cast<std::size_t>(key - 1)] = caption;
    }
    m_escCaption = new KeyCaption(q(kEscCaption), m_keysGroup);
    m_enterCaption = new KeyCaption(q(kEnterCaption), m_keysGroup);
    m_logQso = new KeyCaption(q(kLogQsoCaption), m_keysGroup);
    m_logQso->setObjectName(QStringLiteral("ebLogQso"));
    // Row 2 holds Esc, Enter and Log QSO, each spanning two of the six columns.
    keyGrid->addWidget(m_escCaption, 2, 0, 1, 2);
    keyGrid->addWidget(m_enterCaption, 2, 2, 1, 2);
    keyGrid->addWidget(m_logQso, 2, 4, 1, 2);
    for (KeyCaption* caption : {m_escCaption, m_enterCaption, m_logQso})
        connect(caption, &KeyCaption::rightPressed, this, [this] { keyCaptionRightClick(); });
    // Of the three bottom captions, only Log QSO has a click handler; Esc and Enter react only to
    // a right press.
    connect(m_logQso, &KeyCaption::clicked, this, [this] { ebLogQsoClick(); });
    layout->addWidget(m_keysGroup);

    // Session control: the buttons, the remaining time and the speed.
    m_controlGroup = new QGroupBox(QStringLiteral(" Control Receiving Practice "), central);
    m_controlGroup->setObjectName(QStringLiteral("gbControl"));
    auto* control = new QHBoxLayout(m_controlGroup);
    m_start = new QPushButton(QStringLiteral("Start"), m_controlGroup);
    m_pause = new QPushButton(QStringLiteral("Pause"), m_controlGroup);
    m_resume = new QPushButton(QStringLiteral("Resume"), m_controlGroup);
    m_stop = new QPushButton(QStringLiteral("Stop"), m_controlGroup);
    m_checkContest = new QPushButton(QStringLiteral("Check Contest"), m_controlGroup);
    m_checkContest->setObjectName(QStringLiteral("bnCheckContest"));
    m_checkContest->setToolTip(QStringLiteral("Check contest setting in Arduino module"));
    m_checkContest->setVisible(false);
    const std::pair<QPushButton*, const char*> buttons[] = {
        {m_start, "bnStart"}, {m_pause, "bnPause"}, {m_resume, "bnResume"}, {m_stop, "bnStop"}};
    for (const auto& [button, name] : buttons) {
        button->setObjectName(QString::fromUtf8(name));
        button->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the entry fields
        control->addWidget(button);
    }
    control->addWidget(m_checkContest);
    connect(m_start, &QPushButton::clicked, this, [this] { bnStartClick(); });
    connect(m_pause, &QPushButton::clicked, this, [this] { bnPauseClick(); });
    connect(m_resume, &QPushButton::clicked, this, [this] { bnResumeClick(); });
    connect(m_stop, &QPushButton::clicked, this, [this] { bnStopClick(); });
    connect(m_checkContest, &QPushButton::clicked, this, [this] { bnCheckContestClick(); });
    control->addSpacing(16);
    control->addWidget(new QLabel(QStringLiteral("Time left"), m_controlGroup));
    m_remainTime = new QLineEdit(m_controlGroup);
    m_remainTime->setObjectName(QStringLiteral("ebRemainTime"));
    m_remainTime->setReadOnly(true);
    m_remainTime->setFocusPolicy(Qt::NoFocus);
    m_remainTime->setAlignment(Qt::AlignCenter);
    m_remainTime->setFixedWidth(70);
    QFont timeFont = entryFont;
    timeFont.setBold(true);
    m_remainTime->setFont(timeFont);
    control->addWidget(m_remainTime);
    control->addSpacing(16);
    control->addWidget(new QLabel(QStringLiteral("WPM"), m_controlGroup));
    m_wpm = new QSpinBox(m_controlGroup);
    m_wpm->setObjectName(QStringLiteral("udWpm"));
    // Speed from 15 to 40 words per minute in steps of 2; ClickFocus keeps Tab from landing on it.
    m_wpm->setRange(15, 40);
    m_wpm->setSingleStep(2);
    m_wpm->setFocusPolicy(Qt::ClickFocus);
    // setValue in render emits this signal too, which is why udWpmChanged checks m_rendering.
    connect(m_wpm, &QSpinBox::valueChanged, this, [this](int value) { udWpmChanged(value); });
    control->addWidget(m_wpm);
    control->addStretch();
    m_sessionOver = new QLabel(QStringLiteral("The session is over"), m_controlGroup);
    m_sessionOver->setObjectName(QStringLiteral("lblSessionOver"));
    m_sessionOver->setStyleSheet(QStringLiteral("QLabel { color: #c62828; font-weight: bold; }"));
    m_sessionOver->setVisible(false);
    control->addWidget(m_sessionOver);
    layout->addWidget(m_controlGroup);
    return central;
}

void TfmMain::render()
{
    // Set for the whole copy so that valueChanged and FocusIn caused by render do not reach the
    // engine.
    m_rendering = true;
    const MainWindowModel& m = m_engine->model();
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const EntryFieldModel& field = m.fields[i];
        m_labels[i]->setText(q(field.label));
        // Written only when different: setText moves the cursor to the end, which would happen on
        // every one-second tick.
        if (m_fields[i]->text() != q(field.text))
            m_fields[i]->setText(q(field.text));
        m_fields[i]->setEnabled(field.enabled);
        m_fields[i]->setVisible(field.visible);
        m_labels[i]->setVisible(field.visible);
    }
    m_entryGroup->setEnabled(m.entryGroupEnabled);
    for (std::size_t k = 0; k < m_keys.size(); ++k) {
        m_keys[k]->setText(q(m.keys[k].caption));
        m_keys[k]->setToolTip(q(m.keys[k].hint));
        // Index 11 is the F12 caption; it stays enabled even while the model disables the key
        // captions.
        m_keys[k]->setEnabled(k == 11 || m.keyCaptionsEnabled);
    }
    m_logQso->setEnabled(m.keyCaptionsEnabled);
    m_start->setEnabled(m.startEnabled);
    m_pause->setEnabled(m.pauseEnabled);
    m_resume->setEnabled(m.resumeEnabled);
    m_stop->setEnabled(m.stopEnabled);
    m_remainTime->setText(q(m.remainingTime));
    m_remainTime->setStyleSheet(timeStyle(m.remainingColour));
    m_sessionOver->setVisible(m.sessionOverVisible);
    if (m_wpm->value() != m.wpm)
        m_wpm->setValue(m.wpm);
    // Timers are started or stopped only on a mismatch, so a running timer is not restarted and
    // keeps its one-second phase.
    if (m.sessionTimerRunning != m_tmSession.isActive())
        m.sessionTimerRunning ? m_tmSession.start() : m_tmSession.stop();
    if (m.bonusTimerRunning != m_tmBonus.isActive())
        m.bonusTimerRunning ? m_tmBonus.start() : m_tmBonus.stop();
    // The model's focus index is clamped into the field range, e.g. -1 gives field 0; a disabled
    // or hidden field is not focused.
    QLineEdit* focused = m_fields[static_cast<std::size_t>(std::clamp(m.focus, 0, kEntryFieldCount - 1))];
    if (focused->isEnabled() && focused->isVisible() && !focused->hasFocus())
        focused->setFocus(Qt::OtherFocusReason);
    const auto& rows = m_engine->qsoLogRows();
    // The log window is refreshed only when the row count changes; miNewContestClick sets
    // m_shownRows to the largest size_t to force the next refresh.
    if (rows.size() != m_shownRows) {
        m_logDisplay->showRows(rows);
        m_shownRows = rows.size();
    }
    m_rendering = false;
}

void TfmMain::renderPoolStatus()
{
    // Built from the current contest's pool file, the engine's Farnsworth percentage and the
    // clock.
    m_poolPanel->setText(q(poolStatusText(m_paths.poolFile(contest()), m_engine->farnsworthPercent(), m_clock)));
}

void TfmMain::writeStartupState()
{
    // The current contest name is copied in first, so the file records the contest now in use.
    m_startup.contestName = contestName();
    std::string error;
    if (!tarvex::writeStartupState(m_paths.startupState, m_startup, &error))
        m_prompter.error(error);
}

void TfmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The base class is called first; then only a gain of activation that is not a return from
    // another program counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_returningFromOtherProgram)
        FormActivate();
}

void TfmMain::FormActivate()
{
    // Import is offered only while the Configs folder holds a valid configuration. A foreign file
    // there is reported once: its box would re-activate this window and come back for ever.
    m_menu.importConfiguration->setEnabled(
        folderHasValidConfig(m_paths.configs, m_paths.configTags, m_activationPrompter));
    // The device link, then the engine, refresh before the state is written and the window
    // redrawn.
    m_device->FormActivate();
    m_engine->activate();
    writeStartupState();
    renderPoolStatus();
    render();
    if (m_firstActivation) {
        m_firstActivation = false;
        // After the activation has finished: the dialogs are modal.
        QTimer::singleShot(0, this, [this] { FirstActivation(); });
    }
}

void TfmMain::FirstActivation()
{
    // The pool dialog opens only when the current contest's pool is stale by the clock.
    if (poolIsStale(m_paths.poolFile(contest()), m_clock))
        showPoolDialog();
    m_device->offerConnection();
    // Redrawn because the modal dialogs may have changed the engine's state.
    render();
}

void TfmMain::showPoolDialog()
{
    TfmBuildPool::Inputs inputs;
    inputs.contest = contest();
    inputs.poolFile = m_paths.poolFile(contest());
    inputs.powersFile = m_paths.arrlDxPowers;
    inputs.sections = loadSectionAbbreviations(m_paths.arrlSectionAbbreviations);
    inputs.callHistoriesFolder = m_paths.callHistories;
    inputs.configFile = m_paths.currentConfig;
    inputs.defaultSource = m_paths.defaultSource(contest());
    // prepare fills the dialog from these inputs; exec blocks until it closes, and the pool status
    // is refreshed whatever the outcome.
    m_poolDialog->prepare(inputs);
    m_poolDialog->exec();
    renderPoolStatus();
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    // The engine may veto the close; an ignored event keeps the window open with nothing shut
    // down.
    if (!m_engine->closeQuery()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // The QSO log is its own window, so it is closed explicitly.
    m_logDisplay->close();
    m_device->shutdown();  // a link still open is closed before the program ends
}

bool TfmMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Any press on the status bar or its panels is swallowed and opens the pool information.
    if ((type == QEvent::MouseButtonPress) &&
        (watched == statusBar() || watched == m_contestPanel || watched == m_poolPanel || watched == m_devicePanel)) {
        sbStatusClick();
        return true;
    }
    if (type == QEvent::MouseButtonPress && watched == m_keysGroup &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        keyCaptionRightClick();
        return true;
    }
    // Tells the engine which field the user moved to; focus that render sets itself is skipped,
    // being the engine's own choice.
    if (type == QEvent::FocusIn && !m_rendering) {
        for (int i = 0; i < kEntryFieldCount; ++i)
            if (watched == m_fields[static_cast<std::size_t>(i)])
                m_engine->fieldFocused(i);
    }
    // Anything other than a key event goes on to the base class after the checks above.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QMainWindow::eventFilter(watched, event);
    // Key preview: keys meant for this window reach it before its fields, never a dialog's keys.
    auto* target = qobject_cast<QWidget*>(watched);
    // Keys for other windows, or any key while a modal dialog is open, pass untouched.
    if (!target || target->window() != this || QApplication::activeModalWidget())
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
        // Held Enter or Esc auto-repeat releases are swallowed so the action runs once, at the
        // real release; other repeats go on normally.
        if (key->isAutoRepeat())
            return isEnterKey(key) || key->key() == Qt::Key_Escape;
        // ";" is handed on as Return, so FormKeyUp treats it as Enter.
        return FormKeyUp(isEnterKey(key) ? Qt::Key_Return : key->key());
    }
    if (FormKeyDown(key->key()))
        return true;
    // Enter, ";" and Esc act on release; their presses never reach a field.
    if (isEnterKey(key) || key->key() == Qt::Key_Escape)
        return true;
    // Whatever is not swallowed here reaches the field, unless dropsCharacter refuses it.
    return dropsCharacter(target, *key);
}

bool TfmMain::dropsCharacter(QWidget* target, const QKeyEvent& key) const
{
    // Only a single printable character can be dropped; Backspace, arrows and multi-character text
    // always pass.
    if (key.text().size() != 1 || !key.text().front().isPrint())
        return false;  // Backspace, arrows and the like always pass
    const char16_t c = key.text().front().unicode();
    for (int i = 0; i < kEntryFieldCount; ++i)
        if (target == m_fields[static_cast<std::size_t>(i)])
            return c >= 128 || !m_engine->acceptsCharacter(i, static_cast<char>(c));
    return false;
}

bool TfmMain::FormKeyDown(int key)
{
    const int number = functionKeyNumber(key);
    // Zero means no function key, so the press goes on to the other checks.
    if (number == 0)
        return false;
    m_engine->functionKey(number);
    render();
    return true;
}

bool TfmMain::FormKeyUp(int key)
{
    switch (key) {
    case Qt::Key_Return: m_engine->enterKey(); break;
    case Qt::Key_Space: m_engine->spaceKey(); break;
    case Qt::Key_Escape: m_engine->escapeKey(); break;
    // Keys the engine has no release action for return false and reach the widget.
    default: return false;
    }
    render();
    return true;
}

void TfmMain::bnStartClick()
{
    m_engine->start();
    render();
}

void TfmMain::bnPauseClick()
{
    m_engine->pause();
    render();
}

void TfmMain::bnResumeClick()
{
    m_engine->resume();
    render();
}

void TfmMain::bnStopClick()
{
    m_engine->stop();
    render();
}

void TfmMain::bnCheckContestClick()
{
    // No redraw follows the engine's contest check.
    m_engine->checkContest();
}

void TfmMain::tmSessionTimer()
{
    m_engine->tick();
    render();
}

void TfmMain::tmBonusTimer()
{
    m_engine->bonusTick();
    render();
}

void TfmMain::udWpmChanged(int value)
{
    // Only the user's changes reach the engine; render's own setValue is ignored.
    if (!m_rendering)
        m_engine->setWpm(value);
}

void TfmMain::ebQsoChange(int field, const QString& text)
{
    // Each user edit sends the field's whole text; no redraw follows.
    m_engine->setFieldText(field, text.toStdString());
}

void TfmMain::keyCaptionClick(int key)
{
    m_engine->captionClick(key);
    render();
}

void TfmMain::keyCaptionRightClick()
{
    // TODO: open the message editor for the current contest, then reload the message slots; the
    // editor arrives with the configuration editors.
}

void TfmMain::ebLogQsoClick()
{
    m_engine->logQsoClick();
    render();
}

void TfmMain::sbStatusClick()
{
    // Shows the pool information for the current contest's pool file, modally.
    m_poolInfo->prepare(contest(), m_paths.poolFile(contest()));
    m_poolInfo->exec();
}

void TfmMain::miNewContestClick(ContestId id)
{
    // The engine switches first, so contest() already gives the new contest in showPoolDialog and
    // writeStartupState below.
    m_engine->changeContest(id);
    m_contestPanel->setText(QStringLiteral("Contest: ") + q(contestInfo(id).canonicalName));
    showPoolDialog();
    writeStartupState();
    // Opens the history version kept for the new contest's number.
    m_engine->openHistory(m_startup.versions[static_cast<std::size_t>(toNumber(id))]);
    m_logDisplay->prepare(id, m_paths.logColumnHeaders);
    // The largest size_t never equals a row count, so the next render re-shows the log rows even
    // if their number is unchanged.
    m_shownRows = static_cast<std::size_t>(-1);
    render();
}

void TfmMain::miSaveSessionLogClick()
{
    m_engine->saveSessionLog();
    render();
}

void TfmMain::miQsoLogClick()
{
    m_logDisplay->prepare(contest(), m_paths.logColumnHeaders);
    m_logDisplay->showRows(m_engine->qsoLogRows());
    // Records the count just shown, so render does not show the same rows again.
    m_shownRows = m_engine->qsoLogRows().size();
    m_logDisplay->show();
    m_logDisplay->raise();
}

void TfmMain::miImportClick()
{
    // Import and export act on the same three paths: the current configuration, the configuration
    // tags and the Configs folder.
    importConfiguration({m_paths.currentConfig, m_paths.configTags, m_paths.configs}, m_prompter);
}

void TfmMain::miExportClick()
{
    exportConfiguration({m_paths.currentConfig, m_paths.configTags, m_paths.configs}, m_prompter);
}

}  // namespace tarvex
