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
    // Rendered blocks the sink has not taken yet, at most kMostBacklog of them beyond its requests.
    static constexpr std::size_t kMostBacklog = 4;
    int m_channels = 1;
    std::vector<std::int16_t> m_pending;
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
    const std::size_t frameBytes = m_channels * sizeof(std::int16_t);
    const std::size_t room = static_cast<std::size_t>(std::max<qsizetype>(0, m_sink->bytesFree())) / frameBytes;
    const auto renderBlock = [&] {
        const std::size_t at = m_pending.size();
        m_pending.resize(at + block);
        m_keyer.render(m_pending.data() + at, block);
    };
    // The sound server takes samples in chunks of its own (often 10 to 20 ms). Rendering one block
    // per tick keeps the synthesiser on a steady 5 ms clock whatever those chunks are, so a frame
    // is answered within a block; the backlog is kept small so that little is added to what the
    // operator hears. The sink never runs dry: what it asks for beyond the backlog is rendered now.
    if (m_pending.size() < kMostBacklog * block)
        renderBlock();
    while (m_pending.size() < room)
        renderBlock();

    const std::size_t frames = std::min(room, m_pending.size());
    if (frames == 0)
        return;
    const char* bytes = reinterpret_cast<const char*>(m_pending.data());
    if (m_channels > 1) {
        m_frames.resize(frames * m_channels);
        for (std::size_t i = 0; i < frames; ++i)
            for (int c = 0; c < m_channels; ++c)
                m_frames[i * m_channels + c] = m_pending[i];
        bytes = reinterpret_cast<const char*>(m_frames.data());
    }
    const auto length = static_cast<qint64>(frames * frameBytes);
    const qint64 written = m_stream->write(bytes, length);
    if (written < 0) {
        giveUp("the sound output does not take samples");
        return;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(written / frameBytes));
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
