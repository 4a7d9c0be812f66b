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

private:
    static QString invertLetterCase(const QString &text);
};
