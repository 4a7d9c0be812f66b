/*
 * Helpers shared by the materials tests. They make clips by running the ffmpeg program, fire a
 * widget's pending single-shot timer, drive a fake clock for the import guard, install
 * translations once, save screenshots and send pointer moves with the button held. The guard clock
 * and the translator are set up on first use by function statics and then kept for the whole
 * process.
 */
#include "MaterialsTestSupport.h"

#include "KsActionGuard.h"
#include "KsZebEditTranslations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <gtest/gtest.h>

namespace MaterialsTest {

namespace {
// Fake time in ms for the action guard. It only moves forward, by 1000 on each advanceGuardClock
// call.
int64_t g_nowMs = 1000000;
// Signal spies of the panel carry media sources.
const int g_sourceType = KsMaterialData::metaTypeId();
}

bool ffmpeg(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    // Returns false if the process fails to start, runs longer than 120 s, or exits with a
    // non-zero code.
    return process.waitForFinished(120000) && process.exitCode() == 0;
}

bool makeClip(const QString &path, int seconds)
{
    const QString d = QString::number(seconds);
    // Video is a 320x180 test pattern at 25 fps and audio is a 440 Hz sine, both cut to the given
    // length and encoded with libx264 and AAC.
    return ffmpeg({ "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=" + d, "-f", "lavfi", "-i",
        "sine=frequency=440:duration=" + d, "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
        "aac", path });
}

void fireTimer(QObject *owner, const char *timerName)
{
    auto *timer = owner->findChild<QTimer *>(QString::fromLatin1(timerName));
    ASSERT_NE(timer, nullptr) << timerName;
    ASSERT_TRUE(timer->isActive()) << timerName << " is not waiting";
    // Restarting with 0 ms makes the timer fire on the next event loop pass. The wait of up to 5 s
    // ends once the timer is no longer active, which happens only for a single-shot timer.
    timer->start(0);
    EXPECT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }, 5000));
}

void advanceGuardClock()
{
    // The static's initializer installs the clock on the first call only. Every call then moves
    // the time on by 1 s.
    static const bool installed = [] {
        KsActionGuard::setClock([] { return g_nowMs; });
        return true;
    }();
    Q_UNUSED(installed);
    g_nowMs += 1000;
}

void installTranslations()
{
    // Loaded once. qApp owns the translator, and it stays installed for all later tests.
    static QTranslator *texts = [] {
        initEditorTranslations();
        auto *translator = new QTranslator(qApp);
        EXPECT_TRUE(translator->load(QStringLiteral(":/TavoZebEdit_zh_CN.qm")));
        QCoreApplication::installTranslator(translator);
        return translator;
    }();
    Q_UNUSED(texts);
}

int saveShot(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage();
    const QString file = QDir::current().filePath(QStringLiteral("screenshot_%1.png").arg(name));
    EXPECT_TRUE(image.save(file)) << file.toStdString();
    // Counts distinct pixel values, so a test can tell a painted picture from a nearly blank one.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

void moveWithButton(QWidget *widget, const QPoint &pos)
{
    // The event's button is NoButton while the held buttons are LeftButton: a move during a press,
    // not a new press.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

QColor pixelAt(QWidget &widget, const QPoint &point)
{
    return QColor(widget.grab().toImage().pixel(point));
}

} // namespace MaterialsTest
