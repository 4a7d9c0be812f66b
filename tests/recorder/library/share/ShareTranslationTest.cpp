/*
 * Checks the Chinese texts that the player and the share dialog show once the program's merged
 * translation file is installed, and saves a screenshot of each window. The second test runs each
 * upload failure through a fresh dialog and checks that the translated reason fits its label when
 * word-wrapped. Both tests install the translator before the widgets are built and remove it at
 * the end, because an installed translator applies to the whole process.
 */
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsAVPlayWidget.h"
#include "KsZebUploadWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The texts the user reads, from the program's merged translation file.
TEST(PlayerAndShareTranslation, WindowsShowTheChineseTexts)
{
    QTranslator translator;
    // Loaded from the Qt resource system; the test stops here if the file is missing, since every
    // comparison below would then fail.
    ASSERT_TRUE(translator.load(QStringLiteral(":/TavoZeb_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    {
        // Built after installTranslator so the texts are translated on creation, and kept in a
        // block so both widgets are gone before the translator is removed.
        KsAVPlayWidget player;
        EXPECT_EQ(player.findChild<QLabel *>("m_lbTitle")->text(), QString::fromUtf8("预览"));
        EXPECT_EQ(player.findChild<QPushButton *>("m_pbBack")->toolTip(), QString::fromUtf8("快退"));
        EXPECT_EQ(player.maxButton()->toolTip(), QString::fromUtf8("最大化"));
        EXPECT_EQ(player.playPauseButton()->toolTip(), QString::fromUtf8("播放"));
        player.show();
        QTest::qWait(50);
        EXPECT_TRUE(player.grab().toImage().save(QDir::current().filePath("screenshot_recorder_player_zh.png")));

        KsZebUploadWidget dialog(nullptr, 1.0);
        dialog.resetAndShow();
        EXPECT_EQ(dialog.startButton()->text(), QString::fromUtf8("开始上传"));
        EXPECT_EQ(dialog.copyButton()->text(), QString::fromUtf8("复制链接"));
        QTest::qWait(50);
        EXPECT_TRUE(dialog.grab().toImage().save(QDir::current().filePath("screenshot_recorder_share_name.png")));

        // Through a finished upload to the share page.
        dialog.nameEdit()->setText(QString::fromUtf8("勾股定理"));
        QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
        FakeClound &panel = fakeCloundInstance();
        // An answer with only upload_path is enough for the dialog to move on to uploading.
        emit panel.sigBucketResult(
            QJsonObject { { "success", true }, { "data", QJsonObject { { "upload_path", "F" } } } });
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.stage() == KsZebUploadWidget::Stage::Uploading; }, 5000));
        emit panel.sgnlUploadStart(QStringLiteral("5"), true, IKsClound::FileInfo());
        emit panel.sgnlUploadFinished(QStringLiteral("5"), true);
        // Called directly after the finish, just as the record answer would.
        dialog.showShareLink(QStringLiteral("http://127.0.0.1:8080/weike/preview?id=5"));
        EXPECT_EQ(dialog.lessonLabel()->text(), QString::fromUtf8("勾股定理"));
        QTest::qWait(50);
        EXPECT_TRUE(dialog.grab().toImage().save(QDir::current().filePath("screenshot_recorder_share_zh.png")));
    }
    QCoreApplication::removeTranslator(&translator);
}

// Each reason an upload did not go is shown whole: every line of its text fits the label.
TEST(PlayerAndShareTranslation, UploadErrorReasonsAreShownWhole)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/TavoZeb_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    FakeClound &panel = fakeCloundInstance();
    // Each dialog in the loop below connects to this one fake, so it starts from a reset state.
    panel.reset();
    struct Reason
    {
        const char *key;
        std::function<void()> fail;
    };
    // Each entry pairs a translation key with the signals that produce it for upload 5.
    const Reason reasons[] = {
        { "ID_NET_UPLOAD_ERROR", [&] { emit panel.sgnlError(QStringLiteral("5"), 3); } },
        { "ID_UPLOAD_ERROR_CLOUD", [&] { emit panel.sgnlUploadFinished(QStringLiteral("5"), false); } },
        { "ID_UPLOAD_ERROR_OFFLINE",
            [&] {
                panel.online = false;
                emit panel.sgnlError(QStringLiteral("5"), 3);
            } },
    };
    for (const Reason &r : reasons) {
        // Set back at each round because the offline case leaves it false.
        panel.online = true;
        KsZebUploadWidget dialog(nullptr, 1.0);
        dialog.resetAndShow();
        QTest::mouseClick(dialog.startButton(), Qt::LeftButton);
        emit panel.sigBucketResult(
            QJsonObject { { "success", true }, { "data", QJsonObject { { "upload_path", "F" } } } });
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.stage() == KsZebUploadWidget::Stage::Uploading; }, 5000));
        emit panel.sgnlUploadStart(QStringLiteral("5"), true, IKsClound::FileInfo());
        r.fail();
        QLabel *error = dialog.errorLabel();
        const QString text = QCoreApplication::translate("QObject", r.key);
        // The key must have a translation in the file, so the next check cannot pass by comparing
        // the bare key with itself.
        ASSERT_NE(text, QLatin1String(r.key));
        EXPECT_EQ(error->text(), text) << r.key;
        QTest::qWait(50);
        // Word-wrapped lines of the text at the label's width, each one line of the font high.
        const QFontMetrics metrics(error->font());
        // The 10000-pixel height only leaves room, so boundingRect measures every wrapped line at
        // the label's width.
        const QRect needed = metrics.boundingRect(QRect(0, 0, error->width(), 10000), Qt::TextWordWrap, text);
        // A label lower than the wrapped text would cut off its last lines.
        EXPECT_GE(error->height(), needed.height()) << r.key << " needs " << needed.height() << " px";
        EXPECT_GE(error->width(), needed.width()) << r.key;
        EXPECT_TRUE(dialog.grab().toImage().save(
            QDir::current().filePath(QStringLiteral("screenshot_recorder_share_%1.png").arg(QLatin1String(r.key)))));
    }
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
