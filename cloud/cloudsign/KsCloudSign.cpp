/*
 * Signature and encoding helpers for the clients. signRest encodes each value in place and hashes
 * the key-sorted pairs followed by a key. signOyla hashes selected values with the time and a key
 * or secret. The build functions then join the signed map into a query or body, encoded or plain.
 */
#include "KsCloudSign.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QUrl>

QString percentEncode(const QString &text)
{
    if (text.isEmpty())
        return text;
    // QUrl keeps exactly the unreserved set (letters, digits, "-._~") and writes upper-case hex.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString urlEncode(const QString &value, TildeForm tilde)
{
    if (value.isEmpty())
        return value;
    QString encoded = percentEncode(value);
    // Form encoding: a space, which percentEncode writes as %20, becomes '+'.
    encoded.replace(QLatin1String("%20"), QLatin1String("+"));
    // With TildeForm::Encoded, '~', which QUrl leaves alone, is written as %7E as well.
    if (tilde == TildeForm::Encoded)
        encoded.replace(QLatin1Char('~'), QLatin1String("%7E"));
    return encoded;
}

QString getMd5(const QString &text)
{
    // Hash of the UTF-8 bytes, as 32 lower-case hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString signTimeNow()
{
    // Whole seconds, rounded down: 12345 ms gives "12".
    return QString::number(QDateTime::currentMSecsSinceEpoch() / 1000);
}

QStringMap signRest(QStringMap params, const QString &identityKey, const QString &identityValue, const QString &key,
    const QString &time, TildeForm tilde)
{
    params.insert(identityKey, identityValue);
    params.insert(QStringLiteral("resttime"), time);
    QString text;
    // QMap iterates in key order, so the hashed text is sorted by key and includes the identity
    // and resttime entries. For example, {a: "x y"} with sessionkey s and resttime 9 hashes
    // "a=x+y&resttime=9&sessionkey=s&" plus the key. The encoded values replace the originals, so
    // the values sent are the values hashed.
    for (auto it = params.begin(); it != params.end(); ++it) {
        const QString encoded = urlEncode(it.value(), tilde);
        text += it.key() + QLatin1Char('=') + encoded + QLatin1Char('&');
        it.value() = encoded;
    }
    text += key;
    // restauth is inserted after hashing, so it is never part of its own text.
    params.insert(QStringLiteral("restauth"), getMd5(text));
    return params;
}

QStringMap signWithSessionKey(
    QStringMap params, const QString &clientId, const QString &key, const QString &time, TildeForm tilde)
{
    return signRest(std::move(params), QStringLiteral("sessionkey"), clientId, key, time, tilde);
}

QStringMap signWithAppName(
    QStringMap params, const QString &appName, const QString &appKey, const QString &time, TildeForm tilde)
{
    return signRest(std::move(params), QStringLiteral("appname"), appName, appKey, time, tilde);
}

QStringMap signOyla(QStringMap params, const QString &key, const QString &secret, const QString &time, OylaForms forms)
{
    params.insert(QStringLiteral("time"), time);
    // operator[] on a missing "enstr" or "dcode" adds it empty: the request then carries it.
    if (forms == OylaForms::WithLoginCode && params.remove(QStringLiteral("OylaLoginCode")) > 0) {
        const QString text = params[QStringLiteral("enstr")] + time + secret;
        params.insert(QStringLiteral("auth"), getMd5(text));
        return params;
    }
    // Without a login code, dcode, the time, accesstoken when present and then the key are joined
    // with no separators.
    QString text = params[QStringLiteral("dcode")] + time;
    const auto token = params.constFind(QStringLiteral("accesstoken"));
    if (token != params.constEnd())
        text += token.value();
    text += key;
    params.insert(QStringLiteral("authcode"), getMd5(text));
    return params;
}

static QString joinPairs(const QStringMap &params, bool encodeValues)
{
    QString text;
    bool first = true;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (!first)
            text += QLatin1Char('&');
        first = false;
        // Keys are never encoded; values are encoded only by the Encoded builders.
        text += it.key() + QLatin1Char('=') + (encodeValues ? percentEncode(it.value()) : it.value());
    }
    return text;
}

QString buildQuery(const QStringMap &signedParams)
{
    // An empty map still gives "?".
    return QLatin1Char('?') + joinPairs(signedParams, false);
}

QByteArray buildBody(const QStringMap &signedParams)
{
    return joinPairs(signedParams, false).toUtf8();
}

QString buildEncodedQuery(const QStringMap &signedParams)
{
    return QLatin1Char('?') + joinPairs(signedParams, true);
}

QByteArray buildEncodedBody(const QStringMap &signedParams)
{
    return joinPairs(signedParams, true).toUtf8();
}
