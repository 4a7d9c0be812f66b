#pragma once

#include <QJsonObject>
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

    // Current-user messages between programs (KsCommonUtilsIpc.cpp): Base64 of the UTF-8 of the
    // indented JSON message; a text that is not that decodes to an empty object.
    static QString encodeIpcMessage(const QString &eventId, const QJsonObject &property);
    static QJsonObject decodeIpcMessage(const QString &text);
    // "uid", "username", "token", "avatar" and "realname" of a user record, null where it lacks one.
    static QJsonObject ipcUser(const QJsonObject &record);

    // Writes the scan-login QR picture of text to folder + fileName (an earlier file there is
    // replaced) and returns its address "file:///" + path. The address goes out even when the
    // text cannot be encoded or the file cannot be written: the page then shows no picture.
    static QString makeLoginCodePicture(const QString &text, const QString &fileName, const QString &folder);

private:
    static QString invertLetterCase(const QString &text);
};
