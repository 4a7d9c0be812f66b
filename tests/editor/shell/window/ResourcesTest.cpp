/*
 * Scans the window folder's top-level .cpp sources and the library's TavoZebEdit.cpp as plain
 * text, then checks them against the editor's loaded translations and resources. Every literal
 * tr("ID_...") key must translate, in the context of the file's class, to text holding a CJK
 * ideograph. Every .png, .gif or .qm resource path, whether written literally or built at run time
 * from the listed templates, must exist in the Qt resource system. Both tests call
 * prepareEditorProcess first so that translations and resources are loaded.
 */
#include "WindowTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

QStringList windowSources()
{
    QDir dir(QStringLiteral(TAVO_SOURCE_DIR "/editor/shell/window"));
    QStringList out;
    for (const QString &name : dir.entryList({ QStringLiteral("*.cpp") }, QDir::Files))
        out << dir.filePath(name);
    // Kept outside the directory listing because it lives in the library folder, not the window
    // folder.
    out << QStringLiteral(TAVO_SOURCE_DIR "/editor/shell/library/TavoZebEdit.cpp");
    return out;
}

QString read(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened fails the test with its path, yet the scan goes on with the
    // empty text readAll gives.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The class whose tr() a file calls: the file's own class, except the main window's second file.
QString contextOf(const QString &path)
{
    const QString base = QFileInfo(path).baseName();
    // Example: KsZebEditMainWindowEdit.cpp maps to KsZebEditMainWindow; any other file maps to its
    // own base name.
    return base == QLatin1String("KsZebEditMainWindowEdit") ? QStringLiteral("KsZebEditMainWindow") : base;
}

} // namespace

TEST(WindowResources, EveryShownKeyHasAChineseText)
{
    prepareEditorProcess();
    // Only a literal key passed straight to tr is seen, e.g. tr("ID_X"); keys built at run time
    // are not.
    const QRegularExpression key(QStringLiteral("tr\\(\"(ID_[A-Z0-9_]+)\"\\)"));
    int checked = 0;
    for (const QString &path : windowSources()) {
        const QString text = read(path);
        for (auto it = key.globalMatch(text); it.hasNext();) {
            const QString id = it.next().captured(1);
            // translate returns the key itself when no translation exists, which the next check
            // catches.
            const QString shown = QCoreApplication::translate(contextOf(path).toLatin1().constData(), id.toLatin1().constData());
            EXPECT_NE(shown, id) << contextOf(path).toStdString() << " " << id.toStdString();
            EXPECT_TRUE(shown.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))))
                << id.toStdString();
            ++checked;
        }
    }
    // Guards against the pattern or the file list matching nothing, which would let the loop pass
    // vacuously.
    EXPECT_GT(checked, 30);
}

TEST(WindowResources, EveryResourcePathResolves)
{
    prepareEditorProcess();
    const QRegularExpression url(QStringLiteral("(:/[A-Za-z0-9_/.]+\\.(png|gif|qm))"));
    QSet<QString> paths;
    for (const QString &path : windowSources()) {
        const QString text = read(path);
        for (auto it = url.globalMatch(text); it.hasNext();)
            paths.insert(it.next().captured(1));
    }
    // Names filled into templates at run time.
    for (const char *name : { "ID_EDIT_STEP_ONE", "ID_EDIT_STEP_TWO", "ID_EDIT_STEP_THREE", "ID_EDIT_STEP_FOUR",
             "ID_EDIT_STEP_FIVE", "ID_EDIT_GUIDE_CLOSE" })
        paths.insert(QStringLiteral(":/img/images/main_widget/%1.png").arg(QLatin1String(name)));
    // Four names times three states give twelve paths; the empty state is the plain image.
    for (const char *name : { "min", "close", "window_to_max", "window_to_normal" })
        for (const char *state : { "", "_hover", "_press" })
            paths.insert(QStringLiteral(":/img/images/effect_title/%1%2.png").arg(QLatin1String(name), QLatin1String(state)));
    for (const char *name : { "window_close", "window_close_hover", "window_close_press" })
        paths.insert(QStringLiteral(":/images/file_av_login/%1.png").arg(QLatin1String(name)));
    paths.insert(QStringLiteral(":/img/images/zeb_icon.png"));
    EXPECT_GT(paths.size(), 30);
    for (const QString &path : paths)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}
