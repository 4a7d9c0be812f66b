/*
 * Converts remembered passwords to and from their stored form, and writes the scan-login QR
 * picture to a file. Encoding and decoding share invertLetterCase, which undoes itself, so
 * decoding an encoded password gives back the original UTF-8 text.
 */
#include "KsCommonUtils.h"

#include "KsQREncode.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QImage>

// Characters with no case, such as digits and Base64's '+', '/' and '=', pass through unchanged,
// so applying this twice returns the input.
QString KsCommonUtils::invertLetterCase(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c.isUpper())
            c = c.toLower();
        else if (c.isLower())
            c = c.toUpper();
    }
    return out;
}

QString KsCommonUtils::encodeRememberedPassword(const QString &password)
{
    // Example: "ab" has UTF-8 bytes 61 62, which Base64 turns into "YWI=", and inverting the case
    // gives "ywi=".
    return invertLetterCase(QString::fromLatin1(password.toUtf8().toBase64()));
}

QString KsCommonUtils::decodeRememberedPassword(const QString &encoded)
{
    // The case must be restored before decoding, because Base64 is case-sensitive.
    return QString::fromUtf8(QByteArray::fromBase64(invertLetterCase(encoded).toUtf8()));
}

QString KsCommonUtils::makeLoginCodePicture(const QString &text, const QString &fileName, const QString &folder)
{
    // The phone reads 5 x 5 pixel modules reliably at the page's 180 x 180 display size.
    constexpr int kModulePixels = 5;
    const QString path = folder + fileName;
    // The old file is removed first, so text that cannot be encoded leaves no stale picture at the
    // returned address.
    QFile::remove(path);
    const QImage picture = KsQREncode::createLoginCode(text, kModulePixels);
    // A null image is neither saved nor logged; only a failed write is logged.
    if (!picture.isNull() && !picture.save(path, "PNG"))
        qDebug() << "KsCommonUtils::makeLoginCodePicture" << "cannot write" << fileName;
    return QStringLiteral("file:///") + path;
}
