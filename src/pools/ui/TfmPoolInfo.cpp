/*
 * Read-only text window for a contest's pool header: prepare sets the title from the contest's
 * canonical name and fills the memo with the lines from poolInfoLines, joined by newlines.
 */
#include "pools/ui/TfmPoolInfo.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "pools/PoolFile.h"

namespace tarvex {

TfmPoolInfo::TfmPoolInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmPoolInfo"));
    auto* layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    layout->addWidget(m_memo);
    resize(320, 220);
}

void TfmPoolInfo::prepare(ContestId contest, const std::filesystem::path& poolFile)
{
    setWindowTitle(QString::fromStdString(contestInfo(contest).canonicalName + " Pool Info"));
    QStringList lines;
    for (const auto& line : poolInfoLines(poolFile))
        lines << QString::fromStdString(line);
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace tarvex
