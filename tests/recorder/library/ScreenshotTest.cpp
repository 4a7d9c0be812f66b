#include "FileListFixture.h"
#include "LibraryTestSupport.h"

#include <QDir>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

class LibraryScreenshot : public FileListFixture
{
};

// Shown on the X server with its rows, the list keeps its picture beside the test run.
TEST_F(LibraryScreenshot, VideoTabWithRowsIsDrawn)
{
    ScopedScale scale(1.0);
    ASSERT_NO_FATAL_FAILURE(makeLibrary(8, 2));
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    list->videoList()->setCurrentRow(1);
    videoRow(3)->onProgressChanged(0);
    videoRow(3)->onProgressChanged(45);
    QTest::qWait(100);

    const QImage shot = list->grab().toImage();
    const QString file = QDir::current().filePath(QStringLiteral("screenshot_recorder_file_list.png"));
    EXPECT_TRUE(shot.save(file)) << file.toStdString();
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), QSize(576, 465));

    // The title bar's dark grey and the selected row's teal are both on the picture.
    const QImage argb = shot.convertToFormat(QImage::Format_ARGB32);
    auto close = [](QRgb p, int r, int g, int b) {
        return qAbs(qRed(p) - r) < 12 && qAbs(qGreen(p) - g) < 12 && qAbs(qBlue(p) - b) < 12;
    };
    const QRgb title = argb.pixel(300, 14);
    EXPECT_TRUE(close(title, 0x29, 0x29, 0x29)) << std::hex << title;
    bool teal = false;
    for (int y = 0; y < argb.height() && !teal; ++y)
        teal = close(argb.pixel(300, y), 48, 82, 89) || close(argb.pixel(300, y), 52, 87, 94);
    EXPECT_TRUE(teal) << "selected row background";
}

// An empty picture tab: its words stand above the play sign of the list's background, with
// room between them, and never on it.
TEST_F(LibraryScreenshot, EmptyTabTextStandsAboveThePlaySign)
{
    ScopedScale scale(1.0);
    ASSERT_NO_FATAL_FAILURE(makeLibrary(2, 0));
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    QMetaObject::invokeMethod(list.get(), "on_m_pbPicture_clicked");
    QWidget *tip = list->findChild<QWidget *>(QStringLiteral("m_lbNullTip"));
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->isVisible()) << "no pictures: the empty tip is the page";
    QTest::qWait(100);

    const QImage shot = list->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QString file = QDir::current().filePath(QStringLiteral("screenshot_recorder_empty_picture_tab.png"));
    EXPECT_TRUE(shot.save(file)) << file.toStdString();

    // The play sign is a 96 px picture in the middle of the page; the text is light grey.
    const QRect page(tip->mapTo(list.get(), QPoint(0, 0)), tip->size());
    const QRect sign(page.center() - QPoint(48, 48), QSize(96, 96));
    QRect text;
    for (int y = page.top(); y <= page.bottom(); ++y) {
        for (int x = page.left(); x <= page.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (qRed(p) > 150 && qGreen(p) > 150 && qBlue(p) > 150 && !sign.contains(x, y))
                text |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(text.isEmpty()) << "the empty tip's words are drawn";
    EXPECT_FALSE(text.intersects(sign)) << "text " << text.top() << ".." << text.bottom() << " sign from "
                                        << sign.top();
    EXPECT_LT(text.bottom(), sign.top()) << "above the sign";
    EXPECT_GE(sign.top() - text.bottom(), 30) << "with room below the text";
}

} // namespace
