#include "keyer/audio/QtSoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>

#include <memory>
#include <vector>

#include "keyer/host/SharedKeyer.h"

namespace tarvex {

// Feeds the sink from the engine; everything here runs on the output thread.
class SinkFeeder : public QObject {
    Q_OBJECT
public:
    SinkFeeder(SharedKeyer& keyer, std::function<void(const std::string&)> unavailable)
        : m_keyer(keyer), m_unavailable(std::move(unavailable))
    {
    }
    ~SinkFeeder() override { close(); }

public slots:
    void open();
    void close();

private:
    void feed();
    void giveUp(const std::string& why);

    SharedKeyer& m_keyer;
    std::function<void(const std::string&)> m_unavailable;
    // Without a parent and deleted here, at once: a parented sink crashed when its parent went.
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_stream = nullptr;
    QTimer* m_timer = nullptr;
    int m_channels = 1;
    std::vector<std::int16_t> m_mono;
    std::vector<std::int16_t> m_frames;
};

void SinkFeeder::open()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        giveUp("no sound output device");
        return;
    }
    QAudioFormat format;
    format.setSampleRate(m_keyer.sampleRate());
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    if (!device.isFormatSupported(format))
        format.setChannelCount(2);  // the same sound on both sides
    if (!device.isFormatSupported(format)) {
        giveUp("the sound output takes neither mono nor stereo 16-bit samples at " +
               std::to_string(m_keyer.sampleRate()) + " Hz");
        return;
    }
    m_channels = format.channelCount();
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_sink->setBufferSize(format.bytesForDuration(QtSoundOutput::kBufferMilliseconds * 1000));
    m_stream = m_sink->start();
    if (!m_stream || m_sink->error() != QAudio::NoError) {
        giveUp("the sound output cannot be opened");
        return;
    }
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &SinkFeeder::feed);
    m_timer->start(QtSoundOutput::kBlockMilliseconds);
    feed();
}

void SinkFeeder::feed()
{
    if (!m_sink)
        return;
    if (m_sink->error() == QAudio::OpenError || m_sink->error() == QAudio::FatalError) {
        giveUp("the sound output failed");
        return;
    }
    const std::size_t block = static_cast<std::size_t>(m_keyer.sampleRate()) * QtSoundOutput::kBlockMilliseconds / 1000;
    const qsizetype blockBytes = static_cast<qsizetype>(block * m_channels * sizeof(std::int16_t));
    m_mono.resize(block);
    m_frames.resize(block * m_channels);
    while (m_sink->bytesFree() >= blockBytes) {
        m_keyer.render(m_mono.data(), block);
        const char* bytes = reinterpret_cast<const char*>(m_mono.data());
        if (m_channels > 1) {
            for (std::size_t i = 0; i < block; ++i)
                for (int c = 0; c < m_channels; ++c)
                    m_frames[i * m_channels + c] = m_mono[i];
            bytes = reinterpret_cast<const char*>(m_frames.data());
        }
        if (m_stream->write(bytes, blockBytes) != blockBytes) {
            giveUp("the sound output does not take samples");
            return;
        }
    }
}

void SinkFeeder::giveUp(const std::string& why)
{
    close();
    if (m_unavailable)
        m_unavailable(why);
}

void SinkFeeder::close()
{
    if (m_timer)
        m_timer->stop();
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_stream = nullptr;
}

QtSoundOutput::QtSoundOutput(SharedKeyer& keyer, std::function<void(const std::string&)> unavailable)
    : m_keyer(keyer), m_unavailable(std::move(unavailable))
{
    m_thread.setObjectName(QStringLiteral("tarvex-sound"));
}

QtSoundOutput::~QtSoundOutput()
{
    stop();
}

void QtSoundOutput::start()
{
    if (m_thread.isRunning())
        return;
    m_feeder = new SinkFeeder(m_keyer, m_unavailable);
    m_feeder->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::started, m_feeder, &SinkFeeder::open);
    QObject::connect(&m_thread, &QThread::finished, m_feeder, &QObject::deleteLater);
    m_thread.start(QThread::TimeCriticalPriority);
}

void QtSoundOutput::stop()
{
    if (!m_thread.isRunning())
        return;
    QMetaObject::invokeMethod(m_feeder, &SinkFeeder::close, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_feeder = nullptr;
}

}  // namespace tarvex

#include "QtSoundOutput.moc"
