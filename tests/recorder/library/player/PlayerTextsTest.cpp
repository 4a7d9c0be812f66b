// The media list and the player as the program shows them, with its merged translations: no
// window shows a raw text key, and Escape in the player always leaves a window on screen.
#include "FileListFixture.h"
#include "KsAVPlayWidget.h"
#include "KsSlider.h"
#include "MediaPlayer.h"
#include "VideoOutputWidget.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 15000;

// Every text of the window and its children that still is a key, with where it shows.
QStringList rawKeys(QWidget *window)
{
    static const QRegularExpression key(QStringLiteral("\\bID_[A-Z0-9_]+"));
    QStringList found;
    auto check = [&](const QObject *owner, const char *what, const QString &text) {
        if (key.match(text).hasMatch())
            found << owner->objectName() + QLatin1Char('.') + QLatin1String(what) + QStringLiteral(": ") + text;
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        check(w, "windowTitle", w->windowTitle());
        check(w, "toolTip", w->toolTip());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            check(w, "text", button->text());
        if (auto *label = qobject_cast<QLabel *>(w))
            check(w, "text", label->text());
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            check(w, "text", edit->text());
            check(w, "placeholderText", edit->placeholderText());
        }
        for (const QAction *action : w->actions()) {
            check(action, "action", action->text());
            check(action, "actionTip", action->toolTip());
        }
    }
    return found;
}

void keepScreenshot(QWidget *window, const QString &name)
{
    const QString file = QDir::current().filePath(name);
    EXPECT_TRUE(window->grab().toImage().save(file)) << file.toStdString();
}

class PlayerTexts : public FileListFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(translator.load(QStringLiteral(":/TavoZeb_zh_CN.qm")));
        QCoreApplication::installTranslator(&translator);
        KsFileListWidget::setPlayerFactory(&KsAVPlayWidget::createForFileList);
        ASSERT_NO_FATAL_FAILURE(makeLibrary(3, 2));
        // The newest row plays a real clip.
        QFile::remove(videoPath(2));
        ASSERT_TRUE(QFile::copy(sampleVideo(), videoPath(2)));
    }
    void TearDown() override
    {
        FileListFixture::TearDown();
        QCoreApplication::removeTranslator(&translator);
    }
    KsAVPlayWidget *playerWindow() const { return static_cast<KsAVPlayWidget *>(list->player()->playerWindow()); }
    bool waitPlaying() const
    {
        return QTest::qWaitFor(
            [this] { return playerWindow()->mediaPlayer()->state() == MediaPlayer::PlayingState; }, kWaitMs);
    }

    QTranslator translator;
};

TEST_F(PlayerTexts, MediaListAndPlayerShowNoRawKey)
{
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    keepScreenshot(list.get(), QStringLiteral("screenshot_media_list_texts.png"));
    EXPECT_EQ(rawKeys(list.get()), QStringList());
    list->on_m_pbPicture_clicked();
    EXPECT_EQ(rawKeys(list.get()), QStringList());
    list->on_m_pbVideo_clicked();

    list->videoList()->setCurrentRow(0);
    QTest::mouseClick(list->playButton(), Qt::LeftButton);
    ASSERT_TRUE(waitPlaying());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(playerWindow()));
    QTest::qWait(300);
    keepScreenshot(playerWindow(), QStringLiteral("screenshot_player_texts.png"));
    EXPECT_EQ(rawKeys(playerWindow()), QStringList());
}

// Escape in the player pauses it and brings back the window it came from: the list when it
// was opened from there, else (after a recording) the list tells the main window to return.
TEST_F(PlayerTexts, EscapeInThePlayerLeavesAWindowOnScreen)
{
    QSignalSpy listHidden(list.get(), &KsFileListWidget::hasHidden);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    list->videoList()->setCurrentRow(0);
    QTest::mouseClick(list->playButton(), Qt::LeftButton);
    ASSERT_TRUE(waitPlaying());
    EXPECT_FALSE(list->isVisible());
    QTest::keyClick(playerWindow(), Qt::Key_Escape);
    EXPECT_FALSE(playerWindow()->isVisible());
    EXPECT_EQ(playerWindow()->mediaPlayer()->state(), MediaPlayer::PausedState);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(listHidden.count(), 0);

    list->hide();
    listHidden.clear();
    // As the recorder opens it after a recording (on the newest file of the session: none here).
    list->playFile();
    ASSERT_TRUE(playerWindow()->isVisible());
    QTest::keyClick(playerWindow(), Qt::Key_Escape);
    EXPECT_FALSE(playerWindow()->isVisible());
    EXPECT_EQ(listHidden.count(), 1);
    EXPECT_FALSE(fakeCloundInstance().actionNames().contains(QStringLiteral("id_videoplay_exit")));
}

} // namespace
