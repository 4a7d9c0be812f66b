/*
 * Turns text into QR-code images through libqrencode. Both functions encode the UTF-8 bytes, hold
 * the encoder's result in a unique_ptr that calls QRcode_free, and paint every module whose low
 * bit is set. createQRCode adds a four-module quiet zone and uses the given colours.
 * createLoginCode writes black pixels straight into white scanlines, with no margin.
 */
#include "KsQREncode.h"

#include <QDebug>
#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace {
// The quiet zone readers need around the code, in modules.
constexpr int kQuietZoneModules = 4;
// Large enough to keep a whole link when a picture is scaled down or printed.
constexpr QRecLevel kErrorCorrection = QR_ECLEVEL_M;

struct QRcodeFreer
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};
} // namespace

QImage KsQREncode::createQRCode(const QString &text, int scale, QColor foreground, QColor background)
{
    if (text.isEmpty() || scale < 1) {
        qWarning() << "KsQREncode::createQRCode"
                   << "nothing to encode, or scale" << scale;
        return QImage();
    }
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the encoder pick the smallest version that holds the bytes.
    std::unique_ptr<QRcode, QRcodeFreer> code(QRcode_encodeString8bit(utf8.constData(), 0, kErrorCorrection));
    if (!code) {
        qWarning() << "KsQREncode::createQRCode"
                   << "text of" << utf8.size() << "bytes cannot be encoded";
        return QImage();
    }
    const int modules = code->width;
    // For example, a 21-module code at scale 4 gives (21 + 8) * 4 = 116 pixels per side.
    const int side = (modules + 2 * kQuietZoneModules) * scale;
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(background);
    QPainter painter(&image);
    for (int y = 0; y < modules; ++y) {
        // The encoder's data is one byte per module, row after row, with width bytes per row.
        const unsigned char *row = code->data + y * modules;
        for (int x = 0; x < modules; ++x) {
            // Bit 0 of each byte is the module's colour; the other bits are encoder notes.
            if (row[x] & 1)
                painter.fillRect(
                    (x + kQuietZoneModules) * scale, (y + kQuietZoneModules) * scale, scale, scale, foreground);
        }
    }
    return image;
}

QImage KsQREncode::createLoginCode(const QString &text, int moduleSize)
{
    if (text.isEmpty() || moduleSize < 1)
        return QImage();
    const QByteArray utf8 = text.toUtf8();
    constexpr int kLeastVersion = 2;
    constexpr int kCaseSensitive = 1;
    std::unique_ptr<QRcode, QRcodeFreer> code(
        QRcode_encodeString(utf8.constData(), kLeastVersion, QR_ECLEVEL_L, QR_MODE_8, kCaseSensitive));
    if (!code) {
        qWarning() << "KsQREncode::createLoginCode"
                   << "text of" << utf8.size() << "bytes cannot be encoded";
        return QImage();
    }
    const int modules = code->width;
    // For example, a 25-module code with moduleSize 3 gives a 75 x 75 image.
    QImage image(modules * moduleSize, modules * moduleSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < modules; ++y) {
        const unsigned char *row = code->data + y * modules;
        for (int x = 0; x < modules; ++x) {
            if (!(row[x] & 1))
                continue;
            for (int py = y * moduleSize; py < (y + 1) * moduleSize; ++py) {
                // Format_RGB32 holds one QRgb per pixel, so a module's run can be filled directly
                // in each of its scanlines.
                QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(py));
                std::fill(line + x * moduleSize, line + (x + 1) * moduleSize, black);
            }
        }
    }
    return image;
}
