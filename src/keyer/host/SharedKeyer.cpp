/*
 * Puts a KeyerDevice behind one mutex for the reading and rendering threads. receive and lineIdle
 * store the arrival time, feed the device and, still under the lock, swap out the lines its frame
 * observer produced; the lines are then appended to the log file under a separate lock, so file
 * writes never hold up the engine. render fills the buffer under the engine lock, then copies it
 * to the WAV writer under the recording lock.
 */
#include "keyer/host/SharedKeyer.h"

#include <cstdio>

#include "common/Clock.h"
#include "common/TextFile.h"

namespace tarvex {

std::string formatFrameTime(std::chrono::system_clock::time_point time)
{
    // The time is cast to the TimePoint duration that utcCivil takes before it is split into
    // fields.
    const CivilTime utc = utcCivil(std::chrono::time_point_cast<TimePoint::duration>(time));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", utc.year, utc.month, utc.day, utc.hour,
                  utc.minute, utc.second, utc.millisecond);
    return text;
}

SharedKeyer::SharedKeyer(KeyerOptions options) : m_sampleRate(options.sampleRate), m_device(options)
{
    // The observer runs inside m_device.receive or lineIdle, both called under m_lock, so it reads
    // the m_arrival just set and appends to m_frameLines without a lock of its own.
    m_device.setFrameObserver([this](const DeviceFrame& frame, bool acted) {
        std::string line = formatFrameTime(m_arrival) + " " + frame.text;
        if (frame.shape == FrameShape::Cut)
            line += " (cut)";
        if (!acted)
            line += " (ignored)";
        m_frameLines.push_back(std::move(line));
    });
}

SharedKeyer::~SharedKeyer()
{
    finishRecording();
}

bool SharedKeyer::recordTo(const std::filesystem::path& wavFile, std::string* error)
{
    std::lock_guard guard(m_recordingLock);
    return m_recording.open(wavFile, m_sampleRate, error);
}

bool SharedKeyer::finishRecording(std::string* error)
{
    std::lock_guard guard(m_recordingLock);
    return m_recording.close(error);
}

void SharedKeyer::logFramesTo(const std::filesystem::path& logFile)
{
    std::lock_guard guard(m_logLock);
    m_logFile = logFile;
}

void SharedKeyer::receive(std::string_view bytes, WallClock::time_point arrival)
{
    std::vector<std::string> lines;
    {
        std::lock_guard guard(m_lock);
        // Set before the device sees the bytes, so every frame they complete is stamped with this
        // arrival.
        m_arrival = arrival;
        m_device.receive(bytes);
        // The swap also leaves m_frameLines empty for the next call.
        lines.swap(m_frameLines);
    }
    writeFrameLog(std::move(lines));
}

void SharedKeyer::lineIdle(WallClock::time_point now)
{
    std::vector<std::string> lines;
    {
        std::lock_guard guard(m_lock);
        m_arrival = now;
        m_device.lineIdle();
        lines.swap(m_frameLines);
    }
    writeFrameLog(std::move(lines));
}

void SharedKeyer::writeFrameLog(std::vector<std::string> lines)
{
    // Nothing to write: the log lock is not taken.
    if (lines.empty())
        return;
    std::lock_guard guard(m_logLock);
    // Without a log path the lines are dropped.
    if (!m_logFile.empty())
        appendLines(m_logFile, lines);
}

bool SharedKeyer::frameOpen() const
{
    std::lock_guard guard(m_lock);
    return m_device.frameOpen();
}

void SharedKeyer::render(std::int16_t* out, std::size_t count)
{
    {
        std::lock_guard guard(m_lock);
        // The engine lock is released before the recording lock is taken, so a slow WAV write does
        // not block receive.
        m_device.render(out, count);
    }
    std::lock_guard guard(m_recordingLock);
    if (m_recording.isOpen())
        m_recording.write(out, count);
}

bool SharedKeyer::keyingEnded() const
{
    std::lock_guard guard(m_lock);
    return m_device.keyingEnded();
}

std::int64_t SharedKeyer::position() const
{
    std::lock_guard guard(m_lock);
    return m_device.position();
}

void SharedKeyer::setTransmissionObserver(std::function<void(const Transmission&)> observer)
{
    std::lock_guard guard(m_lock);
    m_device.setTransmissionObserver(std::move(observer));
}

}  // namespace tarvex
