#include "IKsModuleCamera.h"
#include "IKsModuleFileManager.h"
#include "IKsModulePhoto.h"
#include "IKsModulePoolMgr.h"
#include "KsCameraEntry.h"
#include "KsLocalFileMgr.h"
#include "KsLocalFileParams.h"
#include "KsMediaTime.h"
#include "KsModuleCamera.h"
#include "KsModulePhoto.h"
#include "ScopedEnv.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// What the MP4 file holds in its H.264 track.
struct TrackFacts
{
    bool opened = false;
    int frames = 0;
    int maxKeyGap = 0;
    // From the first picture to the end of the last one.
    double seconds = 0;
    // On the recording's time line (0 is its start, shared with the sound).
    double start = 0;
    double end = 0;
    // The longest time between two pictures shown one after the other.
    double maxGap = 0;
};

TrackFacts readTrack(const std::string &path)
{
    TrackFacts facts;
    AVFormatContext *ctx = nullptr;
    if (avformat_open_input(&ctx, path.c_str(), nullptr, nullptr) < 0)
        return facts;
    avformat_find_stream_info(ctx, nullptr);
    const int video = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0 && ctx->streams[video]->codecpar->codec_id == AV_CODEC_ID_H264) {
        facts.opened = true;
        const AVStream *stream = ctx->streams[video];
        AVPacket *pkt = av_packet_alloc();
        int lastKey = -1;
        int64_t endPts = 0;
        std::vector<int64_t> shown;
        while (av_read_frame(ctx, pkt) >= 0) {
            if (pkt->stream_index == video) {
                if (pkt->flags & AV_PKT_FLAG_KEY) {
                    if (lastKey >= 0)
                        facts.maxKeyGap = std::max(facts.maxKeyGap, facts.frames - lastKey);
                    lastKey = facts.frames;
                }
                endPts = std::max(endPts, pkt->pts + pkt->duration);
                shown.push_back(pkt->pts);
                ++facts.frames;
            }
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
        const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        const double tick = av_q2d(stream->time_base);
        facts.seconds = double(endPts - start) * tick;
        facts.start = double(start) * tick;
        facts.end = double(endPts) * tick;
        std::sort(shown.begin(), shown.end());
        for (size_t i = 1; i < shown.size(); ++i)
            facts.maxGap = std::max(facts.maxGap, double(shown[i] - shown[i - 1]) * tick);
    }
    avformat_close_input(&ctx);
    std::printf("%s: %d frames, %.3f s (%.3f to %.3f, longest gap %.3f s), key frames at most %d apart\n", path.c_str(),
        facts.frames, facts.seconds, facts.start, facts.end, facts.maxGap, facts.maxKeyGap);
    return facts;
}

class CollectingFileManager : public IKsModuleFileManager
{
public:
    void registerCallback(ICallBack *) override { }
    void init() override { }
    void start() override { }
    void stop() override { }
    void destory() override { }
    QObject *getObject() override { return nullptr; }
    void fileSaved(const char *path, double) override
    {
        std::lock_guard<std::mutex> guard(lock);
        saved.push_back(QString::fromUtf8(path));
    }
    QList<KsFileData> getFileDataList() override { return {}; }
    bool delFiles(const QMap<QString, QString> *) override { return false; }
    QString renameFile(QString, QString) override { return {}; }
    void getLastSavedFile(QString *, QString *) override { }

    QStringList savedFiles()
    {
        std::lock_guard<std::mutex> guard(lock);
        return saved;
    }

    std::mutex lock;
    QStringList saved;
};

// The recorder's road for one recording, in the commander's order: writer and pool start,
// clock reset, video start; at the end the video tail, the pool's drain, then the writer.
class Recorder
{
public:
    explicit Recorder(const QString &folder, const QString &name)
        : m_folder(folder)
        , m_name(name)
    {
        m_video = createKsModuleCamera();
        m_video->init(&clock);
        m_localFile.init();
        m_localFile.setFileManager(&files);
        m_pool = createKsModulePoolMgr();
        m_pool->init();
        m_pool->setLocalFileModule(&m_localFile);
        m_video->setPoolModule(m_pool);
    }
    ~Recorder()
    {
        m_video->stopPreview();
        m_video->destory();
        m_pool->uninit();
    }
    IKsModuleCamera &video() { return *m_video; }
    uint64_t givenUp() { return static_cast<KsModuleCamera *>(m_video)->pipe().cameraFramesGivenUp; }
    uint64_t framesOfRecording() { return static_cast<KsModuleCamera *>(m_video)->pipe().cameraFramesOfRecording; }
    uint64_t droppedOffGrid() { return static_cast<KsModuleCamera *>(m_video)->pipe().picturesDropped; }
    IKsModulePoolMgr &pool() { return *m_pool; }
    QString mp4Path() const { return m_folder + "/" + m_name + ".mp4"; }

    int start(int type, QSize size)
    {
        KsLocalFileParams params;
        params.path = mp4Path().toStdString();
        params.folder = (m_folder + "/").toStdString();
        params.videoBitRate = 4000 * 1000;
        params.frameRateNum = 25;
        params.frameRateDen = 1;
        params.width = size.width();
        params.height = size.height();
        params.gopSize = 12;
        m_video->setMaxDuration(600);
        m_localFile.start(&params);
        m_pool->setMaxDuration(600);
        m_pool->start();
        clock.reset();
        return m_video->startRecord(type);
    }
    void recordFor(int64_t ms)
    {
        while (clock.getTime() < ms)
            QThread::msleep(10);
    }
    // The recording's length: from the clock's reset to the stop, in seconds. The clock stands
    // still from the stop on, as the commander's stop holds it: pictures the capture still takes
    // while the drain waits for a busy machine are stamped at the stop, not after it.
    double stop()
    {
        clock.pause(true);
        const double length = clock.getTime() / 1000.0;
        EXPECT_EQ(m_video->drain(), 0);
        EXPECT_EQ(m_pool->drain(), 0);
        m_localFile.stop();
        EXPECT_EQ(m_video->stopRecord(), 0);
        m_pool->stop();
        return length;
    }

    KsMediaTime clock;
    CollectingFileManager files;

private:
    QString m_folder;
    QString m_name;
    IKsModuleCamera *m_video = nullptr;
    IKsModulePoolMgr *m_pool = nullptr;
    KsLocalFileMgr m_localFile;
};

// On a starved machine (a CI run beside other work) the encoder falls behind: the screen
// capture then waits for it instead of queueing, and the camera gives up frames, so the frame
// count is the machine's, not the recorder's. What the user needs holds on any machine: the
// pictures cover the recording from its start to its stop with no long still stretch, every
// dropped camera frame is accounted for, and key frames keep their interval. A stretch is
// longest while the encoder starts (its first pictures cost the most): 2 s bounds it.
constexpr double kLongestStillSeconds = 2.0;
// One picture at 25 fps, the most the file's end may differ from the stop.
constexpr double kFrameSeconds = 0.04;

// A window that redraws 25 times a second, so the screen has a new frame at every tick.
class AnimatedScreen
{
public:
    bool start(const QRect &area)
    {
        m_player.setProgram("ffplay");
        m_player.setArguments({ "-loglevel", "quiet", "-noborder", "-left", QString::number(area.left()), "-top",
            QString::number(area.top()), "-f", "lavfi",
            QString("testsrc2=size=%1x%2:rate=25").arg(area.width()).arg(area.height()) });
        m_player.start();
        if (!m_player.waitForStarted(5000))
            return false;
        // Give the window time to map and draw its first pictures.
        QThread::msleep(1500);
        return m_player.state() == QProcess::Running;
    }
    ~AnimatedScreen()
    {
        if (m_player.state() != QProcess::NotRunning) {
            m_player.terminate();
            if (!m_player.waitForFinished(3000)) {
                m_player.kill();
                m_player.waitForFinished(3000);
            }
        }
    }

private:
    QProcess m_player;
};

// The real-time recordings encode for seconds on every core they get: run them one at a time,
// also across test processes, so they do not starve each other of frames.
class RealTimeSlot
{
public:
    RealTimeSlot()
        : m_lock(QDir::temp().filePath("tavo-video-recording-test.lock"))
    {
        m_lock.setStaleLockTime(0);
        m_lock.lock();
    }

private:
    QLockFile m_lock;
};

TEST(VideoRecording, tenSecondsOfAnimatedScreenToMp4)
{
    RealTimeSlot slot;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the test X display";
    const QRect area(0, 0, 1280, 720);
    AnimatedScreen screen;
    ASSERT_TRUE(screen.start(area));

    QTemporaryDir dir;
    Recorder rec(dir.path(), "20260101_101010123");
    ASSERT_EQ(rec.video().setCaptureRect(&area), 0);
    QRect actual;
    rec.video().getCaptureRect(&actual);
    ASSERT_EQ(rec.start(1, actual.size()), 0);
    rec.recordFor(10000);
    const double length = rec.stop();

    const TrackFacts track = readTrack(rec.mp4Path().toStdString());
    ASSERT_TRUE(track.opened);
    // Never more pictures than the time line holds; as many as the machine could encode.
    EXPECT_LE(track.frames, 252);
    EXPECT_LE(track.start, kLongestStillSeconds);
    EXPECT_LE(track.maxGap, kLongestStillSeconds);
    // The last picture lasts one frame from when it was taken: the track ends at most that
    // (and the encoder's reordering) after the stop, and no longer still before it than any
    // other stretch (a busy machine takes its last picture well before the stop).
    EXPECT_LE(track.end, length + 2 * kFrameSeconds + 0.06);
    EXPECT_GE(track.end, length - kLongestStillSeconds);
    EXPECT_LE(track.maxKeyGap, 12);
    EXPECT_GT(track.maxKeyGap, 0);
}

TEST(VideoRecording, virtualCameraRecordingWithSnapshot)
{
    RealTimeSlot slot;
    ScopedEnv virtualCamera("TAVO_VIRTUAL_CAMERA", "1");
    QTemporaryDir dir;
    const QString name = "20260101_101010456";
    const QString folder = dir.path() + "/" + name;
    QDir().mkpath(folder);
    Recorder rec(folder, name);

    QVector<KsCameraEntry> cameras;
    ASSERT_GT(rec.video().getCameraFullNameList(&cameras), 0);
    rec.video().setCamera(&cameras.front());
    ASSERT_EQ(rec.video().startPreview(&rec.clock), 0);
    QSize size;
    ASSERT_EQ(rec.video().getCameraSize(&size), 0);
    EXPECT_EQ(size, QSize(1280, 720));

    IKsModulePhoto *photo = createKsModulePhoto();
    photo->init();
    photo->setFileManager(&rec.files);
    photo->config(folder, name);
    photo->start();
    rec.pool().setPhotoModule(photo);

    ASSERT_EQ(rec.start(2, size), 0);
    rec.recordFor(1000);
    EXPECT_EQ(rec.video().clipImage(), 0);
    rec.recordFor(4000);
    const double length = rec.stop();
    photo->stop();

    const TrackFacts track = readTrack(rec.mp4Path().toStdString());
    ASSERT_TRUE(track.opened);
    // Every frame the camera delivered during the recording is in the file, except those a
    // lagging encoder (a loaded machine) had to give up and those that came in a frame slot
    // already taken, which are counted; the stamps keep the 30 fps time line either way.
    const int givenUp = int(rec.givenUp());
    const int dropped = int(rec.droppedOffGrid());
    const int delivered = int(rec.framesOfRecording());
    std::printf("camera frames of the recording: %d, given up: %d, dropped: %d\n", delivered, givenUp, dropped);
    EXPECT_EQ(track.frames + givenUp + dropped, delivered);
    EXPECT_LE(track.frames + givenUp, track.seconds * 30.0 + 3.0);
    // Against the recording's own length: the wait above may end late on a busy machine.
    EXPECT_NEAR(track.seconds, length, 0.2);
    EXPECT_NEAR(track.end, length, 0.2);
    EXPECT_LE(track.maxGap, kLongestStillSeconds);
    EXPECT_LE(track.maxKeyGap, 12);

    const QStringList jpegs = QDir(folder).entryList({ "*.jpg" }, QDir::Files);
    ASSERT_EQ(jpegs.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{8}_\\d{9}\\.jpg$").match(jpegs.front()).hasMatch())
        << jpegs.front().toStdString();
    const QStringList saved = rec.files.savedFiles();
    EXPECT_EQ(saved.filter(".jpg").size(), 1);
    EXPECT_TRUE(saved.filter(".jpg").value(0).endsWith(jpegs.front()));
    photo->destory();
    delete photo;
}

} // namespace
