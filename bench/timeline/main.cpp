// Prints medians in ms: one paint of a 1920-pixel ruler at levels 1, 8 and 21
// (ruler_paint_ms), one 200-pixel page-bar step with model translate, ruler repaint and bar
// update (scroll_step_ms), and, as the reference of the same run, the same number of ticks and
// labels drawn with a bare QPainter (bare_paint_ms). Then the clip track: one repaint of a
// 1920-pixel track of cached thumbnails (slice_paint_ms) against drawing the same tiles scaled in
// every paint (scale_per_paint_ms); the time from handing the combined timeline a 1920x1080 clip
// spanning the view at level 8 to its last visible thumbnail (thumbs_visible_ms) against the
// ffmpeg program making the same frames at 160x90 with one seek each (ffmpeg_thumbs_ms), the
// longest wait of a 5 ms timer on the GUI thread meanwhile (probe_max_wait_ms), and the number
// of thumbnails asked for (thumbs_requested) beside the visible tiles.
#include "BenchSupport.h"
#include "IKsCompClip.h"
#include "KsResCollection.h"
#include "KsZebComboTrackWidget.h"
#include "KsZebPageTurningWidget.h"
#include "KsZebTimeLineWidget.h"
#include "KsZebTrackSliceWidget.h"
#include "KsZebTrackWidget.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kRounds = 300;
const int kWidth = 1920;

double medianMs(const std::function<void()> &work)
{
    std::vector<double> samples;
    samples.reserve(kRounds);
    for (int i = 0; i < kRounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        samples.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::nth_element(samples.begin(), samples.begin() + kRounds / 2, samples.end());
    return samples[kRounds / 2];
}

void setUp(KsZebTimeLineData &model, int level)
{
    model.sharedData()->currentLevel = level;
    model.setGeometry(0, kWidth, 0, 768000);
    model.setLength(20 * 768000, false);
}

// The ruler's drawing without the model: the ticks and labels it drew, at their places.
double bareMs(const QMap<QString, double> &labels, int ticks)
{
    QImage image(kWidth, 30, QImage::Format_ARGB32_Premultiplied);
    QFont font(QStringLiteral("MicrosoftYaHei"));
    font.setPixelSize(12);
    return medianMs([&] {
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(QColor(151, 151, 151));
        p.drawLine(0, 25, kWidth, 25);
        const double step = double(kWidth) / ticks;
        for (int i = 0; i < ticks; ++i)
            p.drawLine(QPointF(i * step, 20), QPointF(i * step, 25));
        p.setFont(font);
        p.setPen(QColor(124, 124, 124));
        for (auto it = labels.constBegin(); it != labels.constEnd(); ++it)
            p.drawText(QPointF(int(it.value()), 16), it.key());
    });
}

std::shared_ptr<IKsCompClip> makeClip(int64_t durationUs, const QString &url)
{
    auto clip = IKsCompClip::create();
    ClipTimes times;
    times.duration = durationUs;
    clip->setTimes(&times);
    clip->setFileUrl(url);
    return clip;
}

bool settled(KsZebTrackWidget &track)
{
    for (KsZebTrackSliceWidget *slice : track.slices())
        if (slice->requestedKeys().isEmpty() || slice->cachedKeys().size() < slice->requestedKeys().size())
            return false;
    return true;
}

void benchSlicePaint()
{
    KsZebTimeLineData model;
    model.setGeometry(0, kWidth, 0, 768000);
    model.setLength(768000, false);
    KsZebTrackWidget track(model, 1.0);
    track.resize(kWidth, 130);
    auto clip = makeClip(768000LL * 1000, QStringLiteral("/bench/lesson.mp4"));
    KsZebSliceInfo info;
    info.clip = clip;
    track.setDataList(nullptr, { info });
    KsZebTrackSliceWidget *slice = track.slices().first();
    QMap<int64_t, QImage> images;
    for (int64_t key : slice->requestedKeys()) {
        QImage thumb(160, 90, QImage::Format_RGB32);
        thumb.fill(QColor::fromHsv(int(key / 1000000) % 360, 200, 200));
        images.insert(key, thumb);
    }
    slice->onImageCreated(clip, images);
    QImage target(kWidth, 130, QImage::Format_ARGB32_Premultiplied);
    const double paint = medianMs([&] { track.render(&target); });
    // The same tiles scaled from the thumbnails in every paint.
    const int tileHeight = 128;
    const double scaling = medianMs([&] {
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        int x = 0;
        for (const QImage &thumb : qAsConst(images)) {
            p.drawImage(QRect(x, 1, 230, tileHeight), thumb.scaledToHeight(tileHeight, Qt::SmoothTransformation));
            x += 230;
        }
    });
    std::printf("slice_paint_ms %.3f  scale_per_paint_ms %.3f  tiles %d  (target < 4 ms)\n", paint, scaling,
        int(images.size()));
}

double ffmpegThumbsMs(const QString &file, const QVector<int64_t> &keys, const QString &outDir)
{
    QElapsedTimer timer;
    timer.start();
    for (int64_t key : keys) {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
            { "-hide_banner", "-loglevel", "error", "-y", "-ss", QString::number(key / 1e6, 'f', 3), "-i", file,
                "-frames:v", "1", "-s", "160x90", QDir(outDir).filePath(QStringLiteral("t%1.png").arg(key)) });
        ffmpeg.waitForFinished(60000);
    }
    return timer.nsecsElapsed() / 1e6;
}

void benchVisibleThumbnails()
{
    QTemporaryDir dir;
    const QString file = QDir::temp().filePath(QStringLiteral("tavo_timeline_bench_150s.mp4"));
    if (!BenchSupport::generateRecordingLikeClip(file, 150)) {
        std::printf("thumbs_visible_ms: no clip (ffmpeg failed)\n");
        return;
    }
    KsZebComboTrackWidget combo(1.0);
    combo.timeLineData().sharedData()->currentLevel = 8;
    combo.resize(kWidth + 50, combo.height());
    combo.show(); // lays the track out at its full width
    QCoreApplication::processEvents();
    auto clip = makeClip(150LL * 1000000, file);

    // A 5 ms timer on the GUI thread: how late it runs tells whether anything blocks.
    QElapsedTimer sinceTick;
    double longestWait = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestWait = std::max(longestWait, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    probe.start();
    QElapsedTimer call;
    call.start();
    combo.setTrackData(nullptr, { clip }, {});
    const double setDataMs = call.nsecsElapsed() / 1e6;
    while (!settled(*combo.track()) && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double visibleMs = timer.nsecsElapsed() / 1e6;
    probe.stop();
    KsZebTrackSliceWidget *slice = combo.track()->slices().first();
    const QVector<int64_t> keys = slice->requestedKeys();
    const int visibleTiles = (kWidth + 229) / 230;
    const double reference = ffmpegThumbsMs(file, keys, dir.path());
    std::printf("thumbs_visible_ms %.1f  ffmpeg_thumbs_ms %.1f  ratio %.2f  (target <= 1.0)\n", visibleMs, reference,
        visibleMs / reference);
    std::printf("probe_max_wait_ms %.1f  (target <= 16)  set_track_data_ms %.1f\n", longestWait, setDataMs);
    std::printf("thumbs_requested %d  visible_tiles %d\n", int(keys.size()), visibleTiles);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}); // the model logs

    for (int level : { 1, 8, 21 }) {
        KsZebTimeLineData model;
        setUp(model, level);
        KsZebTimeLineWidget ruler(1.0, QSize(kWidth, 30), 0);
        ruler.setTimeLineData(model);
        QImage image(kWidth, 30, QImage::Format_ARGB32_Premultiplied);
        const double paint = medianMs([&] {
            image.fill(Qt::transparent);
            ruler.render(&image);
        });
        const KsZebZoomLevelInfo row = model.levelInfo(level);
        const double bare = bareMs(ruler.labelPositions(), row.majorTicks * row.minorTicks);
        std::printf("level %2d ruler_paint_ms %.3f  bare_paint_ms %.3f  ratio %.2f  (target < 1 ms)\n", level, paint,
            bare, paint / bare);
    }

    KsZebTimeLineData model;
    setUp(model, 8);
    KsZebTimeLineWidget ruler(1.0, QSize(kWidth, 30), 0);
    ruler.setTimeLineData(model);
    KsZebPageTurningWidget bar(model, 1.0);
    bar.resize(kWidth + 10, 52);
    bar.updateScrollBar();
    QImage image(kWidth, 30, QImage::Format_ARGB32_Premultiplied);
    // What the combined timeline does on a bar step: translate, repaint the ruler, redraw the bar.
    QObject::connect(&bar, &KsZebPageTurningWidget::sigPixelChanged, [&](int pixels, bool) {
        model.translate(model.durationOfPixels(pixels));
        image.fill(Qt::transparent);
        ruler.render(&image);
        bar.updateScrollBar();
    });
    int direction = 1;
    const double step = medianMs([&] {
        // Back and forth, so the bar never rests at an end where the step would do nothing.
        if (bar.barGeometry().right() + 200 >= bar.width() || bar.barGeometry().left() - 200 < 0)
            direction = -direction;
        bar.onMovePixel(direction * 200);
    });
    std::printf("scroll_step_ms %.3f  (target < 2 ms)\n", step);

    benchSlicePaint();
    benchVisibleThumbnails();
    return 0;
}
