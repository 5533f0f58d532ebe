/*
 * Builds the non-modal QSO Log window as a read-only table that selects whole rows. prepare()
 * takes the column captions from the contest's entry in a heading file, and showRows() fills the
 * cells. prepare must run before showRows, because showRows writes at most as many cells per row
 * as there are columns, and none while there are no columns. The contest kept by prepare is used
 * again to restore the window title each time the window becomes active.
 */
#include "session/ui/TfmLogDisplay.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/Text.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"

namespace tarvex {

TfmLogDisplay::TfmLogDisplay(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("fmLogDisplay"));
    setWindowTitle(QStringLiteral("QSO Log"));
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("lvQsoLog"));
    m_table->setShowGrid(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_table);
    resize(640, 300);
}

void TfmLogDisplay::prepare(ContestId contest, const std::filesystem::path& headingFile)
{
    m_contest = contest;
    // The value is the contest's column key looked up in the heading file. splitSkippingEmpty
    // drops empty pieces, so a value of "Call,,Name," gives two columns.
    const std::string value = readConfigValue(headingFile, logColumnKeyOf(contest));
    QStringList captions;
    for (const auto& caption : splitSkippingEmpty(value, ','))
        captions << QString::fromStdString(caption);
    // Clearing first removes the previous contest's header items and cells before the column count
    // and captions are replaced.
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(captions.size()));
    m_table->setHorizontalHeaderLabels(captions);
    setWindowTitle(QString::fromStdString(qsoLogTitle(contest)));
}

void TfmLogDisplay::showRows(const std::vector<std::vector<std::string>>& rows)
{
    m_table->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        // Fields past the column count are not shown. With 3 columns, a 5-field row shows only its
        // first 3 fields.
        for (int c = 0; c < static_cast<int>(row.size()) && c < m_table->columnCount(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(QString::fromStdString(row[static_cast<std::size_t>(c)])));
    }
}

void TfmLogDisplay::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Each time the window gains activation, the title is set back to the same contest title that
    // prepare sets.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        setWindowTitle(QString::fromStdString(qsoLogTitle(m_contest)));
}

}  // namespace tarvex
