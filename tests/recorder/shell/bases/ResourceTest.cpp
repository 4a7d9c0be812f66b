/*
 * Checks that each image named through url(...) in the style sheets of a prompt dialog shell and
 * of a toast with an icon exists as a file, together with one fixed resource path. It also checks
 * that the tray icon gives a non-null 16x16 pixmap.
 */
#include "KsPromptDlgShell.h"
#include "KsPromptToast.h"
#include "KsSystemTrayIcon.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Gathers the root's style sheet and those of all its descendants, then extracts each url(...)
// argument. Arguments containing a double quote do not match the pattern.
QStringList picturesNamedBy(const QWidget &root)
{
    QStringList sheets { root.styleSheet() };
    for (const QWidget *child : root.findChildren<QWidget *>())
        sheets << child->styleSheet();
    QStringList paths;
    const QRegularExpression url("url\\(([^)\"]+)\\)");
    for (const QString &sheet : sheets)
        for (auto it = url.globalMatch(sheet); it.hasNext();)
            paths << it.next().captured(1).trimmed();
    return paths;
}

TEST(RecorderBasePictures, EveryPictureIsAResource)
{
    KsPromptDlgShell shell("title");
    KsPromptToast toast("text", 60, 14, 1.0, true);
    QStringList paths = picturesNamedBy(shell) + picturesNamedBy(toast);
    // At least three paths must be found, so a pattern that stops matching cannot pass by finding
    // none.
    EXPECT_GE(paths.size(), 3);
    paths << ":/img/images/zeb_icon.png";
    for (const QString &path : paths)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    KsSystemTrayIcon tray(1.0);
    EXPECT_FALSE(tray.icon().pixmap(16, 16).isNull());
}

} // namespace
