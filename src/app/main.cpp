// Program entry: the program's own folder is the install folder; the workspace lives under the
// user's documents folder.

#include <QApplication>
#include <QStandardPaths>

#include "app/TfmMain.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex"));

    const std::filesystem::path documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    const std::filesystem::path install = QCoreApplication::applicationDirPath().toStdString();

    tarvex::TfmMain window(documents, install);
    window.show();
    return QApplication::exec();
}
