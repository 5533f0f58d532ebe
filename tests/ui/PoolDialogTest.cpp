// The pool dialog's wiring: opened from the File menu for the current contest, its boxes selected
// from the configuration, the source files listed, "Populate Pool" building the pool file, a
// refusal keeping it open, and every close saving the POOL group.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "UiTestSupport.h"
#include "app/TfmMain.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "pools/PoolDialogModel.h"
#include "pools/PoolFile.h"
#include "pools/ui/TfmBuildPool.h"

using namespace tarvex;

// Each private slot runs as one test case; both open the pool dialog through the newPool menu
// action of a full main window over a scratch install.
class PoolDialogTest : public QObject {
    Q_OBJECT

private slots:
    void populatePoolBuildsThePoolAndSavesTheSettings()
    {
        // From here on the answerer polls for modal windows, so the dialog opened below is handled
        // by the lambda set next.
        testing::ScratchInstall scratch;
        testing::ModalAnswerer answerer;
        TfmMain window(scratch.documents, scratch.install);
        const WorkspacePaths& paths = window.paths();
        QString caption, status, source;
        QStringList selections;
        int files = 0;
        // Returns false for any modal that is not the pool dialog, leaving it to the answerer's
        // message-box or reject handling.
        answerer.dialogHandler = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TfmBuildPool*>(modal);
            if (!dialog)
                return false;
            caption = dialog->windowTitle();
            status = dialog->statusLine()->text();
            source = dialog->sourceBox()->text();
            for (PoolProperty property : kAllPoolProperties)
                selections << dialog->propertyBox(property)->currentText();
            files = dialog->fileList()->count();
            // Size goes to 10 before populating, which the pool file and the saved POOL_SIZE are
            // then checked against.
            dialog->propertyBox(PoolProperty::Size)->setCurrentText(QStringLiteral("10"));
            dialog->populateButton()->click();
            return true;
        };
        window.menu().newPool->trigger();
        // These reads need no waiting because the handler ran while the dialog was modal, before
        // trigger() returned.
        QCOMPARE(caption, QStringLiteral("Building a pool of callers for ARRL DX CW"));
        QCOMPARE(status, QStringLiteral("Recommended source: ARRL-DX-Calls..."));
        QCOMPARE(source, QString::fromStdString(paths.defaultSource(ContestId::ArrlDx).string()));
        // Six values, one per property in kAllPoolProperties order, as selected from the
        // configuration.
        QCOMPARE(selections, (QStringList{"500", "200", "5", "40", "34", "40"}));
        QCOMPARE(files, static_cast<int>(listSourceFiles(paths.callHistories)->size()));
        QVERIFY(files >= 9);  // the seven contest sources and the two member lists
        QCOMPARE(poolSize(paths.poolFile(ContestId::ArrlDx)), 10);
        // The file holds eight lines more than its ten callers.
        QCOMPARE(readLinesOrEmpty(paths.poolFile(ContestId::ArrlDx)).size(), std::size_t(18));
        QCOMPARE(readConfigValue(paths.currentConfig, "POOL_SIZE"), std::string("10"));
        QCOMPARE(readConfigValue(paths.currentConfig, "POOL_SOURCE"), paths.defaultSource(ContestId::ArrlDx).string());
        QVERIFY(window.poolPanel()->text().startsWith(QStringLiteral("Pool date: ")));
    }

    // Minimum volume 75 over maximum 50 is refused; the dialog must stay up, the pool file stay
    // byte-for-byte the same, and Cancel must still save both values.
    void aRefusalKeepsTheDialogOpenAndCancelStillSaves()
    {
        testing::ScratchInstall scratch;
        testing::ModalAnswerer answerer;
        TfmMain window(scratch.documents, scratch.install);
        const auto before = testing::readRaw(window.paths().poolFile(ContestId::ArrlDx));
        bool stillOpen = false;
        answerer.dialogHandler = [&](QWidget* modal) {
            auto* dialog = qobject_cast<TfmBuildPool*>(modal);
            if (!dialog)
                return false;
            dialog->propertyBox(PoolProperty::MinVolume)->setCurrentText(QStringLiteral("75"));
            dialog->propertyBox(PoolProperty::MaxVolume)->setCurrentText(QStringLiteral("50"));
            // The refusal's box is answered by the answerer on a later tick; the dialog stays.
            QTimer::singleShot(0, dialog, [dialog] { dialog->populateButton()->click(); });
            // By 300 ms the answerer, polling every 20 ms, has dismissed the refusal box, so
            // visibility here shows whether the refusal closed the dialog.
            QTimer::singleShot(300, dialog, [dialog, &stillOpen] {
                stillOpen = dialog->isVisible();
                dialog->cancelButton()->click();
            });
            return true;
        };
        window.menu().newPool->trigger();
        // QTRY_VERIFY spins the event loop until the answerer's timer has recorded the refusal's
        // text.
        QTRY_VERIFY(answerer.texts.contains(QStringLiteral("Minimum volume cannot be greater than maximum volume")));
        QVERIFY(stillOpen);
        QCOMPARE(testing::readRaw(window.paths().poolFile(ContestId::ArrlDx)), before);
        // The refused, out-of-order values are still saved to the configuration when Cancel closes
        // the dialog.
        QCOMPARE(readConfigValue(window.paths().currentConfig, "POOL_MINVOL"), std::string("75"));
        QCOMPARE(readConfigValue(window.paths().currentConfig, "POOL_MAXVOL"), std::string("50"));
    }
};

QTEST_MAIN(PoolDialogTest)
#include "PoolDialogTest.moc"
