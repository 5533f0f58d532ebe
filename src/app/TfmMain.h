#pragma once
// The main window: the menu bar, the status bar (contest, pool, device) and, as the session parts
// arrive, the entry fields, key captions and session controls. It reads widgets, calls the core and
// shows what the core decides. Main (GUI) thread only.

#include <QMainWindow>

#include <filesystem>
#include <memory>

#include "app/QtPrompter.h"
#include "config/Workspace.h"
#include "device/ui/DeviceLinkUi.h"

class QAction;
class QLabel;
class QMenu;

namespace tarvex {

class TfmMain : public QMainWindow {
    Q_OBJECT

public:
    // Prepares the workspace under the documents folder and reads the start-up state.
    TfmMain(const std::filesystem::path& documentsFolder, const std::filesystem::path& installFolder,
            QWidget* parent = nullptr);

    const WorkspacePaths& paths() const { return m_paths; }
    ContestId contest() const { return m_contest; }
    const std::string& contestName() const { return m_contestName; }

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

    // The device link: the Arduino menu, the device panel and every frame sent.
    DeviceLinkUi& device() { return *m_device; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void setContest(const std::string& name);
    void FormActivate();
    void miImportClick();
    void miExportClick();

    QtPrompter m_prompter;
    WorkspacePaths m_paths;
    ContestId m_contest = ContestId::Cwt;
    std::string m_contestName;
    Menu m_menu;
    QLabel* m_contestPanel = nullptr;
    QLabel* m_poolPanel = nullptr;
    QLabel* m_devicePanel = nullptr;
    std::unique_ptr<DeviceLinkUi> m_device;
};

}  // namespace tarvex
