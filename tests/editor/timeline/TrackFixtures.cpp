/*
 * Builds the shared pieces of the track tests: model clips and transitions with set times,
 * generated MP4 files, opened media feeds, and drops delivered inside a real drag. mediaFile keeps
 * each generated file in a per-process temporary directory, so repeat calls with the same length
 * and size reuse it. openMedia blocks on an OpenWaiter until the feed reports that it stopped,
 * then stops the feed before the waiter leaves scope. dropOn and dropForeign post deliverDrop on a
 * zero timer so it runs from the drag's own event loop, then flush deferred deletions.
 */
#include "TrackFixtures.h"

#include "IKsMediafeed.h"
#include "KsDropMimeData.h"
#include "KsFrameFormats.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>

namespace {

// Holds the outcome of the feed's stop callback; the flags are atomic because the feed's open
// thread sets them while the test thread polls done.
class OpenWaiter : public IKsMediafeed::ICallBack
{
public:
    void error(int, const char *) override { }
    void onStoped(bool good) override
    {
        ok = good;
        done = true;
    }
    void onProgress(int, int) override { }
    std::atomic<bool> done { false };
    std::atomic<bool> ok { false };
};

// Delivers enter and drop at pos to target as the running drag would, then ends the drag the
// way a user's Escape does.
void deliverDrop(QWidget *target, const QPoint &pos, const QMimeData *mime)
{
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &escape);
}

} // namespace

namespace TrackFixtures {

std::shared_ptr<IKsCompClip> clip(int64_t startUs, int64_t durationUs, const QString &url)
{
    auto c = IKsCompClip::create();
    ClipTimes t;
    t.proj_start = startUs;
    t.duration = durationUs;
    c->setTimes(&t);
    c->setFileUrl(url);
    return c;
}

std::shared_ptr<IKsCompEffect> transition(int64_t startUs, int64_t durationUs, int type)
{
    auto e = IKsCompEffect::create();
    EffectTimes t;
    t.proj_start = startUs;
    t.duration = durationUs;
    e->setTimes(&t);
    e->setEffType(IKsCompEffect::EffType_t(type));
    return e;
}

QString mediaFile(int seconds, const QString &size)
{
    const QString dir
        = QDir::temp().filePath(QStringLiteral("tavo_track_media_%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(dir);
    // The name carries length and size, so for example 5 and "640x360" give clip_5s_640x360.mp4
    // and each pair is generated once per process.
    const QString path = QDir(dir).filePath(QStringLiteral("clip_%1s_%2.mp4").arg(seconds).arg(size));
    if (QFileInfo::exists(path))
        return path;
    const QString length = QString::number(seconds);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            QStringLiteral("testsrc2=s=%1:r=25:d=%2").arg(size, length), "-f", "lavfi", "-i",
            "sine=frequency=440:sample_rate=48000:duration=" + length, "-c:v", "libx264", "-preset", "ultrafast", "-g",
            "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path });
    // Allows two minutes; a timeout or a nonzero exit code yields an empty string instead of a
    // path.
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0)
        return QString();
    return path;
}

std::shared_ptr<IKsMediafeed> openMedia(const QString &path)
{
    auto feed = IKsMediafeed::create();
    const VideoFormat video;
    AudioFormat audio;
    audio.freq = 48000;
    feed->setVideoFormat(&video);
    feed->setAudioFormat(&audio);
    OpenWaiter waiter;
    if (feed->open(QFile::encodeName(path).constData(), &waiter) != 0)
        return nullptr;
    // Waits at most 30 s; if the feed never finishes, or finishes reporting failure, the result is
    // nullptr.
    const bool ended = QTest::qWaitFor([&] { return waiter.done.load(); }, 30000);
    feed->stop(); // joins the open thread before the waiter goes
    return ended && waiter.ok ? feed : nullptr;
}

void dropOn(QWidget *target, const QPoint &pos, std::unique_ptr<IKsDropData> payload, QWidget *source)
{
    auto mime = std::make_unique<KsDropMimeData>();
    // The raw pointer is kept because ownership of mime moves into execEditorDrag, while the timer
    // lambda still needs the object during the drag.
    const QMimeData *raw = mime.get();
    mime->setDropData(std::move(payload));
    // The drop is delivered while the drag runs: only then is its source known to the event.
    QTimer::singleShot(0, target, [=] { deliverDrop(target, pos, raw); });
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    execEditorDrag(source, std::move(mime), pixmap, QPoint(4, 4));
    // Runs pending deferred deletions so objects the drag scheduled for deletion are gone before
    // the caller checks anything.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void dropForeign(QWidget *target, const QPoint &pos, QWidget *source)
{
    auto *mime = new QMimeData;
    // The "DropData" bytes are the decimal text of this mime object's own address.
    mime->setData(QStringLiteral("DropData"), QByteArray::number(quintptr(mime)));
    auto *drag = new QDrag(source);
    drag->setMimeData(mime);
    QTimer::singleShot(0, target, [=] { deliverDrop(target, pos, mime); });
    drag->exec(Qt::CopyAction | Qt::MoveAction);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace TrackFixtures
