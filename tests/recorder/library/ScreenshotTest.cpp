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

} // namespace
