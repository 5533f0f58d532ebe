// The link's reader thread over a real pseudo-terminal, with the test thread as the main thread:
// deliveries wait in a queue until the test runs them.

#include <gtest/gtest.h>

#include <thread>

#include "SerialTestSupport.h"
#include "device/serial/TSIOThread.h"

namespace tarvex {
namespace {

using namespace std::chrono_literals;
using testing::ManualMainThread;
using testing::PortFixture;
using testing::PtyPair;
using testing::ScriptedPrompter;

// One call of the receiver: the text it was given and the byte count that came with it.
struct Delivery {
    std::u16string text;
    long count;
};

class ReaderTest : public ::testing::Test {
protected:
    // The pty is registered before any link is made, so every test can open "KEYER1".
    ReaderTest() { fixture.registerPty("KEYER1", pty); }

    std::unique_ptr<TSIOThread> makeLink(const std::string& name = "KEYER1")
    {
        // Each delivery is stored in `deliveries`. The receiver runs only when the test pumps
        // `mainThread`, so the vector is touched on the test thread alone.
        return std::make_unique<TSIOThread>(
            name, [this](std::u16string_view text, long count) { deliveries.push_back({std::u16string(text), count}); },
            prompter, mainThread.poster(), fixture.environment());
    }

    // Runs deliveries on the test thread until `count` have arrived.
    void awaitDeliveries(std::size_t count)
    {
        // Gives up after 5 s even if fewer deliveries arrived, so a missing delivery shows up as a
        // size mismatch in the test instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (deliveries.size() < count && std::chrono::steady_clock::now() < deadline)
            if (mainThread.waitForPost(50ms))
                mainThread.runPending();
    }

    // Maps each byte to the code unit of the same value, so 0xE9 becomes U+00E9. This mirrors how
    // the reader is expected to widen bytes.
    static std::u16string widened(const std::string& bytes)
    {
        std::u16string text;
        for (const char c : bytes)
            text.push_back(static_cast<unsigned char>(c));
        return text;
    }

    PortFixture fixture;
    PtyPair pty;
    ScriptedPrompter prompter;
    ManualMainThread mainThread;
    std::vector<Delivery> deliveries;
};

TEST_F(ReaderTest, OpenLinkOpensThePortAndSendsOneCarriageReturn)
{
    auto link = makeLink();
    EXPECT_TRUE(link->openLink());
    EXPECT_TRUE(link->isPortOpen());
    // The only bytes the device sees on open are a single carriage return. No prompt box is shown
    // for a successful open.
    EXPECT_EQ(pty.readAvailable(), "\r");
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(link->send("<I,CWOPS CWT,>"), SendOutcome::Written);
    EXPECT_EQ(pty.readAvailable(), "<I,CWOPS CWT,>");
}

TEST_F(ReaderTest, OpenFailuresAreToldAndLeaveTheLinkClosed)
{
    auto holder = makeLink();
    ASSERT_TRUE(holder->openLink());
    auto busy = makeLink();
    EXPECT_FALSE(busy->openLink());
    EXPECT_FALSE(busy->isPortOpen());

    // `badRate` is made while `holder` still owns the port. Resetting `holder` afterwards frees
    // the port, so the later open fails only because of the zero rate.
    auto badRate = makeLink();
    holder.reset();
    badRate->configure("KEYER1", 0, 8, 0, 0, true, true);  // an empty baud-rate item
    EXPECT_FALSE(badRate->openLink());
    EXPECT_FALSE(badRate->isPortOpen());

    // Each failed open shows one OK box. The busy case gets the message that mentions the port
    // being in use, and the bad-rate case gets the plain one.
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[0].text, "Error opening comm port. Port already in use?");
    EXPECT_EQ(prompter.boxes[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(prompter.boxes[1].text, "Error opening comm port.");
}

TEST_F(ReaderTest, ConfigureReopensOnlyALinkThatWasOpen)
{
    auto link = makeLink();
    // Configuring a closed link leaves it closed. Configuring an open one closes it and opens it
    // again with the new settings, which the driver line confirms.
    link->configure("KEYER1", 19200, 8, 2, 0, true, true);
    EXPECT_FALSE(link->isPortOpen());
    ASSERT_TRUE(link->openLink());
    link->configure("KEYER1", 4800, 8, 0, 0, true, true);
    EXPECT_TRUE(link->isPortOpen());
    const auto line = link->withPort([](TCommPort& port) { return port.driverSettings(); });
    ASSERT_TRUE(line);
    EXPECT_EQ(line->baud, 4800);
    EXPECT_EQ(line->stopBits, kStopBitsOne);
    // The two carriage returns come from the first open and the reopen done by the second
    // configure.
    EXPECT_EQ(pty.readAvailable(), "\r\r") << "each open sends its carriage return";
}

TEST_F(ReaderTest, APollTakesEverythingWaitingAndDeliversTheFirst4096Characters)
{
    auto link = makeLink();
    ASSERT_TRUE(link->openLink());
    // Drains the carriage return sent by openLink, so only the burst is in play.
    pty.readAvailable();
    std::string burst;
    for (int i = 0; i < 5000; ++i)
        burst.push_back(static_cast<char>('A' + i % 26));
    burst[4200] = static_cast<char>(0xE9);  // bytes beyond ASCII are widened, not decoded
    burst[10] = static_cast<char>(0xE9);
    pty.write(burst);
    // The whole burst is made to wait in the terminal before the reader starts, so that one poll
    // finds all 5000 bytes.
    std::this_thread::sleep_for(50ms);
    link->start();
    awaitDeliveries(1);
    ASSERT_EQ(deliveries.size(), 1u);
    // The count reports every byte taken (5000), while the text carries only the first 4096. The
    // byte at 4200 is taken but never shown.
    EXPECT_EQ(deliveries[0].count, 5000);
    EXPECT_EQ(deliveries[0].text, widened(burst.substr(0, 4096)));
    EXPECT_EQ(deliveries[0].text[10], u'\u00E9');
    EXPECT_EQ(link->receivedCount(), 5000);
    // After a pause, an empty queue shows that the 904 bytes past the cut were not sent again as a
    // second delivery.
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(mainThread.queued(), 0u) << "nothing more was delivered";
}

TEST_F(ReaderTest, EachDeliveryHoldsOnlyWhatIsNew)
{
    auto link = makeLink();
    ASSERT_TRUE(link->openLink());
    link->start();
    pty.write("HELLO");
    awaitDeliveries(1);
    pty.write("OK");
    awaitDeliveries(2);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].text, u"HELLO");
    EXPECT_EQ(deliveries[0].count, 5);
    EXPECT_EQ(deliveries[1].text, u"OK");
    EXPECT_EQ(deliveries[1].count, 2);
}

TEST_F(ReaderTest, StoppingWhileADeliveryWaitsForTheMainThreadDoesNotDeadlock)
{
    // The main thread is busy stopping the reader while the reader waits for it to take a
    // delivery: the wait is given up, and the delivery, run later, reaches nobody.
    auto link = makeLink();
    ASSERT_TRUE(link->openLink());
    link->start();
    pty.write("PENDING");
    // Because the posted delivery is left unrun, the reader is blocked waiting for the main thread
    // when the link is destroyed. The destructor must not wait for that delivery.
    ASSERT_TRUE(mainThread.waitForPost());
    link.reset();
    // The stale delivery still runs later, but it must not call the receiver.
    EXPECT_EQ(mainThread.runPending(), 1);
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(ReaderTest, ADeliveryDroppedUnrunReleasesTheReader)
{
    auto link = makeLink();
    ASSERT_TRUE(link->openLink());
    link->start();
    pty.write("ONE");
    ASSERT_TRUE(mainThread.waitForPost());
    // Dropping the queued function without running it must still release the reader, so the next
    // bytes arrive as a fresh delivery.
    mainThread.dropPending();  // the application went away under it
    pty.write("TWO");
    awaitDeliveries(1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].text, u"TWO");
}

TEST_F(ReaderTest, TheReceiverMayDestroyTheLinkThatDeliveredToIt)
{
    std::unique_ptr<TSIOThread> link;
    // The receiver destroys the link from inside its own delivery. The test passes if this neither
    // crashes nor hangs and the link ends up null.
    link = std::make_unique<TSIOThread>(
        "KEYER1",
        [&](std::u16string_view text, long count) {
            deliveries.push_back({std::u16string(text), count});
            link.reset();  // a disconnect during the delivery
        },
        prompter, mainThread.poster(), fixture.environment());
    ASSERT_TRUE(link->openLink());
    link->start();
    pty.write("BYE");
    awaitDeliveries(1);
    EXPECT_EQ(link, nullptr);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].text, u"BYE");
}

TEST_F(ReaderTest, StoppingWhilePollingEndsTheReaderPromptly)
{
    const int descriptors = testing::openDescriptorCount();
    for (int round = 0; round < 5; ++round) {
        auto link = makeLink();
        ASSERT_TRUE(link->openLink());
        link->start();
        // Sleeps of 0, 7, 14, 21 and 28 ms vary where in its polling the reader is caught by the
        // close.
        std::this_thread::sleep_for(std::chrono::milliseconds(7 * round));
        const auto before = std::chrono::steady_clock::now();
        link->closeLink();  // closing under a running reader: it must notice, never read a stale descriptor
        link.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
    }
    // After five open and close rounds, the descriptor count is back at its baseline and no error
    // box was shown.
    EXPECT_EQ(testing::openDescriptorCount(), descriptors);
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ReaderTest, AnUnpluggedDeviceEndsTheReaderAndFailsTheNextSend)
{
    auto link = makeLink();
    ASSERT_TRUE(link->openLink());
    link->start();
    pty.closeMaster();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Polls for up to 5 s for the reader thread to notice the hang-up and end.
    while (link->isRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(link->isRunning());
    EXPECT_TRUE(link->endedByError());
    EXPECT_FALSE(link->isHealthy());
    EXPECT_EQ(link->send("<C,>"), SendOutcome::Failed);
    EXPECT_FALSE(link->isPortOpen());
    // The first failed send closes the port. A second send must fail as well and must not report
    // success.
    EXPECT_EQ(link->send("<C,>"), SendOutcome::Failed) << "a link without its port never reports success";
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ReaderTest, ARejectedWriteClosesThePortAndStopsTheReader)
{
    // A real port name is used here, so the name stays listed after the device dies. The failure
    // is then met by the write itself rather than by the registry check.
    PortFixture realPorts;
    PtyPair device;
    realPorts.addRealPort("ttyACM0");
    std::filesystem::create_symlink(device.slavePath(), realPorts.environment().deviceFolder / "ttyACM0");
    TSIOThread link("ttyACM0", [](std::u16string_view, long) {}, prompter, mainThread.poster(),
                    realPorts.environment());
    ASSERT_TRUE(link.openLink());
    link.start();
    EXPECT_TRUE(link.isHealthy());
    device.closeMaster();
    // The link reports itself unhealthy straight after the hang-up, before any send is tried.
    EXPECT_FALSE(link.isHealthy()) << "hung up";
    // The failed write closes the port and stops the reader thread.
    EXPECT_EQ(link.send("<C,>"), SendOutcome::Failed);
    EXPECT_FALSE(link.isPortOpen());
    EXPECT_FALSE(link.isRunning());
}

TEST_F(ReaderTest, AnOverlongFrameIsRefusedAndTheLinkStays)
{
    auto link = makeLink();
    ASSERT_TRUE(link->openLink());
    link->start();
    pty.readAvailable();
    // A frame of 3 + 200 + 2 = 205 characters is refused before sending. The link stays healthy
    // and open, and the next short frame goes out alone.
    EXPECT_EQ(link->send("<X," + std::string(200, 'W') + ",>"), SendOutcome::Refused);
    EXPECT_TRUE(link->isHealthy());
    EXPECT_EQ(link->send("<C,>"), SendOutcome::Written);
    EXPECT_EQ(pty.readAvailable(), "<C,>");
}

TEST_F(ReaderTest, ClosingAPortThatCannotTakeItsSettingsBackIsTold)
{
    auto link = makeLink();
    ASSERT_TRUE(link->openLink());
    pty.closeMaster();
    link->closeLink();
    EXPECT_FALSE(link->isPortOpen());
    // Once the master is gone, the port's settings cannot be restored. Closing still releases the
    // port, and it shows exactly one box with the closing error.
    ASSERT_EQ(prompter.texts(), std::vector<std::string>{"Error closing comm port."});
}

}  // namespace
}  // namespace tarvex
