/*
 * Checks that every picture named in the style sheets of the tip dialog, the login widget and a
 * custom combo box exists as a file or resource. A minimum count per widget keeps an empty scan
 * from passing.
 */
#include "KsCustomComboBox.h"
#include "KsLoginWidget.h"
#include "KsTipDialog.h"
#include "WidgetTestSupport.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Every picture that a widget's style sheets (its own and its children's) name.
QStringList picturesNamedBy(const QWidget &root)
{
    QStringList sheets { root.styleSheet() };
    for (const QWidget *child : root.findChildren<QWidget *>())
        sheets << child->styleSheet();
    QStringList paths;
    // A quoted url does not match, because the capture excludes the quote that would follow the
    // bracket.
    const QRegularExpression url("url\\(([^)\"]+)\\)");
    for (const QString &sheet : sheets)
        for (auto it = url.globalMatch(sheet); it.hasNext();)
            paths << it.next().captured(1).trimmed();
    return paths;
}

void expectAllExist(const QStringList &paths, int atLeast)
{
    EXPECT_GE(paths.size(), atLeast);
    for (const QString &path : paths)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

TEST(WidgetPictures, EveryStyleSheetPictureIsAResource)
{
    KsTipDialog tip;
    expectAllExist(picturesNamedBy(tip), 3);

    KsLoginWidget login(1.0);
    expectAllExist(picturesNamedBy(login), 4);
    login.setUserLoginResult(false, "", "");
    expectAllExist(picturesNamedBy(login), 4);

    QWidget parent;
    QMap<int, QVariant> properties;
    properties[15] = qlonglong(quintptr(&parent));
    // Built with only the parent key, the box belongs to parent, so scanning parent's children
    // reaches its sheets.
    createCustomComboBox(properties);
    expectAllExist(picturesNamedBy(parent), 4);
}

} // namespace
