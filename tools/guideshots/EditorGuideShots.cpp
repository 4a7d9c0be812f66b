// Makes the editor's five first-run guide pictures from its own main window: the window is
// built offscreen with two sample recordings on its timeline, grabbed at each step, and the
// control the step is about is ringed and numbered beside the step's words.
//   tavo_editor_guideshots <out dir> <out .qrc>
#include "GuideMarks.h"
#include "GuidePictureSet.h"
#include "QuietOffscreen.h"

#include "IKsActionFactory.h"
#include "KsActionGuard.h"
#include "KsEditorResources.h"
#include "KsTabWidget.h"
#include "KsVideoItemWidget.h"
#include "KsZebComboTrackWidget.h"
#include "KsZebEditAreaWidget.h"
#include "KsZebEditMainWindow.h"
#include "KsZebEditPanelWidget.h"
#include "KsZebEffectWidget.h"
#include "KsZebTrackSliceWidget.h"
#include "KsZebTrackWidget.h"
#include "Slider.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// The pictures are 2208 × 1200: the window at 1472 × 800 drawn at one and a half times.
const char *const kScreenScale = "1.5";
const QSize kWindow(1472, 800);

struct Step
{
    QString file;
    QString title;
    QStringList lines;
};

bool ffmpeg(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Two short recordings with sound, as the recorder would hand them over; small and quickly
// encoded, as only a thumbnail and the preview show them.
bool makeSamples(const QString &a, const QString &b)
{
    return ffmpeg({ "-f", "lavfi", "-i", "testsrc2=size=480x270:rate=10:duration=4", "-f", "lavfi", "-i",
               "sine=frequency=440:sample_rate=44100:duration=4", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
               "yuv420p", "-c:a", "aac", "-shortest", a })
        && ffmpeg({ "-f", "lavfi", "-i", "smptebars=size=480x270:rate=10:duration=3", "-f", "lavfi", "-i",
            "sine=frequency=660:sample_rate=44100:duration=3", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
            "yuv420p", "-c:a", "aac", "-shortest", b });
}

// The part of the widget that the window shows.
QRect rectIn(QWidget &window, const QWidget *w)
{
    return w ? QRect(w->mapTo(&window, QPoint(0, 0)), w->size()).intersected(window.rect().adjusted(8, 0, -8, 0))
             : QRect();
}

// The grab with the rest of the window dimmed, the control ringed and numbered, and the words
// on a card beside it.
QImage marked(const QImage &shot, const QRect &control, int number, const Step &step)
{
    const double k = shot.width() / double(kWindow.width());
    QImage out = shot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(1.0);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(control.x() * k, control.y() * k, control.width() * k, control.height() * k);
    QPainterPath dim;
    dim.addRect(QRectF(out.rect()));
    QPainterPath hole;
    hole.addRoundedRect(ring.adjusted(-12, -12, 12, 12), 16, 16);
    painter.fillPath(dim.subtracted(hole), QColor(0, 0, 0, 110));
    GuideMarks::ring(painter, ring, 7);
    GuideMarks::badge(painter, ring.topLeft() + QPointF(-6, -6), 34, number);

    // The card sits right of the ring when it fits, else left of it, level with it.
    const QSizeF card(760, 230);
    const double gap = 48;
    double x = ring.right() + gap;
    if (x + card.width() > out.width() - 24)
        x = ring.left() - gap - card.width();
    x = qBound(24.0, x, out.width() - 24 - card.width());
    double y = qBound(24.0, ring.center().y() - card.height() / 2, out.height() - 24 - card.height());
    // A ring as wide as the window: the card goes above or below it.
    if (QRectF(QPointF(x, y), card).intersects(ring.adjusted(-gap, -gap, gap, gap)))
        y = ring.top() - gap - card.height() >= 24 ? ring.top() - gap - card.height() : ring.bottom() + gap;
    GuideMarks::words(painter, QRectF(QPointF(x, y), card), 44, step.title, step.lines, true);
    return out;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

int fail(const char *what)
{
    std::fprintf(stderr, "editor guide: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    useQuietOffscreenPlatform();
    qputenv("QT_SCALE_FACTOR", kScreenScale);
    // The windows talk a lot on the debug channel; a build log wants only what went wrong.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <out dir> <out .qrc>\n", argv[0]);
        return 2;
    }
    // Private data and settings folders: nothing of the user's is read or written.
    QTemporaryDir data;
    app.setProperty("data_path", data.path());
    qputenv("TAVO_PROGRAMDATA", data.path().toUtf8());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    app.setProperty("ID_EDIT_GUIDE_VISIBLE", false);
    initEditorResources();
    const QString a = data.filePath(QStringLiteral("第一段.mp4"));
    const QString b = data.filePath(QStringLiteral("第二段.mp4"));
    if (!makeSamples(a, b))
        return fail("ffmpeg could not make the sample recordings");

    // The repeat guards see the tool's clicks a second apart, as a person's.
    static int64_t nowMs = 0;
    KsActionGuard::setClock([] { return nowMs; });

    KsZebEditMainWindow window;
    window.resize(kWindow);
    window.show();
    IKsActionFactory *factory = IKsActionFactory::getInstance();
    QAction *add = factory->getActionSourceAdd({ a, b }, false);
    if (!add)
        return fail("no action to add sources");
    add->activate(QAction::Trigger);
    KsTabWidget *materials = window.materials();
    auto tiles = [materials] { return materials->findChildren<KsVideoItemWidget *>(); };
    auto opened = [factory] {
        int n = 0;
        for (const auto &info : factory->getSourceInfos())
            n += info.opened && info.source ? 1 : 0;
        return n;
    };
    if (!waitFor([&] { return tiles().size() == 2 && opened() == 2; }, 60000))
        return fail("the sample recordings did not open");
    for (const QString &path : { a, b })
        for (KsVideoItemWidget *tile : tiles())
            if (tile->filePath() == path) {
                nowMs += 1000;
                QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
                QTest::qWait(100);
            }
    KsZebTrackWidget *track = window.editArea()->comboTrack()->track();
    if (!waitFor([&] { return track->slices().size() == 2; }, 30000))
        return fail("the samples did not reach the timeline");
    // Zoomed in until the clips are wide enough to be seen as clips.
    KsZebEditPanelWidget *panel = window.editArea()->panel();
    QPushButton *zoomIn = panel->zoomSlider()->button(QStringLiteral("slice_zoomin"));
    for (int i = 0; zoomIn && i < 40 && track->slices().first()->width() < kWindow.width() / 4; ++i) {
        nowMs += 1000;
        zoomIn->click();
        QApplication::processEvents();
    }
    // Thumbnails and the preview's frame come in the background.
    QTest::qWait(1500);

    QRect tileRect;
    for (KsVideoItemWidget *tile : tiles())
        tileRect = tileRect.united(rectIn(window, tile));
    QRect tools;
    for (int id = 0; id < 4; ++id)
        tools = tools.united(rectIn(window, panel->button(id)));
    const QVector<QPair<QRect, Step>> steps {
        { tileRect,
            { QStringLiteral("main_widget/ID_EDIT_STEP_ONE.png"), QStringLiteral("第一步：添加素材"),
                { QStringLiteral("录好的视频出现在素材区，"), QStringLiteral("双击或拖到下方的时间线上") } } },
        { rectIn(window, track),
            { QStringLiteral("main_widget/ID_EDIT_STEP_TWO.png"), QStringLiteral("第二步：排列片段"),
                { QStringLiteral("片段依次排在时间线上；"), QStringLiteral("点击时间尺移动播放头，在预览区查看") } } },
        { tools,
            { QStringLiteral("main_widget/ID_EDIT_STEP_THREE.png"), QStringLiteral("第三步：剪辑"),
                { QStringLiteral("在播放头处“分割”片段，选中后“删除”；"),
                    QStringLiteral("做错了可以“撤销”“重做”") } } },
        { rectIn(window, track->slices().first()->marker()),
            { QStringLiteral("main_widget/ID_EDIT_STEP_FOUR.png"), QStringLiteral("第四步：添加转场"),
                { QStringLiteral("点击两个片段之间的按钮，"), QStringLiteral("选择转场效果") } } },
        { rectIn(window, panel->button(4)),
            { QStringLiteral("main_widget/ID_EDIT_STEP_FIVE.png"), QStringLiteral("第五步：导出视频"),
                { QStringLiteral("剪辑完成后点击“导出视频”，"), QStringLiteral("保存为视频文件") } } },
    };
    const QImage shot = window.grab().toImage();
    GuidePictureSet set(QString::fromLocal8Bit(argv[1]), QStringLiteral("/img/images"));
    for (int i = 0; i < steps.size(); ++i) {
        if (steps[i].first.isEmpty())
            return fail(qPrintable(QStringLiteral("no control for %1").arg(steps[i].second.file)));
        if (!set.save(marked(shot, steps[i].first, i + 1, steps[i].second), steps[i].second.file))
            return fail(qPrintable(set.error()));
    }
    if (!set.writeQrc(QString::fromLocal8Bit(argv[2])))
        return fail(qPrintable(set.error()));
    return 0;
}
