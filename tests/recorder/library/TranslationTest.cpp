/*
 * Loads the program's Chinese translation catalogue into the application, then builds the file
 * option bar, a video list on that bar and one list row, and checks that their tooltips and action
 * texts come out translated. It also looks up one key through the translator alone and one through
 * all the application's installed translators.
 */
#include "KsFileOptWidget.h"
#include "KsListItemWidget.h"
#include "KsListWidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

class LibraryTranslation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test before any widget is built when the resource cannot be loaded, since
        // every comparison needs the catalogue installed.
        ASSERT_TRUE(translator.load(QStringLiteral(":/TavoZeb_zh_CN.qm")));
        QCoreApplication::installTranslator(&translator);
    }
    // Removing it keeps the catalogue from reaching later tests, which share the one application
    // object.
    void TearDown() override { QCoreApplication::removeTranslator(&translator); }

    QTranslator translator;
};

TEST_F(LibraryTranslation, BarMenuAndRowShowTheChineseTexts)
{
    KsFileOptWidget bar(24);
    EXPECT_EQ(bar.pbEdit->toolTip(), QString::fromUtf8("剪辑"));
    EXPECT_EQ(bar.pbLocate->toolTip(), QString::fromUtf8("打开文件夹"));
    KsListWidget list(KsListWidget::ListVideo, &bar);
    EXPECT_EQ(list.m_actPreview->text(), QString::fromUtf8("预览"));
    EXPECT_EQ(list.m_actRename->text(), QString::fromUtf8("重命名"));
    KsListItemWidget row(QStringLiteral("1"), QStringLiteral("/r/a.mp4"), 1, 1000);
    EXPECT_EQ(row.cancelButton()->toolTip(), QString::fromUtf8("取消上传"));
    // The shared keys stay in the merged file; the list's own under its class.
    EXPECT_EQ(translator.translate("QObject", "ID_OK"), QString::fromUtf8("确定"));
    EXPECT_EQ(QCoreApplication::translate("KsFileListWidget", "ID_NULL_TIP"), QString::fromUtf8("还没有录制的文件"));
}

} // namespace
