// Time from sendFrame to the frame being readable at the device end of a pseudo-terminal, through
// the whole path: the connection, the link (its reader polling beside it), the port-list check of
// every write against this machine's real /sys/class/tty, and the terminal. The software device
// is registered in a private registry folder. Prints the median and the 99th percentile.
//
//   bench_send_frame [iterations]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/Prompter.h"
#include "device/DeviceController.h"
#include "device/SerialConnection.h"
#include "device/serial/PortRegistry.h"
#include "device/serial/SystemSerial.h"

namespace {

using namespace tarvex;
using Clock = std::chrono::steady_clock;

// Every box is answered Ok without being shown: its text goes to stderr and is counted, and main
// exits with 1 if any box appeared, even when all frames arrived. Both file dialogs give nullopt,
// as if cancelled.
class SilentPrompter : public Prompter {
public:
    PromptAnswer ask(PromptKind, const std::string& text, PromptButtons) override
    {
        std::fprintf(stderr, "box: %s\n", text.c_str());
        ++boxes;
        return PromptAnswer::Ok;
    }
    std::optional<std::filesystem::path> openFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::filesystem::path> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    int boxes = 0;
};

// Replaces the contents of into and reads until exactly count bytes have come. Each read asks only
// for the bytes still missing, so a later frame's bytes stay unread. It returns false if one
// second passes with nothing readable, or if read gives end of file or an error.
bool readExactly(int fd, std::size_t count, std::string& into)
{
    into.clear();
    char buffer[256];
    while (into.size() < count) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 1000) <= 0)
            return false;
        const ssize_t moved = ::read(fd, buffer, std::min(sizeof buffer, count - into.size()));
        if (moved <= 0)
            return false;
        into.append(buffer, static_cast<std::size_t>(moved));
    }
    return true;
}

// Takes the values by copy, so sorting leaves the caller's vector in order of measurement. The
// index is rounded to the nearest rank: for 5000 values at 0.99, 0.99 × 4999 + 0.5 = 4949.51 gives
// index 4949. A fraction of 1.0 gives the largest value.
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv)
{
    const int iterations = argc > 1 ? std::atoi(argv[1]) : 5000;
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("tarvex-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::perror("posix_openpt");
        return 1;
    }
    // The same environment goes to registerPort, SystemSerial and portExists, so all three use the
    // scratch registry folder where BENCH1 is listed.
    PortEnvironment environment = PortEnvironment::system();
    environment.registryFolder = scratch / "ports";
    std::string error;
    if (!registerPort("BENCH1", ::ptsname(master), &error, environment.registryFolder)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    SilentPrompter prompter;
    SystemSerial serial(prompter, [](std::function<void()>) {}, environment);
    SerialConnection connection(serial, prompter);
    DeviceController controller(connection, prompter);
    // Does the user's part in the connection dialog, synchronously: it opens the form, picks
    // BENCH1 and presses Connect. The link therefore exists as soon as miConnectClick returns.
    controller.setShowDialog([&] {
        connection.FormActivate();
        connection.form().cbPorts.selectText("BENCH1");
        connection.bnConnectClick();
    });
    controller.miConnectClick();
    std::string received;
    // The first byte the connection writes after connecting is read and dropped. Otherwise it
    // would sit ahead of the first timed frame and break the byte-for-byte comparison.
    if (!connection.linkExists() || !readExactly(master, 1, received)) {
        std::fprintf(stderr, "could not connect to the pseudo-terminal\n");
        return 1;
    }

    // readExactly reads exactly this many bytes and compares them with the frame, so one changed
    // or extra byte ends the run with 1.
    const std::string frame = "<M,CQ CQ TEST N0CALL N0CALL TEST,500,20,127,>";
    std::vector<double> microseconds;
    microseconds.reserve(static_cast<std::size_t>(iterations));
    for (int i = 0; i < iterations; ++i) {
        const auto start = Clock::now();
        connection.sendFrame(frame);
        if (!readExactly(master, frame.size(), received) || received != frame) {
            std::fprintf(stderr, "frame %d did not arrive intact\n", i);
            return 1;
        }
        microseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }

    // The port-list check is timed on its own, 1000 times, to show its share of each sendFrame. If
    // BENCH1 is ever missing, the run ends with 1.
    std::vector<double> listing;
    for (int i = 0; i < 1000; ++i) {
        const auto start = Clock::now();
        const bool exists = portExists("BENCH1", environment);
        listing.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (!exists)
            return 1;
    }
    std::vector<std::string> ports;
    // The list is only used to print how many ports this machine shows.
    listSerialPorts(ports, environment);

    std::printf("sendFrame to readable at the device, %d frames of %zu bytes (%zu ports listed)\n", iterations,
                frame.size(), ports.size());
    std::printf("  median %8.1f us\n  p99    %8.1f us\n  max    %8.1f us\n", percentile(microseconds, 0.5),
                percentile(microseconds, 0.99), percentile(microseconds, 1.0));
    std::printf("port-list check alone: median %.1f us, p99 %.1f us\n", percentile(listing, 0.5),
                percentile(listing, 0.99));

    controller.exit();
    ::close(master);
    std::filesystem::remove_all(scratch);
    return prompter.boxes == 0 ? 0 : 1;
}
