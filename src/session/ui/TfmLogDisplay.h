#pragma once
// The "QSO Log" window: one row per logged QSO of the session, its columns named by the contest's
// line of the column-heading file. Not modal. Main (GUI) thread only.

#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "session/ContestCatalogue.h"

class QTableWidget;

namespace tarvex {

class TfmLogDisplay : public QWidget {
    Q_OBJECT

public:
    explicit TfmLogDisplay(QWidget* parent = nullptr);

    // Sets the contest and rebuilds the columns from the heading file (none when the file or its
    // line is missing).
    void prepare(ContestId contest, const std::filesystem::path& headingFile);
    // Shows exactly these rows.
    void showRows(const std::vector<std::vector<std::string>>& rows);
    QTableWidget* lvQsoLog() const { return m_table; }

protected:
    void changeEvent(QEvent* event) override;

private:
    ContestId m_contest = ContestId::Cwt;
    QTableWidget* m_table = nullptr;
};

}  // namespace tarvex
