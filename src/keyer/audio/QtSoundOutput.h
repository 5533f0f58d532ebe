#pragma once
// Plays the device's sound through Qt Multimedia. The QAudioSink lives in a thread of its own
// with its own event loop; a precise 5 ms timer there renders the engine one small block per tick
// and hands the sink what it asks for, so synthesis follows a frame within a few milliseconds and
// nothing waits for the program's main thread. When there is no sound output, or the sink fails later, it stops and
// reports it once through `unavailable` (called on its own thread).

#include <QThread>

#include <functional>
#include <memory>
#include <string>

namespace tarvex {

class SharedKeyer;
class SinkFeeder;

class QtSoundOutput {
public:
    QtSoundOutput(SharedKeyer& keyer, std::function<void(const std::string& why)> unavailable);
    ~QtSoundOutput();
    QtSoundOutput(const QtSoundOutput&) = delete;
    QtSoundOutput& operator=(const QtSoundOutput&) = delete;

    void start();
    void stop();

    // The sink's buffer (how far it may run ahead of what is heard), and the block the engine
    // renders at a time; at most four blocks wait between the two.
    static constexpr int kBufferMilliseconds = 60;
    static constexpr int kBlockMilliseconds = 5;

private:
    SharedKeyer& m_keyer;
    std::function<void(const std::string&)> m_unavailable;
    QThread m_thread;
    SinkFeeder* m_feeder = nullptr;  // lives in m_thread, deleted there when it finishes
};

}  // namespace tarvex
