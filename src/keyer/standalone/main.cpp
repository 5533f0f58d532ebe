// tarvex-keyer: the software sound device standing alone. It serves a pseudo-terminal registered
// as a serial port (or reads frames from standard input), plays what the frames ask for, and can
// record the sound and log the frames. The first line of its output names the port and its path.

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/Text.h"
#include "keyer/audio/SoundDeviceRunner.h"
#include "keyer/host/SharedKeyer.h"

namespace {

// Printed on standard error when parseArguments rejects the command line.
constexpr const char* kUsage =
    "usage: tarvex-keyer [--name NAME] [--wav FILE] [--frames FILE] [--no-audio] [--seconds N] [--stdin]\n"
    "  --name NAME     register the port as NAME (default: the first free of KEYER1, KEYER2, ...)\n"
    "  --wav FILE      record everything played to FILE (16-bit mono WAV)\n"
    "  --frames FILE   append one line per frame received, with the time it arrived\n"
    "  --no-audio      play nothing; keep time as if playing\n"
    "  --seconds N     exit after N seconds (with --stdin: render at most N seconds)\n"
    "  --stdin         read frames from standard input, render as fast as possible, exit when done\n";

struct Arguments {
    std::string name;
    std::string wav;
    std::string frames;
    bool audio = true;
    std::optional<long long> seconds;
    bool fromStdin = false;
};

// Gives nothing for an unknown word, a missing or empty value, or a --seconds value that is not a
// non-negative integer; repeating an option keeps its last value.
std::optional<Arguments> parseArguments(int argc, char* argv[])
{
    Arguments arguments;
    std::vector<std::string> words(argv + 1, argv + argc);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Advances i past the value it takes, so the loop does not treat the value as an option.
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= words.size())
                return std::nullopt;
            return words[++i];
        };
        if (word == "--no-audio") {
            arguments.audio = false;
        } else if (word == "--stdin") {
            arguments.fromStdin = true;
        } else if (word == "--name" || word == "--wav" || word == "--frames" || word == "--seconds") {
            const auto text = value();
            if (!text || text->empty())
                return std::nullopt;
            if (word == "--name")
                arguments.name = *text;
            else if (word == "--wav")
                arguments.wav = *text;
            else if (word == "--frames")
                arguments.frames = *text;
            else if (const auto seconds = tarvex::parseInteger(*text); seconds && *seconds >= 0)
                arguments.seconds = *seconds;
            else
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

// Frames from standard input, all taken as arriving together; the sound is rendered as fast as
// the machine allows until all keying has ended.
int runFromStdin(const Arguments& arguments)
{
    // Stands in the first output line where the port name and path go on a port.
    std::cout << "STDIN -" << std::endl;
    // Reads all of standard input up to end of file before anything is rendered.
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());

    tarvex::SharedKeyer keyer;
    std::string error;
    if (!arguments.wav.empty() && !keyer.recordTo(arguments.wav, &error)) {
        std::cerr << "tarvex-keyer: " << error << std::endl;
        return 1;
    }
    if (!arguments.frames.empty())
        keyer.logFramesTo(arguments.frames);
    const auto arrival = std::chrono::system_clock::now();
    keyer.receive(input, arrival);
    // Follows the bytes with an idle line at the same time, as the line reader does after a quiet
    // spell, so a last frame without its end is still acted on.
    keyer.lineIdle(arrival);

    // The limit counts samples, for example 3 seconds at 48000 Hz is 144000; -1 means render until
    // keying ends.
    const long long limit = arguments.seconds ? *arguments.seconds * keyer.sampleRate() : -1;
    // Blocks are a tenth of a second, and the limit is checked between blocks, so up to one block
    // past it may be rendered.
    std::vector<std::int16_t> block(static_cast<std::size_t>(keyer.sampleRate() / 10));
    while (!keyer.keyingEnded() && (limit < 0 || keyer.position() < limit))
        keyer.render(block.data(), block.size());
    if (!keyer.finishRecording(&error)) {
        std::cerr << "tarvex-keyer: " << error << std::endl;
        return 1;
    }
    return 0;
}

// Lets the signal handler hand signals to the event loop.
int g_signalPipe[2] = {-1, -1};

// Only writes one byte; the write end is non-blocking, so a full pipe never blocks the handler.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

int runOnPort(int argc, char* argv[], const Arguments& arguments)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvex-keyer"));

    // SIGINT and SIGTERM end the event loop like --seconds does, so the port is always unregistered.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("tarvex-keyer: pipe");
        return 1;
    }
    // Turns a byte on the pipe into quit on the main thread, outside the signal handler.
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    struct sigaction action {};
    action.sa_handler = onSignal;
    // SIGHUP is handled the same way as SIGINT and SIGTERM.
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);

    tarvex::SoundDeviceOptions options;
    options.portName = arguments.name;
    options.wavFile = arguments.wav;
    options.framesFile = arguments.frames;
    options.audio = arguments.audio;
    // Notices go to standard error and may be printed from the sound thread.
    tarvex::SoundDeviceRunner device(options, [](const std::string& notice) { std::cerr << notice << std::endl; });
    std::string error;
    if (!device.start(&error)) {
        std::cerr << "tarvex-keyer: " << error << std::endl;
        return 1;
    }
    // endl flushes the line, so a process reading this program's output sees the name and path at
    // once.
    std::cout << device.portName() << ' ' << device.devicePath().string() << std::endl;

    // Without --seconds the loop runs until a signal arrives.
    if (arguments.seconds)
        QTimer::singleShot(std::chrono::seconds(*arguments.seconds), &application, &QCoreApplication::quit);
    const int status = QCoreApplication::exec();
    // Runs after quit from the timer or a signal, so the port is unregistered before the process
    // exits.
    device.stop();
    return status;
}

}  // namespace

int main(int argc, char* argv[])
{
    const auto arguments = parseArguments(argc, argv);
    if (!arguments) {
        std::cerr << kUsage;
        // Exit status 2 marks a usage error, 1 a failure once running.
        return 2;
    }
    return arguments->fromStdin ? runFromStdin(*arguments) : runOnPort(argc, argv, *arguments);
}
