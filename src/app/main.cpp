// Program entry: the program's own folder is the install folder; the workspace lives under the
// user's documents folder.

#include <QApplication>
#include <QStandardPaths>

#include "app/TfmMain.h"
#include "keyer/audio/SoundDeviceRunner.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvex"));

    const std::filesystem::path documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    const std::filesystem::path install = QCoreApplication::applicationDirPath().toStdString();

    // The software sound device, on threads of its own, offered as the port "SOUNDCARD" so that a
    // start without hardware finds a device; it outlives the window and unregisters at exit.
    tarvex::SoundDeviceRunner soundDevice(tarvex::SoundDeviceRunner::embeddedOptions(),
                                          [](const std::string& notice) { qWarning("%s", notice.c_str()); });
    if (std::string error; !soundDevice.start(&error))
        qWarning("The software sound device did not start: %s", error.c_str());

    tarvex::TfmMain window(documents, install);
    window.show();
    return QApplication::exec();
}
