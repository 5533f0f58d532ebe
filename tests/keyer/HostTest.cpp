/*
 * Tests the host side. A LineReader thread reads the pseudo-terminal's master end and passes
 * frames to a SharedKeyer, which logs each frame with a timestamp. A PacedRenderer renders the
 * keyer in fixed blocks at the clock's pace while the keyer records to a WAV file. The terminal
 * tests open the slave device the way the program does, write frames in pieces, and read the log
 * back.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <unistd.h>

#include "common/TextFile.h"
#include "device/Frames.h"
#include "keyer/AudioCheck.h"
#include "keyer/SerialLine.h"
#include "keyer/host/LineReader.h"
#include "keyer/host/PacedRenderer.h"
#include "keyer/host/PseudoTerminal.h"
#include "keyer/host/SharedKeyer.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

using namespace std::chrono_literals;

class ServedDevice : public ::testing::Test {
protected:
    // The reader starts only after logging is set up, so the first frame is already logged.
    void SetUp() override
    {
        std::string error;
        terminal = PseudoTerminal::open(&error);
        ASSERT_TRUE(terminal) << error;
        keyer.logFramesTo(log);
        reader = std::make_unique<LineReader>(terminal->masterDescriptor(), keyer);
        reader->start();
    }

    std::vector<std::string> logLines() const { return readLinesOrEmpty(log); }
    // Waits until the log has at least count lines. Lines that are already there satisfy it at
    // once.
    bool logHas(std::size_t count) const
    {
        return testing::waitFor([&] { return logLines().size() >= count; });
    }

    testing::TempDir dir;
    std::filesystem::path log = dir / "frames.log";
    std::unique_ptr<PseudoTerminal> terminal;
    SharedKeyer keyer;
    std::unique_ptr<LineReader> reader;
};

TEST_F(ServedDevice, FramesWrittenToTheTerminalReachTheDeviceAsTheyArrive)
{
    const int line = testing::openLikeTheProgram(terminal->devicePath());
    ASSERT_GE(line, 0) << terminal->devicePath();
    ASSERT_TRUE(testing::writeAll(line, "\r"));
    ASSERT_TRUE(testing::writeAll(line, "<I,CWOPS C"));
    // The pause makes the second write arrive in a separate read, so the frame has to be put back
    // together across reads.
    std::this_thread::sleep_for(20ms);  // the rest comes in a later read
    ASSERT_TRUE(testing::writeAll(line, "WT,>" + callerFrame("K1XYZ", {"BOB", "1", " ", " "}, 600, 25, 60)));
    ASSERT_TRUE(testing::writeAll(line, "<M,HELLO"));  // no ">": taken as cut once the line is quiet
    // Three lines are expected: the contest frame, the caller frame, and the open "<M,HELLO"
    // closed as cut once the line goes quiet.
    ASSERT_TRUE(logHas(3));
    const auto lines = logLines();
    const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} .*)");
    for (const std::string& entry : lines)
        EXPECT_TRUE(std::regex_match(entry, stamp)) << entry;
    // The prefix "YYYY-MM-DD HH:MM:SS.mmm " is 10 + 1 + 12 + 1 = 24 characters, so substr(24)
    // leaves the frame text.
    EXPECT_EQ(lines[0].substr(24), "<I,CWOPS CWT,>");
    EXPECT_EQ(lines[1].substr(24), "<D,K1XYZ,BOB,1, , ,600,25,60,>");
    EXPECT_EQ(lines[2].substr(24), "<M,HELLO (cut)");

    // The program closes and opens the port again: the device is still there.
    ::close(line);
    const int again = testing::openLikeTheProgram(terminal->devicePath());
    ASSERT_GE(again, 0);
    // The frame after reopening is logged as the fourth line, which shows that the reader outlived
    // the close of the slave side.
    ASSERT_TRUE(testing::writeAll(again, "<Y,>"));
    ASSERT_TRUE(logHas(4));
    // A frame the keyer does not act on is logged with " (ignored)" after its text.
    EXPECT_EQ(logLines()[3].substr(24), "<Y,> (ignored)");
    ::close(again);
}

TEST(PacedRenderer, RendersAtTheClocksPaceAndRecordsEverySample)
{
    testing::TempDir dir;
    SharedKeyer keyer;
    ASSERT_TRUE(keyer.recordTo(dir / "played.wav"));
    keyer.receive(messageFrame("E", 1000, 20, 255));
    // The renderer works in 240-sample blocks, so the amount rendered when stop returns is a whole
    // number of blocks.
    PacedRenderer renderer(keyer, 240);
    renderer.start();
    // The wait lasts until 9600 samples, 40 blocks, have been rendered.
    ASSERT_TRUE(testing::waitFor([&] { return keyer.position() >= 9600; }));
    renderer.stop();
    const std::int64_t rendered = keyer.position();
    ASSERT_TRUE(keyer.finishRecording());
    const auto audio = testing::readWav(dir / "played.wav");
    ASSERT_TRUE(audio);
    // The recording holds exactly the samples rendered, with none dropped or added at stop.
    EXPECT_EQ(static_cast<std::int64_t>(audio->samples.size()), rendered);
    EXPECT_EQ(rendered % 240, 0);
    // The amplitude of the 1000 Hz tone is measured from sample 240 to 2640, which lies inside the
    // E's dot, and must be 0.5 within 0.01.
    EXPECT_NEAR(testing::toneAmplitude(*audio, 1000, 240, 2640), 0.5, 0.01) << "the dot of the E";
}

}  // namespace
}  // namespace tarvex
