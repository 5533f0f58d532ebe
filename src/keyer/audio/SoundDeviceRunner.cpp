/*
 * Brings up one software sound device and takes it down again. start opens a pseudo-terminal,
 * picks and registers a port name while holding the registry folder's lock, builds the shared
 * engine, then starts the line reader and either live sound or the paced silent renderer. The
 * silent renderer is also the fallback when the sound output gives up, and that report arrives on
 * the sound thread, so m_silent is guarded by its own mutex. stop ends the threads that use the
 * engine first, then completes the recording, removes the registration and releases the engine
 * before the terminal whose descriptor the reader polls.
 */
#include "keyer/audio/SoundDeviceRunner.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "keyer/audio/QtSoundOutput.h"
#include "keyer/host/LineReader.h"
#include "keyer/host/PacedRenderer.h"
#include "keyer/host/PseudoTerminal.h"
#include "keyer/host/SharedKeyer.h"

namespace tarvex {

namespace {

// The block the silent renderer makes at a time: 5 ms, like the sound output's.
constexpr int kSilentBlockMilliseconds = QtSoundOutput::kBlockMilliseconds;

// Holds the registry folder's lock file while a device picks and registers its name: the registry
// checks a name and then places its links, so two devices starting at the same moment could
// otherwise both take the same free name. (The lock file's name has a dot: the port list skips it.)
class RegistryLock {
public:
    // Failures here are not reported: if the folder cannot be made or the file cannot be opened,
    // the descriptor stays negative and registration goes ahead without the lock.
    explicit RegistryLock(const std::filesystem::path& folder)
    {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        ::chmod(folder.c_str(), 0700);
        m_descriptor = ::open((folder / ".registering").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // flock blocks until any other holder closes its descriptor, so the constructor waits its
        // turn.
        if (m_descriptor >= 0)
            ::flock(m_descriptor, LOCK_EX);
    }
    ~RegistryLock()
    {
        // Closing the only descriptor on the file drops the flock.
        if (m_descriptor >= 0)
            ::close(m_descriptor);  // releases the lock
    }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

private:
    int m_descriptor = -1;
};

}  // namespace

SoundDeviceOptions SoundDeviceRunner::embeddedOptions()
{
    SoundDeviceOptions options;
    options.portName = "SOUNDCARD";
    // With this, a taken "SOUNDCARD" makes start fall back to the first free name that
    // firstFreePortName builds on "SOUNDCARD".
    options.otherNameWhenTaken = true;  // a second program running beside the first
    return options;
}

SoundDeviceRunner::SoundDeviceRunner(SoundDeviceOptions options, std::function<void(const std::string&)> notice)
    : m_options(std::move(options)), m_notice(std::move(notice))
{
}

SoundDeviceRunner::~SoundDeviceRunner()
{
    stop();
}

std::filesystem::path SoundDeviceRunner::devicePath() const
{
    return m_terminal ? m_terminal->devicePath() : std::filesystem::path();
}

bool SoundDeviceRunner::start(std::string* error)
{
    // Already started: returns true and leaves error untouched.
    if (m_terminal)
        return true;
    m_terminal = PseudoTerminal::open(error);
    if (!m_terminal)
        return false;

    const auto& folder = m_options.registryFolder;
    const bool nameChosen = !m_options.portName.empty();
    std::string why;
    {
        // The lock covers only choosing and registering the name, and it is released at the end of
        // this block, before the engine starts.
        const RegistryLock lock(folder);
        m_portName = nameChosen ? m_options.portName : firstFreePortName(m_options.namePrefix, folder);
        m_registered = registerPort(m_portName, m_terminal->devicePath(), &why, folder);
        // A second try is made only when a name was asked for and the options allow another one; a
        // generated name is not retried.
        if (!m_registered && nameChosen && m_options.otherNameWhenTaken) {
            m_portName = firstFreePortName(m_options.portName, folder);
            m_registered = registerPort(m_portName, m_terminal->devicePath(), &why, folder);
        }
    }
    if (!m_registered) {
        if (error)
            *error = why;
        // Releasing the terminal lets a later start begin afresh, since start treats a held
        // terminal as already running.
        m_terminal.reset();
        return false;
    }

    m_keyer = std::make_unique<SharedKeyer>(m_options.keyer);
    if (!m_options.framesFile.empty())
        m_keyer->logFramesTo(m_options.framesFile);
    // recordTo has already filled error; stop undoes the registration and closes the terminal.
    if (!m_options.wavFile.empty() && !m_keyer->recordTo(m_options.wavFile, error)) {
        stop();
        return false;
    }
    m_reader = std::make_unique<LineReader>(m_terminal->masterDescriptor(), *m_keyer);
    m_reader->start();
    if (m_options.audio) {
        // QtSoundOutput calls this from its own thread after closing its sink, so the device goes
        // on silently instead of stopping.
        m_output = std::make_unique<QtSoundOutput>(*m_keyer, [this](const std::string& cause) { playSilently(cause); });
        m_output->start();
    } else {
        // An empty reason means silence was asked for, so no notice is shown.
        playSilently({});
    }
    return true;
}

void SoundDeviceRunner::playSilently(const std::string& why)
{
    std::lock_guard guard(m_silentLock);
    // Runs at most once: a renderer already running, or an engine already released by stop, makes
    // a late report do nothing.
    if (m_silent || !m_keyer)
        return;
    if (!why.empty() && m_notice)
        m_notice("No sound output (" + why + "): the software sound device keeps working silently.");
    // For example, at 48000 Hz: 48000 × 5 / 1000 = 240 samples per block.
    const auto block = static_cast<std::size_t>(m_keyer->sampleRate()) * kSilentBlockMilliseconds / 1000;
    m_silent = std::make_unique<PacedRenderer>(*m_keyer, block);
    m_silent->start();
}

void SoundDeviceRunner::stop()
{
    // The reader stops first, so no frame reaches the engine while it is taken down;
    // QtSoundOutput::stop blocks until its sink is closed.
    if (m_reader)
        m_reader->stop();
    if (m_output)
        m_output->stop();
    {
        std::lock_guard guard(m_silentLock);
        if (m_silent)
            m_silent->stop();
    }
    // Completed while the engine still exists, before any reset below.
    if (m_keyer)
        m_keyer->finishRecording();
    // Only a name this runner registered is removed.
    if (m_registered)
        unregisterPort(m_portName, m_options.registryFolder);
    m_registered = false;
    m_reader.reset();
    m_output.reset();
    m_silent.reset();
    m_keyer.reset();
    m_terminal.reset();
}

}  // namespace tarvex
