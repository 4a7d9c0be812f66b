/*
 * Shared helpers for the file dialog tests: a one-time setup of resources, translator and
 * application font, screenshots written to the artefacts folder, synthetic listings, test pictures
 * made by an external ffmpeg process, hand-built mouse events and flushing of deferred deletions.
 * setUpFileDialogTest is meant to run before any dialog widget is built, so that translated texts
 * and registered resources are in place; it guards itself, so each test may call it.
 */
#include "FileDialogTestSupport.h"

#include "FileDialogResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QProcess>
#include <QStyle>
#include <QTest>
#include <QTranslator>
#include <QWidget>

void setUpFileDialogTest()
{
    // A function-local static flag makes the setup run once per test program, so resources are
    // registered and the translator installed only one time.
    static bool done = false;
    if (done)
        return;
    done = true;
    initFileDialogResources();
    // The translator is static because QCoreApplication keeps only a pointer to it; if the file
    // fails to load, nothing is installed and texts stay untranslated.
    static QTranslator translator;
    if (translator.load(QStringLiteral(":/KsClound_zh_CN.qm")))
        QCoreApplication::installTranslator(&translator);
    // Set here, before any widget exists, so every widget built later starts from the same font.
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));
}

void keepScreenshot(QWidget *widget, const QString &name, double scale)
{
    // TAVO_FILEDIALOG_ARTEFACTS must expand to a string literal at build time; mkpath creates
    // missing parents and does nothing if the folder exists.
    const QString dir = QStringLiteral(TAVO_FILEDIALOG_ARTEFACTS);
    QDir().mkpath(dir);
    // Widgets that layouts show later, and the thumbnail grid's fitting, come first.
    QTest::qWait(150);
    // Name and scale are joined, e.g. "list_view" at scale 2.0 gives "list_view_2.png", because
    // QString::arg(double) drops trailing zeros; an existing picture is overwritten and the save
    // result is ignored.
    widget->grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, name).arg(scale));
}

QList<FileItem> makeListing(int count, const QList<int> &folders)
{
    QList<FileItem> items;
    // Both icons come once from the current style and are shared by all entries.
    const QIcon fileIcon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon folderIcon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    for (int i = 0; i < count; ++i) {
        FileItem item;
        // Indexes in folders outside 0..count-1 have no effect.
        item.isFile = !folders.contains(i);
        item.name = item.isFile ? QStringLiteral("file%1.mp4").arg(i) : QStringLiteral("folder%1").arg(i);
        item.displayName = item.name;
        item.icon = item.isFile ? fileIcon : folderIcon;
        item.passId = QStringLiteral("ID_OPEN_CLOUD");
        // Files sit in "lessons", while a folder's path is its own location, e.g. entry 2 as a
        // folder gets "lessons/folder2".
        item.path = item.isFile ? QStringLiteral("lessons") : QStringLiteral("lessons/") + item.name;
        // Folders get a size too; entry 3 gives "3072".
        item.size = QString::number(1024 * i);
        item.modified = QStringLiteral("2026/12/01 10:00:00");
        item.netId = QStringLiteral("net%1").arg(i);
        items.append(item);
    }
    return items;
}

bool makePicture(const QString &path, const QSize &size)
{
    QProcess ffmpeg;
    // ffmpeg must be on PATH; -y overwrites an existing file and the output format follows the
    // path's suffix.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc2=size=%1x%2").arg(size.width()).arg(size.height()),
                  QStringLiteral("-frames:v"), QStringLiteral("1"), path});
    // Success needs all three: finished within 60 seconds, no crash, exit code 0; if ffmpeg cannot
    // start, waitForFinished returns false.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons held)
{
    // With no held buttons given, every event but a release holds the button itself, and a release
    // holds none, as a real mouse reports after letting go.
    if (held == Qt::NoButton && type != QEvent::MouseButtonRelease)
        held = button;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void runDeferredDeletes()
{
    // nullptr delivers queued DeferredDelete events for all objects, so widgets released with
    // deleteLater are destroyed now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
