#pragma once

#include <QObject>
#include <QString>

// Text conversions of the store. The login dialog hands over a remembered password in an
// encoded form (Base64 of its UTF-8 bytes, the case of every letter then inverted); the
// database keeps that form and the account page needs it back in clear.
class KsCommonUtils : public QObject
{
    Q_OBJECT
public:
    static QString encodeRememberedPassword(const QString &password);
    static QString decodeRememberedPassword(const QString &encoded);

    // Writes the scan-login QR picture of text to folder + fileName (an earlier file there is
    // replaced) and returns its address "file:///" + path. The address goes out even when the
    // text cannot be encoded or the file cannot be written: the page then shows no picture.
    static QString makeLoginCodePicture(const QString &text, const QString &fileName, const QString &folder);

private:
    static QString invertLetterCase(const QString &text);
};
