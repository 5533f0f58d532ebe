/*
 * Runs the built program as a child process, with no sound server and an offscreen display, inside
 * a temporary home and runtime directory. The test waits for the program's device to appear as
 * "SOUNDCARD" in the port registry under that directory, with the child's pid. It then writes
 * frames to the device the way the program opens it, expects the stderr message about working
 * silently, and checks that the program is still running before stopping it with SIGTERM.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "device/Frames.h"
#include "device/serial/PortRegistry.h"
#include "keyer/AudioCheck.h"
#include "keyer/ChildProcess.h"
#include "keyer/SerialLine.h"
#include "support/TestDoubles.h"

namespace tarvex {
namespace {

namespace fs = std::filesystem;

// The program started on a machine without the hardware and without sound: its own device is in
// the port list as "SOUNDCARD" while it runs, and takes frames over its terminal.
TEST(EmbeddedDevice, ProgramOffersSoundcardInThePortList)
{
    // The temporary directory becomes both HOME and XDG_RUNTIME_DIR, and it is made owner-only, as
    // a runtime directory is expected to be.
    testing::TempDir dir;
    ::chmod(dir.path().c_str(), 0700);
    // PULSE_SERVER points at a socket that does not exist, so no sound output can open. The
    // offscreen platform means no display is needed.
    testing::ChildProcess program({TARVEX_PROGRAM},
                                  {"HOME=" + dir.path().string(), "XDG_RUNTIME_DIR=" + dir.path().string(),
                                   "QT_QPA_PLATFORM=offscreen",
                                   "PULSE_SERVER=unix:" + (dir / "no-such-server").string()},
                                  dir / "stderr.txt");
    ASSERT_TRUE(program.started());
    std::optional<RegisteredPort> soundcard;
    // The registry is read again on each poll until an entry named "SOUNDCARD" appears. If it
    // never appears, the program's stderr is printed.
    ASSERT_TRUE(testing::waitFor([&] {
        for (const RegisteredPort& port : listRegisteredPorts(dir / "tarvex-ports"))
            if (port.name == "SOUNDCARD")
                soundcard = port;
        return soundcard.has_value();
    })) << testing::readRaw(dir / "stderr.txt");
    EXPECT_EQ(soundcard->pid, program.pid());

    const int serial = testing::openLikeTheProgram(soundcard->device);
    ASSERT_GE(serial, 0) << soundcard->device;
    EXPECT_TRUE(testing::writeAll(serial, "\r" + contestFrame("CWOPS CWT") + messageFrame("QRL?", 500, 20, 127)));
    ::close(serial);
    EXPECT_TRUE(testing::waitFor([&] {
        return testing::readRaw(dir / "stderr.txt").find("keeps working silently") != std::string::npos;
    })) << "a machine without sound is told so";
    // A 200 ms wait that returns a status would mean the program exited after finding no sound.
    EXPECT_FALSE(program.wait(std::chrono::milliseconds(200))) << "the program still runs";
    // SIGTERM and then a wait, so the program ends before the temporary directory is removed.
    program.signal(SIGTERM);
    program.wait();
}

}  // namespace
}  // namespace tarvex
