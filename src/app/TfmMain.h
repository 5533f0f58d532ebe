#pragma once
// The main window: the entry fields, the key captions, the session controls, the menu bar and the
// status bar (contest, pool, device). Its handlers read widgets, call the session engine or the
// device link, and render what they decide; no rule lives here. It owns the session engine, the
// device link and the windows it opens (pool dialog, pool information, QSO log).
// Main (GUI) thread only.

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <filesystem>
#include <memory>

#include "app/QtPrompter.h"
#include "common/Clock.h"
#include "common/Random.h"
#include "common/Sleeper.h"
#include "config/Workspace.h"
#include "device/ui/DeviceLinkUi.h"
#include "session/SessionEngine.h"

class QAction;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;

namespace tarvex {

class KeyCaption;
class TfmBuildPool;
class TfmLogDisplay;
class TfmPoolInfo;

class TfmMain : public QMainWindow {
    Q_OBJECT

public:
    // Prepares the workspace under the documents folder and reads the start-up state.
    TfmMain(const std::filesystem::path& documentsFolder, const std::filesystem::path& installFolder,
            QWidget* parent = nullptr);
    ~TfmMain() override;

    const WorkspacePaths& paths() const { return m_paths; }
    ContestId contest() const { return m_engine->contest(); }
    const std::string& contestName() const { return contestInfo(contest()).canonicalName; }
    SessionEngine& engine() { return *m_engine; }

    // Menu items, named after their captions, for the handlers of each subsystem.
    struct Menu {
        QMenu* file = nullptr;
        QMenu* newContest = nullptr;
        QAction* newPool = nullptr;
        QAction* importConfiguration = nullptr;
        QAction* exportConfiguration = nullptr;
        QAction* saveSessionLog = nullptr;
        QAction* startNewCompetition = nullptr;
        QAction* exit = nullptr;
        QMenu* practice = nullptr;
        QAction* receivingPractice = nullptr;
        QAction* sendingPractice = nullptr;
        QMenu* compete = nullptr;
        QAction* signIn = nullptr;
        QMenu* modify = nullptr;
        QAction* userInformation = nullptr;
        QAction* messages = nullptr;
        QAction* session = nullptr;
        QAction* signalingParameters = nullptr;
        QMenu* arduino = nullptr;
        QAction* connect = nullptr;
        QAction* disconnect = nullptr;
        QAction* setupAndTest = nullptr;
        QMenu* scores = nullptr;
        QAction* viewCurrentScoredLog = nullptr;
        QAction* viewPreviousScoredLog = nullptr;
        QAction* viewHistory = nullptr;
        QAction* viewCompetitionScoreboard = nullptr;
        QMenu* window = nullptr;
        QAction* qsoLog = nullptr;
        QMenu* help = nullptr;
        QMenu* contestRules = nullptr;
    };
    const Menu& menu() const { return m_menu; }

    // Status bar panels 0, 1 and 2.
    QLabel* contestPanel() const { return m_contestPanel; }
    QLabel* poolPanel() const { return m_poolPanel; }
    QLabel* devicePanel() const { return m_devicePanel; }

    // The session's controls, for the tests of the wiring.
    QLineEdit* entryField(int index) const { return m_fields[static_cast<std::size_t>(index)]; }
    QLabel* entryLabel(int index) const { return m_labels[static_cast<std::size_t>(index)]; }
    KeyCaption* keyCaption(int key) const { return m_keys[static_cast<std::size_t>(key - 1)]; }
    KeyCaption* logQsoCaption() const { return m_logQso; }
    QPushButton* startButton() const { return m_start; }
    QPushButton* pauseButton() const { return m_pause; }
    QPushButton* resumeButton() const { return m_resume; }
    QPushButton* stopButton() const { return m_stop; }
    QLineEdit* remainingTimeBox() const { return m_remainTime; }
    QLabel* sessionOverLabel() const { return m_sessionOver; }
    QSpinBox* speedControl() const { return m_wpm; }
    QTimer& sessionTimer() { return m_tmSession; }
    TfmLogDisplay& logDisplay() { return *m_logDisplay; }
    TfmBuildPool& poolDialog() { return *m_poolDialog; }

    // The device link: the Arduino menu, the device panel and every frame sent.
    DeviceLinkUi& device() { return *m_device; }

    // The pool dialog for the current contest, modal; afterwards the pool status text.
    void showPoolDialog();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void buildStatusBar();
    QWidget* buildSessionControls();
    void render();
    void renderPoolStatus();
    void writeStartupState();
    void FormActivate();
    void FirstActivation();
    bool FormKeyDown(int key);
    bool FormKeyUp(int key);
    bool dropsCharacter(QWidget* target, const QKeyEvent& key) const;
    void bnStartClick();
    void bnPauseClick();
    void bnResumeClick();
    void bnStopClick();
    void bnCheckContestClick();
    void tmSessionTimer();
    void tmBonusTimer();
    void udWpmChanged(int value);
    void ebQsoChange(int field, const QString& text);
    void keyCaptionClick(int key);
    void keyCaptionRightClick();
    void ebLogQsoClick();
    void sbStatusClick();
    void miNewContestClick(ContestId contest);
    void miSaveSessionLogClick();
    void miQsoLogClick();
    void miImportClick();
    void miExportClick();

    QtPrompter m_prompter;
    OnceOnlyPrompter m_activationPrompter{m_prompter};
    WorkspacePaths m_paths;
    SystemClock m_clock;
    ThreadSleeper m_sleeper;
    StdRandom m_random;
    StartupState m_startup;
    bool m_firstActivation = true;
    bool m_returningFromOtherProgram = false;
    Menu m_menu;
    QLabel* m_contestPanel = nullptr;
    QLabel* m_poolPanel = nullptr;
    QLabel* m_devicePanel = nullptr;
    std::unique_ptr<DeviceLinkUi> m_device;
    std::unique_ptr<SessionEngine> m_engine;

    QGroupBox* m_entryGroup = nullptr;
    QGroupBox* m_keysGroup = nullptr;
    QGroupBox* m_controlGroup = nullptr;
    std::array<QLabel*, kEntryFieldCount> m_labels{};
    std::array<QLineEdit*, kEntryFieldCount> m_fields{};
    std::array<KeyCaption*, kFunctionKeyCount> m_keys{};
    KeyCaption* m_escCaption = nullptr;
    KeyCaption* m_enterCaption = nullptr;
    KeyCaption* m_logQso = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_resume = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_checkContest = nullptr;
    QLineEdit* m_remainTime = nullptr;
    QLabel* m_sessionOver = nullptr;
    QSpinBox* m_wpm = nullptr;
    QTimer m_tmSession;
    QTimer m_tmBonus;
    bool m_rendering = false;
    std::size_t m_shownRows = 0;

    TfmBuildPool* m_poolDialog = nullptr;
    TfmPoolInfo* m_poolInfo = nullptr;
    TfmLogDisplay* m_logDisplay = nullptr;
};

}  // namespace tarvex
