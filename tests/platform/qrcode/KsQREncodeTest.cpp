/*
 * Checks the pictures from KsQREncode::createQRCode and createLoginCode: square, whole modules of
 * the scale, only the two colours, and read back to the same text by the zbarimg program. Input
 * that cannot make a code gives a null picture. The login code is drawn without a quiet zone, so
 * before it is read it is framed in white.
 */
#include "KsQREncode.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What zbarimg reads from the picture (empty when it finds no code).
QString decodeWithZbar(const QImage &image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("code.png");
    if (!image.save(file))
        return QString();
    QProcess zbar;
    // Only the QR decoder is enabled, and --raw prints just the decoded text.
    zbar.start(QStringLiteral("zbarimg"), { "--raw", "-q", "-Sdisable", "-Sqrcode.enable", file });
    if (!zbar.waitForFinished(30000))
        return QString();
    QString text = QString::fromUtf8(zbar.readAllStandardOutput());
    // zbarimg ends its output with a newline, which is not part of the text.
    if (text.endsWith('\n'))
        text.chop(1);
    return text;
}

QSet<QRgb> colours(const QImage &image)
{
    QSet<QRgb> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            found.insert(image.pixel(x, y));
    return found;
}

TEST(KsQREncodeTest, PictureIsSquareInTheTwoColoursAndReadsBackAsTheText)
{
    struct Case
    {
        QString text;
        int scale;
        QColor foreground;
        QColor background;
    };
    // A long link, text outside Latin-1, and 600 characters in custom colours at a small scale.
    const Case cases[] = {
        { QStringLiteral("https://share.example.test/weike/preview?id=8f14e45fceea167a5a36dedd4bea2543"), 5, Qt::black,
            QColor("#ffffff") },
        { QStringLiteral("微课 预览 — lesson"), 3, Qt::black, Qt::white },
        { QString(600, QLatin1Char('x')), 2, QColor(10, 30, 120), QColor(250, 240, 200) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        const QImage code = KsQREncode::createQRCode(c.text, c.scale, c.foreground, c.background);
        ASSERT_FALSE(code.isNull());
        EXPECT_EQ(code.width(), code.height());
        // Whole modules: the side is a multiple of the scale, quiet zone included.
        EXPECT_EQ(code.width() % c.scale, 0);
        EXPECT_EQ(colours(code), QSet<QRgb>({ c.foreground.rgba(), c.background.rgba() }));
        // The corner lies in the quiet zone, so it has the background colour.
        EXPECT_EQ(QColor(code.pixel(0, 0)), c.background);
        EXPECT_EQ(decodeWithZbar(code), c.text);
    }
}

TEST(KsQREncodeTest, ModuleSizeFollowsTheScale)
{
    const QString link = QStringLiteral("https://share.example.test/p/1");
    const QImage one = KsQREncode::createQRCode(link, 1, Qt::black, Qt::white);
    const QImage five = KsQREncode::createQRCode(link, 5, Qt::black, Qt::white);
    ASSERT_FALSE(one.isNull());
    EXPECT_EQ(five.size(), one.size() * 5);
    // Shrinking the scale-5 picture back gives the scale-1 picture exactly, so every module is a
    // solid 5 × 5 block.
    EXPECT_EQ(five.scaled(one.size()).convertToFormat(one.format()), one);
}

TEST(KsQREncodeTest, RefusesWhatCannotBeAPicture)
{
    struct Case
    {
        const char *name;
        QString text;
        int scale;
    };
    // 5000 characters is more than the largest QR version holds.
    const Case cases[] = {
        { "empty text", QString(), 5 },
        { "zero scale", QStringLiteral("a"), 0 },
        { "negative scale", QStringLiteral("a"), -3 },
        { "more than a QR code holds", QString(5000, QLatin1Char('x')), 5 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(KsQREncode::createQRCode(c.text, c.scale, Qt::black, Qt::white).isNull());
    }
}

// The login code has no quiet zone of its own: readers get one by framing it in white.
QImage framedInWhite(const QImage &code, int margin)
{
    // RGB32 matches the format createLoginCode returns, and a white margin stands in for the
    // missing quiet zone.
    QImage framed(code.width() + 2 * margin, code.height() + 2 * margin, QImage::Format_RGB32);
    framed.fill(Qt::white);
    for (int y = 0; y < code.height(); ++y)
        for (int x = 0; x < code.width(); ++x)
            framed.setPixel(x + margin, y + margin, code.pixel(x, y));
    return framed;
}

TEST(KsQREncodeTest, LoginCodeHasNoQuietZoneAndKeepsTheTextsCase)
{
    const QString link = QStringLiteral("https://Login.example.test/v1/web/redirect?code=AbC-1&actionType=4");
    const QImage code = KsQREncode::createLoginCode(link, 5);
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.format(), QImage::Format_RGB32);
    EXPECT_EQ(code.width(), code.height());
    // Version 2 at the least: 25 modules or more, each 5 x 5 pixels.
    EXPECT_EQ(code.width() % 5, 0);
    EXPECT_GE(code.width() / 5, 25);
    // The finder pattern starts at the very first pixel: no margin.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(code.pixel(x, y), qRgb(0, 0, 0));
    EXPECT_EQ(colours(code), QSet<QRgb>({ qRgb(0, 0, 0), qRgb(255, 255, 255) }));
    // A 20-pixel white frame is enough for zbarimg, and the decoded text keeps the link's upper
    // and lower case.
    EXPECT_EQ(decodeWithZbar(framedInWhite(code, 20)), link);

    // A short text still gets version 2 (25 modules), never version 1 (21).
    EXPECT_EQ(KsQREncode::createLoginCode(QStringLiteral("a"), 1).width(), 25);
    EXPECT_TRUE(KsQREncode::createLoginCode(QString(), 5).isNull());
    EXPECT_TRUE(KsQREncode::createLoginCode(QStringLiteral("a"), 0).isNull());
    EXPECT_TRUE(KsQREncode::createLoginCode(QString(5000, QLatin1Char('x')), 5).isNull());
}

} // namespace
