#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// QR-code pictures of short texts (links), over libqrencode.
class KsQREncode
{
public:
    // A square picture of the code: each module is scale x scale pixels, with the standard
    // quiet zone of 4 modules around it. A null image when the text is empty, does not fit
    // in a QR code, or scale is below 1.
    static QImage createQRCode(const QString &text, int scale, QColor foreground, QColor background);

    // The login pages' code: version 2 at least, level L, 8-bit mode, case kept, black modules
    // of moduleSize x moduleSize pixels on white, no quiet zone, Format_RGB32. A null image when
    // the text is empty or does not encode, or moduleSize is below 1.
    static QImage createLoginCode(const QString &text, int moduleSize);
};
