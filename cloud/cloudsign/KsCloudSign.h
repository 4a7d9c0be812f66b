#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The parameter map of every cloud request. Ordered by QString's operator<, which compares
// UTF-16 code units (capitals before small letters): the order the service digests in.
typedef QMap<QString, QString> QStringMap;

// How the "rest" value encoding writes "~": as "%7E" (the request plug-in's clients) or kept as
// it is (the updater's clients).
enum class TildeForm { Encoded, Kept };

// Value encoding of the "rest" signatures: UTF-8 percent-encoding (letters, digits and "-._~"
// kept, upper-case hex), then "%20" -> "+" and, with TildeForm::Encoded, "~" -> "%7E". Empty
// stays empty.
QString urlEncode(const QString &value, TildeForm tilde = TildeForm::Encoded);

// Plain UTF-8 percent-encoding with the same kept characters (no "+" for space).
QString percentEncode(const QString &text);

// 32 lower-case hex digits: MD5 of the UTF-8 bytes of text.
QString getMd5(const QString &text);

// Whole seconds since the epoch, in decimal: the "resttime" and "time" value.
QString signTimeNow();

// The sessionkey and appname signatures: sets identityKey = identityValue and "resttime" = time,
// digests "k=urlEncode(v)&" over the map in key order followed by key, stores the encoded values
// back and adds "restauth". A caller's "restauth" is digested like any value, then replaced.
QStringMap signRest(QStringMap params, const QString &identityKey, const QString &identityValue, const QString &key,
    const QString &time = signTimeNow(), TildeForm tilde = TildeForm::Encoded);

// signRest with "sessionkey" = clientId ("pcclient", "phpclient").
QStringMap signWithSessionKey(QStringMap params, const QString &clientId, const QString &key,
    const QString &time = signTimeNow(), TildeForm tilde = TildeForm::Encoded);

// signRest with "appname" = appName (the statistics client, keyed by "version.ini").
QStringMap signWithAppName(QStringMap params, const QString &appName, const QString &appKey,
    const QString &time = signTimeNow(), TildeForm tilde = TildeForm::Encoded);

// The sister-brand signature: "time"; with "OylaLoginCode" present that key is dropped and
// "auth" = md5(enstr + time + secret), otherwise "authcode" = md5(dcode + time [+ accesstoken] + key).
// Values stay raw in the map. OylaForms::AuthcodeOnly (the updater's client) has no
// "OylaLoginCode" form: such an entry is signed and sent like any other.
enum class OylaForms { WithLoginCode, AuthcodeOnly };
QStringMap signOyla(QStringMap params, const QString &key, const QString &secret, const QString &time = signTimeNow(),
    OylaForms forms = OylaForms::WithLoginCode);

// Query text of a signed map: "?k=v&k=v..." in key order, values as they stand.
QString buildQuery(const QStringMap &signedParams);

// Form body of a signed map: "k=v&k=v..." in key order, UTF-8, values as they stand.
QByteArray buildBody(const QStringMap &signedParams);

// The same two for maps whose values are raw (sister-brand signature): each value is
// percent-encoded so that "&", "=", "+" or "#" in it cannot change the request.
QString buildEncodedQuery(const QStringMap &signedParams);
QByteArray buildEncodedBody(const QStringMap &signedParams);
