/*
 * Loads the compiled zh_CN translation from the resources and checks that shared keys translate
 * and that unknown keys show as themselves. It also checks that dialogs built while the translator
 * is installed show translated captions, and that without a translator they show the raw keys. A
 * separate test reads the merged file directly through QTranslator.
 */
#include "KsProgressDlg.h"
#include "KsTipOnlyDialog.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

class RecorderTranslation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed in SetUp and removed in TearDown, so tests outside this fixture run with no
        // translator.
        ASSERT_TRUE(translator.load(":/TavoZeb_zh_CN.qm"));
        QCoreApplication::installTranslator(&translator);
    }
    void TearDown() override { QCoreApplication::removeTranslator(&translator); }

    QTranslator translator;
};

TEST_F(RecorderTranslation, SharedKeysTranslateAndUnknownOnesShowTheKey)
{
    struct Case
    {
        const char *context;
        const char *key;
        const char *shown;
    };
    for (const Case &c : { Case { "QObject", "ID_OK", "确定" }, Case { "QObject", "ID_CANCEL", "取消" },
             Case { "QObject", "ID_YES", "是" }, Case { "QObject", "ID_NO", "否" },
             Case { "QObject", "ID_NO_SUCH_TEXT", "ID_NO_SUCH_TEXT" },
             Case { "KsSystemTrayIcon", "ID_TAVO_ZEB", "ID_TAVO_ZEB" } })
        EXPECT_EQ(QCoreApplication::translate(c.context, c.key).toStdString(), c.shown) << c.key;
}

TEST_F(RecorderTranslation, DialogsShowTheTranslatedButtons)
{
    KsTipOnlyDialog tip;
    EXPECT_EQ(tip.findChild<QPushButton *>("pbOK")->text(), QString::fromUtf8("确定"));
    KsProgressDlg progress;
    EXPECT_EQ(progress.findChild<QPushButton *>("m_pbCancel")->text(), QString::fromUtf8("取消"));
}

TEST(WithoutTranslation, KeysAreShown)
{
    KsTipOnlyDialog tip;
    // Without a translator installed, the button shows its raw key.
    EXPECT_EQ(tip.findChild<QPushButton *>("pbOK")->text(), "ID_OK");
}

} // namespace

namespace {

TEST(MergedTranslation, OneFileCarriesTheKeysOfEveryTsFile)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/merged/TavoZeb_zh_CN.qm"));
    EXPECT_EQ(translator.translate("QObject", "ID_OK"), QString::fromUtf8("确定"));
    EXPECT_EQ(translator.translate("QObject", "ID_MERGE_CHECK"), QString::fromUtf8("合并"));
    // QTranslator::translate returns an empty string for a missing entry, unlike
    // QCoreApplication::translate.
    EXPECT_TRUE(translator.translate("QObject", "ID_NO_SUCH_TEXT").isEmpty());
}

} // namespace
