#pragma once

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// What zbarimg (zbar-tools) reads from a picture's QR code; empty when it finds none.
inline QString decodeQrCode(const QImage &image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    if (!dir.isValid() || !image.save(file))
        return QString();
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), { "--raw", "-q", "-Sdisable", "-Sqrcode.enable", file });
    if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0)
        return QString();
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}
