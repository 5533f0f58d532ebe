/*
 * Implements Prompter with Qt widgets. It maps the prompt kinds and button sets to QMessageBox
 * icons and buttons, and maps the clicked button back to a PromptAnswer. It turns pipe-separated
 * filter strings into Qt's ";;" form and opens non-native file dialogs parented to m_owner. Any
 * cancelled or empty choice comes back as nullopt.
 */
#include "app/QtPrompter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace tarvex {

namespace {

QMessageBox::StandardButtons standardButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // Reached only by a value outside the four listed enumerators, which then gets a plain Ok box.
    return QMessageBox::Ok;
}

QString fromPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

QFileDialog::Options dialogOptions()
{
    // Native dialogs cannot be driven offscreen and behave differently per desktop.
    return QFileDialog::DontUseNativeDialog;
}

}  // namespace

PromptAnswer QtPrompter::ask(PromptKind kind, const std::string& text, PromptButtons buttons)
{
    const QMessageBox::Icon icon = kind == PromptKind::Error          ? QMessageBox::Critical
                                   : kind == PromptKind::Confirmation ? QMessageBox::Question
                                                                      : QMessageBox::NoIcon;
    QMessageBox box(icon, QStringLiteral("Tarvex"), QString::fromStdString(text), standardButtons(buttons), m_owner);
    switch (box.exec()) {
    case QMessageBox::Ok: return PromptAnswer::Ok;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    // Any other result becomes Cancel. The exception is a Yes/No box: it has no Cancel button, so
    // closing it counts as No.
    default: return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
    }
}

// Reads the filter as caption|patterns pairs; a trailing caption with no patterns is dropped. Any
// bracketed text in the caption is cut off, and Qt rebuilds it from the patterns. For example,
// "CSV (*.CSV)|*.CSV;*.txt" becomes "CSV (*.CSV *.txt *.csv)".
QString QtPrompter::qtFilter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString caption = parts[i];
        const qsizetype bracket = caption.indexOf(QLatin1Char('('));
        if (bracket >= 0)
            caption = caption.left(bracket);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Linux file names are case-sensitive: "*.CSV" also lists "*.csv".
        for (const QString& pattern : QStringList(patterns))
            if (pattern.toLower() != pattern)
                patterns << pattern.toLower();
        entries << caption.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

std::optional<std::filesystem::path> QtPrompter::openFile(const FileDialogRequest& request)
{
    // Starting at folder/proposedName preselects the proposed name. The default extension is not
    // used here.
    const QString chosen = QFileDialog::getOpenFileName(m_owner, QString::fromStdString(request.title),
                                                        fromPath(request.folder / request.proposedName),
                                                        qtFilter(request.filter), nullptr, dialogOptions());
    if (chosen.isEmpty())
        return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

std::optional<std::filesystem::path> QtPrompter::saveFile(const FileDialogRequest& request)
{
    // Built as an object rather than through the static helper, so a default suffix and a
    // preselected name can be set.
    QFileDialog dialog(m_owner, QString::fromStdString(request.title), fromPath(request.folder),
                       qtFilter(request.filter));
    dialog.setOptions(dialogOptions());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.proposedName.empty())
        dialog.selectFile(QString::fromStdString(request.proposedName));
    // Rejected, or accepted with no file, both give nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace tarvex
