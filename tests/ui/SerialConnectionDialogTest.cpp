// The "Arduino Connection" dialog and its wiring into the main window: captions and defaults, the
// menu commands through the dialog to a pseudo-terminal listed as a port, deliveries through the
// Qt event loop, and device notices turned into the connection's reactions.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "../device/serial/SerialTestSupport.h"
#include "UiTestSupport.h"
#include "app/TfmMain.h"
#include "common/TextFile.h"
#include "config/ConfigStore.h"
#include "device/ui/DeviceLinkUi.h"
#include "device/ui/TfmSerialConnection.h"

using namespace tarvex;

namespace {

// Returns every item text in order, empty ones included, so the baud list's two trailing blank
// entries are compared too.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// A window with the three Arduino menu items and the device panel, bound to a fixture port list.
struct Bench {
    // The port is registered before DeviceLinkUi is built, and the default config is written
    // before setConfigPath points at it; the actions and panel are owned by parent, and because
    // device is declared last it is destroyed first, while the widgets it was given still exist.
    Bench() : parent(new QWidget)
    {
        fixture.registerPty("KEYER1", pty);
        writeDefaultConfig(fixture.dir() / "config.rst");
        connectItem = new QAction(QStringLiteral("Connect"), parent.get());
        disconnectItem = new QAction(QStringLiteral("Disconnect"), parent.get());
        setupItem = new QAction(QStringLiteral("Setup and Test"), parent.get());
        panel = new QLabel(QStringLiteral("Arduino"), parent.get());
        device = std::make_unique<DeviceLinkUi>(parent.get(), prompter,
                                                DeviceLinkUi::MenuItems{connectItem, disconnectItem, setupItem}, panel,
                                                fixture.environment(), false);
        device->setConfigPath(fixture.dir() / "config.rst");
    }

    // Runs `press` on the dialog once it is on screen.
    void whenShown(std::function<void(TfmSerialConnection&)> press)
    {
        // The callback runs later from the event loop, after the menu action has been triggered,
        // and waits until the dialog is visible before pressing anything.
        QTimer::singleShot(0, parent.get(), [this, press] {
            QTRY_VERIFY(device->dialog().isVisible());
            press(device->dialog());
        });
    }

    // fixture and pty are declared before device, so they outlive it during destruction.
    testing::PortFixture fixture;
    testing::PtyPair pty;
    testing::ScriptedPrompter prompter;
    std::unique_ptr<QWidget> parent;
    QAction* connectItem;
    QAction* disconnectItem;
    QAction* setupItem;
    QLabel* panel;
    std::unique_ptr<DeviceLinkUi> device;
};

}  // namespace

class SerialConnectionDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Checks the dialog straight after construction, without showing it, plus the menu state
    // before any connection: only Connect is enabled.
    void theDialogShowsItsBoxesDefaultsAndNote()
    {
        Bench bench;
        TfmSerialConnection& dialog = bench.device->dialog();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Arduino Connection"));
        QCOMPARE(dialog.objectName(), QStringLiteral("fmSerialConnection"));
        // Thirteen entries: eleven rates, then two blank items.
        QCOMPARE(itemsOf(dialog.cbBaud()), (QStringList{"1200", "2400", "4800", "9600", "14400", "19200", "28800",
                                                         "38400", "56000", "57600", "115200", "", ""}));
        QCOMPARE(dialog.cbBaud()->currentText(), QStringLiteral("9600"));
        QCOMPARE(itemsOf(dialog.cbDataBits()), (QStringList{"8", "7", "6", "5"}));
        QCOMPARE(dialog.cbDataBits()->currentText(), QStringLiteral("8"));
        QCOMPARE(itemsOf(dialog.cbStopBits()), (QStringList{"1", "1.5", "2"}));
        QCOMPARE(dialog.cbParity()->currentText(), QStringLiteral("None"));
        QVERIFY(!dialog.cbPorts()->isEditable());
        QCOMPARE(dialog.bnConnect()->text(), QStringLiteral("Connect"));
        QCOMPARE(dialog.bnDisconnect()->text(), QStringLiteral("Disconnect"));
        QCOMPARE(dialog.bnCancel()->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.sbarNote()->text(), QStringLiteral("Use 9600, 8, 1, None for the Arduino connection."));
        QVERIFY(bench.connectItem->isEnabled());
        QVERIFY(!bench.disconnectItem->isEnabled());
        QVERIFY(!bench.setupItem->isEnabled());
    }

    // The dialog is shown twice through the menu, once to connect at 19200 baud and once to
    // disconnect; the panel, the menu items and the saved baud are checked after each.
    void connectAndDisconnectThroughTheMenu()
    {
        Bench bench;
        QStringList portsShown;
        bench.whenShown([&](TfmSerialConnection& dialog) {
            portsShown = itemsOf(dialog.cbPorts());
            QVERIFY(dialog.bnConnect()->isEnabled());
            QVERIFY(!dialog.bnDisconnect()->isEnabled());
            // A non-default baud makes the PORT_BAUD written on connect distinguishable from the
            // default 9600.
            dialog.cbBaud()->setCurrentIndex(dialog.cbBaud()->findText(QStringLiteral("19200")));
            dialog.bnConnect()->click();
        });
        bench.connectItem->trigger();
        // Only the pseudo-terminal registered as KEYER1 is listed.
        QCOMPARE(portsShown, QStringList{"KEYER1"});
        QCOMPARE(bench.panel->text(), QStringLiteral("Arduino: Connected"));
        QVERIFY(!bench.connectItem->isEnabled());
        QVERIFY(bench.disconnectItem->isEnabled());
        QVERIFY(!bench.setupItem->isEnabled());  // until its own dialog exists
        QCOMPARE(readConfigValue(bench.fixture.dir() / "config.rst", "PORT_BAUD"), std::string("19200"));

        bench.device->frameSink().sendFrame("<M,CQ,500,20,127,>");
        // The frame reaches the device with a carriage return before it.
        QCOMPARE(bench.pty.readAvailable(), std::string("\r<M,CQ,500,20,127,>"));
        bench.pty.write("HI");
        // Bytes written on the far end arrive through the Qt event loop, so QTRY waits until both
        // characters come in as exactly one delivery.
        QTRY_COMPARE(bench.device->connection().received().deliveries, 1L);
        QCOMPARE(bench.device->connection().received().text, std::u16string(u"HI"));

        bool boxesLocked = false;
        bench.whenShown([&](TfmSerialConnection& dialog) {
            // While connected, the port and parity boxes and Connect are disabled, and only
            // Disconnect is enabled.
            boxesLocked = !dialog.cbPorts()->isEnabled() && !dialog.cbParity()->isEnabled() &&
                          !dialog.bnConnect()->isEnabled() && dialog.bnDisconnect()->isEnabled();
            dialog.bnDisconnect()->click();
        });
        bench.disconnectItem->trigger();
        QVERIFY(boxesLocked);
        QCOMPARE(bench.panel->text(), QStringLiteral("Arduino: Disconnected"));
        QVERIFY(bench.connectItem->isEnabled());
        QVERIFY(!bench.disconnectItem->isEnabled());
        // Neither connecting nor disconnecting raised a prompt.
        QVERIFY(bench.prompter.boxes.empty());
    }

    // Changing the baud and pressing Cancel leaves the configuration bytes unchanged and creates
    // no link.
    void cancelSavesNothing()
    {
        Bench bench;
        const std::string before = testing::readRaw(bench.fixture.dir() / "config.rst");
        bench.whenShown([](TfmSerialConnection& dialog) {
            dialog.cbBaud()->setCurrentIndex(0);
            dialog.bnCancel()->click();
        });
        bench.connectItem->trigger();
        QCOMPARE(testing::readRaw(bench.fixture.dir() / "config.rst"), before);
        QVERIFY(bench.connectItem->isEnabled());
        QVERIFY(!bench.device->connection().linkExists());
    }

    // Five removal notices in a row must end the link and raise the removal prompt only once.
    void aBurstOfNoticesBecomesOneReaction()
    {
        Bench bench;
        bench.whenShown([](TfmSerialConnection& dialog) { dialog.bnConnect()->click(); });
        bench.connectItem->trigger();
        QVERIFY(bench.device->connection().linkExists());
        // The port leaves the registry first, so the device is really gone when the notices are
        // handled.
        bench.fixture.unregister("KEYER1");
        for (int i = 0; i < 5; ++i)
            bench.device->noteDeviceChange(DeviceChange::Removed);
        QTRY_VERIFY(!bench.device->connection().linkExists());
        // Waiting twice the settle period gives any later reaction to the burst time to appear
        // before the prompt texts are compared.
        QTest::qWait(DeviceLinkUi::kSettleMilliseconds * 2);
        QCOMPARE(bench.prompter.texts(), std::vector<std::string>{"Arduino was removed. Reinsert and click OK to continue"});
        QCOMPARE(bench.panel->text(), QStringLiteral("Arduino: Disconnected"));
        QVERIFY(bench.connectItem->isEnabled());
    }

    // Before showing, the panel reads plain Arduino and there is no link; after activation QTRY
    // waits for the turned-down offer to leave the panel reading Disconnected.
    void theMainWindowCarriesTheArduinoMenuAndPanel()
    {
        testing::ScratchInstall scratch;
        testing::ModalAnswerer answerer;  // the connection offered at the first activation is cancelled
        TfmMain window(scratch.documents, scratch.install);
        QVERIFY(window.menu().connect->isEnabled());
        QVERIFY(!window.menu().disconnect->isEnabled());
        QVERIFY(!window.menu().setupAndTest->isEnabled());
        QCOMPARE(window.devicePanel()->text(), QStringLiteral("Arduino"));
        QVERIFY(!window.device().frameSink().linkExists());
        window.show();
        window.activateWindow();
        QTRY_COMPARE(window.devicePanel()->text(), QStringLiteral("Arduino: Disconnected"));
    }
};

QTEST_MAIN(SerialConnectionDialogTest)
#include "SerialConnectionDialogTest.moc"
