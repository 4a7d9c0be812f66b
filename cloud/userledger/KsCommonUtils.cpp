#include "KsCommonUtils.h"

#include <QByteArray>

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
    return invertLetterCase(QString::fromLatin1(password.toUtf8().toBase64()));
}

QString KsCommonUtils::decodeRememberedPassword(const QString &encoded)
{
    return QString::fromUtf8(QByteArray::fromBase64(invertLetterCase(encoded).toUtf8()));
}
