#pragma once
// One running software sound device: a pseudo-terminal registered as a serial port, the thread
// that reads its line, and the sound (through Qt Multimedia, or rendered silently at the pace of
// the clock when there is no sound output), optionally recorded to WAV and with a log of frames.
// Used inside the program (port "SOUNDCARD") and by the standalone tarvex-keyer. Created, started
// and stopped on one thread (the main thread); everything it runs has threads of its own.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "device/serial/PortRegistry.h"
#include "keyer/KeyerDevice.h"

namespace tarvex {

class LineReader;
class PacedRenderer;
class PseudoTerminal;
class QtSoundOutput;
class SharedKeyer;

struct SoundDeviceOptions {
    std::string portName;                 // empty: the first free of namePrefix1, namePrefix2, ...
    std::string namePrefix = "KEYER";
    bool otherNameWhenTaken = false;      // a taken portName gives the first free portName1, ...
    std::filesystem::path wavFile;        // empty: no recording
    std::filesystem::path framesFile;     // empty: no frame log
    bool audio = true;                    // false: render silently at the pace of the clock
    std::filesystem::path registryFolder = portRegistryFolder();
    KeyerOptions keyer;
};

class SoundDeviceRunner {
public:
    // `notice` receives the one-time messages a person should see (no sound output); it may be
    // called from the sound thread.
    explicit SoundDeviceRunner(SoundDeviceOptions options, std::function<void(const std::string&)> notice = {});
    ~SoundDeviceRunner();
    SoundDeviceRunner(const SoundDeviceRunner&) = delete;
    SoundDeviceRunner& operator=(const SoundDeviceRunner&) = delete;

    bool start(std::string* error = nullptr);
    // Stops reading and sounding, completes the recording and removes the registration.
    void stop();

    const std::string& portName() const { return m_portName; }
    std::filesystem::path devicePath() const;
    SharedKeyer& keyer() { return *m_keyer; }

    // The device as the program starts it: port "SOUNDCARD", live sound.
    static SoundDeviceOptions embeddedOptions();

private:
    void playSilently(const std::string& why);

    SoundDeviceOptions m_options;
    std::function<void(const std::string&)> m_notice;
    std::string m_portName;
    std::unique_ptr<PseudoTerminal> m_terminal;
    std::unique_ptr<SharedKeyer> m_keyer;
    std::unique_ptr<LineReader> m_reader;
    std::unique_ptr<QtSoundOutput> m_output;
    std::mutex m_silentLock;
    std::unique_ptr<PacedRenderer> m_silent;
    bool m_registered = false;
};

}  // namespace tarvex
