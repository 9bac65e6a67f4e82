#include "audio_tone_output.h"

#include <QtGlobal>

#ifdef MERIDIA_HAVE_AUDIO
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <cmath>
#include <deque>
#include <mutex>
#include <numbers>
#endif

namespace meridia {

namespace {

// A machine without sound is normal for this tool (service benches, remote
// desktops): one line on the console is all it is worth.
void note_silence_once(const char* why)
{
    static bool said = false;
    if (!said) {
        said = true;
        qInfo("Melody preview without sound: %s", why);
    }
}

#ifdef MERIDIA_HAVE_AUDIO

// Renders the queued tones and rests as a sine, and silence when nothing is
// queued, so the device never runs dry between two notes. The preview
// queues each note as its wait begins; the device reads a little ahead, so
// the sound follows the preview by about one buffer but keeps every length
// exact in samples.
class ToneGenerator : public QIODevice {
public:
    explicit ToneGenerator(const QAudioFormat& format) : format_(format) {}

    void queue(int hz, int ms)
    {
        const qint64 frames = qint64(format_.sampleRate()) * ms / 1000;
        if (frames <= 0)
            return;
        // Pitches the device cannot carry (above half its rate) are rests.
        const bool audible = hz > 0 && hz < format_.sampleRate() / 2;
        const double step = audible ? 2.0 * std::numbers::pi * hz / format_.sampleRate() : 0.0;
        std::lock_guard lock(mutex_);
        queue_.push_back({step, frames, frames});
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }
    bool drained() const
    {
        std::lock_guard lock(mutex_);
        return queue_.empty();
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + 4096; }

protected:
    qint64 readData(char* data, qint64 maxlen) override
    {
        const int frame_bytes = format_.bytesPerFrame();
        const int channels = format_.channelCount();
        const qint64 frames = frame_bytes > 0 ? maxlen / frame_bytes : 0;
        std::lock_guard lock(mutex_);
        char* out = data;
        for (qint64 f = 0; f < frames; ++f) {
            const float s = next_sample();
            for (int c = 0; c < channels; ++c)
                out = put(out, s);
        }
        return frames * frame_bytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Segment {
        double step;  // phase advance per frame; 0 for a rest
        qint64 left;  // frames still to render
        qint64 total;
    };

    float next_sample()
    {
        if (queue_.empty())
            return 0.0f;
        Segment& seg = queue_.front();
        float s = 0.0f;
        if (seg.step > 0.0) {
            const qint64 pos = seg.total - seg.left;
            if (pos == 0)
                phase_ = 0.0;
            // A few milliseconds of fade at both ends keep the notes from clicking.
            const qint64 ramp = std::min<qint64>(seg.total / 2, format_.sampleRate() * 3 / 1000);
            double gain = 1.0;
            if (ramp > 0)
                gain = std::min({1.0, double(pos) / ramp, double(seg.left - 1) / ramp});
            s = float(amplitude * gain * std::sin(phase_));
            phase_ += seg.step;
            if (phase_ > 2.0 * std::numbers::pi)
                phase_ -= 2.0 * std::numbers::pi;
        }
        if (--seg.left <= 0)
            queue_.pop_front();
        return s;
    }

    char* put(char* out, float s) const
    {
        switch (format_.sampleFormat()) {
        case QAudioFormat::UInt8:
            *reinterpret_cast<quint8*>(out) = quint8(128 + qRound(s * 127.0f));
            return out + 1;
        case QAudioFormat::Int16:
            *reinterpret_cast<qint16*>(out) = qint16(qRound(s * 32767.0f));
            return out + 2;
        case QAudioFormat::Int32:
            *reinterpret_cast<qint32*>(out) = qint32(std::lround(double(s) * 2147483647.0));
            return out + 4;
        case QAudioFormat::Float:
            *reinterpret_cast<float*>(out) = s;
            return out + 4;
        default:
            return out + format_.bytesPerSample();
        }
    }

    static constexpr double amplitude = 0.3;
    QAudioFormat format_;
    // The sink may pull from its own thread on some platforms.
    mutable std::mutex mutex_;
    std::deque<Segment> queue_;
    double phase_ = 0.0;
};

class AudioToneOutput : public ToneOutput {
public:
    explicit AudioToneOutput(const QAudioDevice& device) : device_(device)
    {
        format_ = device.preferredFormat();
        QAudioFormat mono = format_;
        mono.setChannelCount(1);
        mono.setSampleFormat(QAudioFormat::Int16);
        if (device.isFormatSupported(mono))
            format_ = mono;
        generator_ = std::make_unique<ToneGenerator>(format_);
        // Unbuffered: QIODevice would otherwise render 16 KiB ahead of the device.
        generator_->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        // The device is held only while a preview sounds; after a couple of
        // quiet seconds it is released for other programs.
        release_timer_.setInterval(1000);
        QObject::connect(&release_timer_, &QTimer::timeout, [this] {
            if (!generator_->drained()) {
                quiet_ticks_ = 0;
            } else if (++quiet_ticks_ >= 2) {
                release_timer_.stop();
                sink_.reset();
            }
        });
    }
    ~AudioToneOutput() override { stop(); }

    void play(int hz, int ms) override
    {
        if (failed_)
            return;
        if (!sink_ && !open_sink())
            return;
        generator_->queue(hz, ms);
        quiet_ticks_ = 0;
        if (!release_timer_.isActive())
            release_timer_.start();
    }

    void stop() override
    {
        generator_->clear();
        release_timer_.stop();
        if (sink_)
            sink_->stop();
        sink_.reset();
    }

private:
    bool open_sink()
    {
        sink_ = std::make_unique<QAudioSink>(device_, format_);
        sink_->start(generator_.get());
        if (sink_->error() != QAudio::NoError || sink_->state() == QAudio::StoppedState) {
            sink_.reset();
            failed_ = true;
            note_silence_once("the sound device could not be opened.");
            return false;
        }
        // The device takes a buffer's worth at once. Starting with that much
        // silence keeps it that far behind the preview from the first note,
        // so it never runs dry and no pause comes out longer than written.
        generator_->queue(0, int(format_.durationForBytes(sink_->bufferSize()) / 1000));
        return true;
    }

    QAudioDevice device_;
    QAudioFormat format_;
    std::unique_ptr<ToneGenerator> generator_;
    std::unique_ptr<QAudioSink> sink_;
    QTimer release_timer_;
    int quiet_ticks_ = 0;
    bool failed_ = false;
};

#endif

} // namespace

std::unique_ptr<ToneOutput> make_audio_tone_output()
{
#ifdef MERIDIA_HAVE_AUDIO
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull())
        return std::make_unique<AudioToneOutput>(device);
    note_silence_once("no sound device.");
#else
    note_silence_once("this build has no audio support.");
#endif
    return std::make_unique<SilentToneOutput>();
}

} // namespace meridia
