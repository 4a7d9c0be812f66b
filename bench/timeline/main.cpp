// Prints medians in ms: one paint of a 1920-pixel ruler at levels 1, 8 and 21
// (ruler_paint_ms), one 200-pixel page-bar step with model translate, ruler repaint and bar
// update (scroll_step_ms), and, as the reference of the same run, the same number of ticks and
// labels drawn with a bare QPainter (bare_paint_ms).
#include "KsZebPageTurningWidget.h"
#include "KsZebTimeLineWidget.h"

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
    return 0;
}
