/*
 * Builds and reads the Base64-wrapped JSON messages that carry current-user events between
 * programs, and picks the user fields such a message shares. The encoder fixes the scenario and
 * sender fields itself. The decoder checks only that the text is Base64 and holds a JSON object;
 * it does not check those fields.
 */
#include "KsCommonUtils.h"

#include <QJsonDocument>

QString KsCommonUtils::encodeIpcMessage(const QString &eventId, const QJsonObject &property)
{
    const QJsonObject message {
        { QStringLiteral("scenario"), QStringLiteral("ID_SCENARIO_UNKNOW") },
        { QStringLiteral("from"), QStringLiteral("ID_PC_NETCORE") },
        { QStringLiteral("eventid"), eventId },
        { QStringLiteral("property"), property },
    };
    // Base64 output is pure ASCII, so fromLatin1 loses nothing.
    return QString::fromLatin1(QJsonDocument(message).toJson(QJsonDocument::Indented).toBase64());
}

QJsonObject KsCommonUtils::decodeIpcMessage(const QString &text)
{
    // Strict: a text with anything but Base64 in it comes from no program of ours.
    const QByteArray::FromBase64Result bytes
        = QByteArray::fromBase64Encoding(text.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
    // A decoding error makes the result test false, which gives the empty object.
    if (!bytes)
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    // Valid JSON that is an array or a scalar also gives the empty object.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonObject();
    return document.object();
}

QJsonObject KsCommonUtils::ipcUser(const QJsonObject &record)
{
    QJsonObject user;
    for (const char *key : { "uid", "username", "token", "avatar", "realname" }) {
        const QString name = QLatin1String(key);
        // A key missing from the record becomes an explicit null, so every message carries all
        // five keys; a present key keeps its value and type.
        user.insert(name, record.contains(name) ? record.value(name) : QJsonValue(QJsonValue::Null));
    }
    return user;
}
