#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class IAudioSink;
class IPlayerClock;
class PlaybackSession;
class VideoOutputWidget;
struct MediaInfo;

// Plays one media file: video into a VideoOutputWidget, sound through an audio sink (the
// aoplayer library unless a test gives another). Lives on the GUI thread and emits every
// signal there; decoding and pacing run on the playback's own thread. Times are in ms.
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    enum State { StoppedState, PlayingState, PausedState };
    Q_ENUM(State)
    enum MediaStatus { NoMedia, LoadedMedia, EndOfMedia, InvalidMedia };
    Q_ENUM(MediaStatus)

    using AudioSinkFactory = std::function<std::unique_ptr<IAudioSink>()>;

    explicit MediaPlayer(QObject *parent = nullptr);
    ~MediaPlayer() override;

    // Test seams: the clock that paces playback and where the sound goes. Take effect at
    // the next play().
    void setClock(std::shared_ptr<IPlayerClock> clock);
    void setAudioSinkFactory(AudioSinkFactory factory);

    void setRenderer(VideoOutputWidget *renderer);
    VideoOutputWidget *renderer() const { return m_renderer; }

    // The file the next play() opens; a playing file plays on until then.
    void setFile(const QString &path);
    QString file() const { return m_file; }
    // Opens the file to read its duration; emits loaded(). false when it cannot be read.
    bool load();
    // True once the current file was opened (load() or play()).
    bool isLoaded() const { return m_loaded; }

    // Starts from the remembered position when stopped; resumes when paused; stops and starts
    // the new file when setFile() changed it meanwhile.
    void play();
    void play(const QString &path);
    void pause(bool paused = true);
    void stop();
    // Clamped to 0 .. duration. While stopped the position is where the next play starts.
    void setPosition(qint64 ms);
    qint64 position() const;
    qint64 duration() const { return m_durationMs; }
    State state() const { return m_state; }
    MediaStatus mediaStatus() const { return m_status; }

    // 0 .. 1, applied by scaling the samples.
    void setVolume(qreal volume);
    qreal volume() const { return m_volume; }
    void setMuted(bool muted);
    bool isMuted() const { return m_muted; }

    // Decoded pictures larger than this are scaled down before they are shown.
    void setMaxVideoSize(const QSize &size) { m_maxVideoSize = size; }

signals:
    void loaded();
    void started();
    void stopped();
    void paused(bool paused);
    void positionChanged(qint64 ms);
    void error(const QString &message);
    void mediaStatusChanged(MediaPlayer::MediaStatus status);
    void volumeChanged(qreal volume);
    void muteChanged(bool muted);

private:
    void startSession();
    void endSession();
    void setStatus(MediaStatus status);
    float gain() const;
    void onSessionLoaded(qint64 durationMs);
    void onSessionStarted();
    void onSessionPosition(qint64 ms);
    void onSessionError(const QString &message);
    void onSessionFinished();
    void deliverFrame(const QImage &frame);
    void presentPendingFrame();

    std::shared_ptr<IPlayerClock> m_clock;
    AudioSinkFactory m_sinkFactory;
    std::unique_ptr<PlaybackSession> m_session;
    QPointer<VideoOutputWidget> m_renderer;
    QString m_file;
    QString m_sessionFile;
    QSize m_maxVideoSize;
    bool m_loaded = false;
    State m_state = StoppedState;
    MediaStatus m_status = NoMedia;
    qint64 m_durationMs = 0;
    qint64 m_positionMs = 0;
    qreal m_volume = 1.0;
    bool m_muted = false;
    // Counts sessions so that late reports of a finished one are ignored.
    quint64 m_generation = 0;

    // The newest frame from the playback thread, handed to the GUI thread one at a time.
    std::mutex m_frameMutex;
    QImage m_pendingFrame;
    bool m_framePosted = false;
};
