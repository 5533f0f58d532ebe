#pragma once
// The pool dialog "Building a pool of callers for ...": six property lists, the source box with
// the files of the CallHistories folder, "Populate Pool" and "Cancel". Every rule (lists, defaults,
// checks, building, the POOL group saved on every close) lives in the core; this window shows it.
// Main (GUI) thread only.

#include <QDialog>

#include <array>
#include <filesystem>
#include <vector>

#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/Random.h"
#include "pools/PoolDialogModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tarvex {

class TfmBuildPool : public QDialog {
    Q_OBJECT

public:
    TfmBuildPool(Prompter& prompter, Random& random, const Clock& clock, QWidget* parent = nullptr);

    // What the main window hands over before showing the dialog.
    struct Inputs {
        ContestId contest = ContestId::Cwt;
        std::filesystem::path poolFile;
        std::filesystem::path powersFile;
        std::vector<std::string> sections;
        std::filesystem::path callHistoriesFolder;
        std::filesystem::path configFile;
        std::filesystem::path defaultSource;
    };
    void prepare(const Inputs& inputs);

    PoolDialogValues values() const;
    QComboBox* propertyBox(PoolProperty property) const { return m_boxes[static_cast<std::size_t>(property)]; }
    QLineEdit* sourceBox() const { return m_source; }
    QListWidget* fileList() const { return m_files; }
    QPushButton* populateButton() const { return m_populate; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* statusLine() const { return m_status; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void FormActivate();
    void bnPopulateClick();
    void lbFilesDblClick(QListWidgetItem* item);

    Prompter& m_prompter;
    Random& m_random;
    const Clock& m_clock;
    Inputs m_inputs;
    std::array<QComboBox*, kPoolPropertyCount> m_boxes{};
    QLineEdit* m_source = nullptr;
    QListWidget* m_files = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_populate = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace tarvex
