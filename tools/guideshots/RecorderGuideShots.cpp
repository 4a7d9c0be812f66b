// Makes the recorder's first-use guide pages from its own main window: the window is built
// offscreen at scale 2, grabbed, and each page shows the part of it that its step is about,
// ringed and numbered, beside the step's words.
//   tavo_recorder_guideshots <out dir> <out .qrc>
#include "GuideMarks.h"
#include "GuidePictureSet.h"
#include "QuietOffscreen.h"
#include "SampleCommander.h"

#include "KsZebMainWidget.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <cstdio>

namespace {

// Pages are 556 × 162 at scale 1; drawn at twice that.
const double kScale = 2.0;
const QSize kPage(1112, 324);

struct Page
{
    QString file;
    QStringList controls;
    QString title;
    QStringList lines;
    // Right edge of the words: the page's own buttons sit beyond it.
    int wordsRight;
};

QRect controlRect(QWidget &window, const QString &name)
{
    auto *button = window.findChild<QPushButton *>(name);
    if (!button)
        return QRect();
    // The tool button with its caption under it.
    QWidget *tool = button->parentWidget();
    return QRect(tool->mapTo(&window, QPoint(0, 0)), tool->size());
}

QImage page(const QImage &shot, const QRect &controls, int number, const Page &p)
{
    QImage out(kPage, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(out.rect()), 22, 22);
    painter.fillPath(panel, QColor(0x10, 0x18, 0x20, 250));

    // The window's part round the controls, scaled to the page's height.
    const QRect crop = controls.adjusted(-12, -18, 12, 18).intersected(shot.rect());
    const QRectF target(24, 24, crop.width() * double(kPage.height() - 48) / crop.height(), kPage.height() - 48);
    QPainterPath clip;
    clip.addRoundedRect(target, 14, 14);
    painter.save();
    painter.setClipPath(clip);
    painter.drawImage(target, shot, crop);
    painter.restore();
    const double k = target.height() / crop.height();
    const QRectF ring(target.left() + (controls.left() - crop.left()) * k,
        target.top() + (controls.top() - crop.top()) * k, controls.width() * k, controls.height() * k);
    GuideMarks::ring(painter, ring.adjusted(4, 4, -4, -4), 5);
    GuideMarks::badge(painter, target.topLeft() + QPointF(8, 8), 24, number);

    GuideMarks::words(painter, QRectF(target.right() + 16, 40, p.wordsRight - target.right() - 16, kPage.height() - 80),
        30, p.title, p.lines, false);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    useQuietOffscreenPlatform();
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <out dir> <out .qrc>\n", argv[0]);
        return 2;
    }
    // A private settings folder: the window reads and writes its own keys there.
    QTemporaryDir data;
    qputenv("TAVO_PROGRAMDATA", data.path().toUtf8());
    app.setProperty("ID_RECT_GUIDE_VISIBLE", false);
    app.setProperty("ID_USER_LOGIN", false);
    QTranslator translator;
    if (translator.load(QStringLiteral(":/TavoZeb_zh_CN.qm")))
        QApplication::installTranslator(&translator);

    SampleCommander commander;
    KsZebMainWidget window(&commander, kScale);
    window.show();
    QApplication::processEvents();

    const QVector<Page> pages {
        { QStringLiteral("main_widget/ID_ZEB_REC_ONE.png"), { "full_screen", "area" },
            QStringLiteral("第一步：选择录制范围"),
            { QStringLiteral("点击“全屏”录制整个屏幕，"), QStringLiteral("或点击“区域”框选要录制的部分") }, 860 },
        { QStringLiteral("main_widget/ID_ZEB_REC_TWO.png"), { "record_btn" }, QStringLiteral("第二步：开始录制"),
            { QStringLiteral("点击红色按钮开始录制，"), QStringLiteral("按 Ctrl+F9 结束录制") }, 590 },
    };
    GuidePictureSet set(QString::fromLocal8Bit(argv[1]), QStringLiteral("/img/images"));
    for (int i = 0; i < pages.size(); ++i) {
        // The second step comes after the first: a range is chosen, so the record button is red.
        if (i == 1)
            window.findChild<QPushButton *>(QStringLiteral("full_screen"))->click();
        QApplication::processEvents();
        const QImage shot = window.grab().toImage();
        QRect controls;
        for (const QString &name : pages[i].controls) {
            const QRect r = controlRect(window, name);
            if (r.isNull()) {
                std::fprintf(stderr, "no button %s in the main window\n", qPrintable(name));
                return 1;
            }
            controls = controls.united(r);
        }
        if (!set.save(page(shot, controls, i + 1, pages[i]), pages[i].file)) {
            std::fprintf(stderr, "%s\n", qPrintable(set.error()));
            return 1;
        }
    }
    if (!set.writeQrc(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "%s\n", qPrintable(set.error()));
        return 1;
    }
    return 0;
}
