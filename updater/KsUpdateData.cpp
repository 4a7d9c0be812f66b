/*
 * Turns a version answer into three stored parts: the main-application entry, the reference list
 * and the reply. parseVersionReply reads a direct reply, while setMainApp takes an entry whose
 * "reference" text holds the reply as JSON. When the answer did not come over https, each "sha256"
 * is moved to "unverifiedSha256" before anything is stored. serviceRequest moves that digest back
 * only in the copy sent to the service. buildDownloadList keeps the references not yet recorded as
 * installed, keyed by app name.
 */
#include "KsUpdateData.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>
#include <QStringList>
#include <QUrl>

KsUpdateData::KsUpdateData(QWidget *parent)
    : QWidget(parent)
{ }

QString KsUpdateData::appNameOf(const QString &url)
{
    return QFileInfo(QUrl(url).path()).baseName();
}

KsUpdateData::DigestSource KsUpdateData::digestSourceOf(const QString &updateHost)
{
    return QUrl(updateHost.trimmed()).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        ? DigestSource::Https
        : DigestSource::Untrusted;
}

namespace {

const char kUnverifiedDigest[] = "unverifiedSha256";

void markUnverified(QJsonObject &entry)
{
    // Only an entry that has "sha256" changes. Inserting overwrites any "unverifiedSha256" the
    // entry already had.
    if (!entry.contains("sha256"))
        return;
    entry.insert(kUnverifiedDigest, entry.value("sha256"));
    entry.remove("sha256");
}

} // namespace

QJsonArray KsUpdateData::withoutDigests(const QJsonArray &references)
{
    QJsonArray out;
    for (const QJsonValue &value : references) {
        // A non-object element becomes an empty object, so the output keeps the input's length and
        // order.
        QJsonObject element = value.toObject();
        markUnverified(element);
        out.append(element);
    }
    return out;
}

QJsonObject KsUpdateData::serviceRequest(QJsonObject entry)
{
    // take removes the key whether or not it is used, so the returned entry never carries
    // "unverifiedSha256". An existing "sha256" wins, and an empty or non-string unverified value
    // is dropped.
    const QJsonValue unverified = entry.take(kUnverifiedDigest);
    if (!entry.contains("sha256") && !unverified.toString().isEmpty())
        entry.insert("sha256", unverified);
    return entry;
}

void KsUpdateData::parseVersionReply(const QJsonObject &reply, DigestSource source)
{
    // A reply with "success" missing or false leaves all stored state as it was.
    if (!reply.value("success").toBool(false))
        return;
    const QJsonObject data = reply.value("data").toObject();
    const QString address = data.value("firewareurl").toString();
    const QString displayName = data.value("firewarename").toString();
    // When the reply has no address, the display name also serves as the appname.
    m_mainApp.insert("appname", address.isEmpty() ? displayName : appNameOf(address));
    m_mainApp.insert("url", address);
    m_mainApp.insert("displayname", displayName);
    m_mainApp.insert("version", data.value("version").toString());
    // An optional digest of the main installer: the service installs only a file that matches
    // it. An answer anyone on the way could have changed vouches for nothing.
    const bool trusted = source == DigestSource::Https;
    // m_mainApp is updated key by key rather than replaced, so keys that earlier data set and this
    // reply lacks stay in it.
    if (data.contains("sha256"))
        m_mainApp.insert(trusted ? "sha256" : kUnverifiedDigest, data.value("sha256").toString());
    const QJsonArray references = data.value("reference").toArray();
    m_references = trusted ? references : withoutDigests(references);
    m_versionReply = reply;
}

void KsUpdateData::setMainApp(const QJsonObject &entry, DigestSource source)
{
    // Unlike the direct route, the whole entry is replaced. Only then is its own digest demoted
    // for an untrusted source.
    m_mainApp = entry;
    if (source != DigestSource::Https)
        markUnverified(m_mainApp);
    // If the "reference" text is not a JSON object, the references and the stored reply both end
    // up empty.
    const QJsonDocument document = QJsonDocument::fromJson(entry.value("reference").toString().toUtf8());
    const QJsonObject reference = document.isObject() ? document.object() : QJsonObject();
    const QJsonObject data = reference.value("data").toObject();
    const QJsonArray references = data.value("reference").toArray();
    m_references = source == DigestSource::Https ? references : withoutDigests(references);
    // This route stores the reply's "data" object, while parseVersionReply stores the whole reply.
    m_versionReply = data;
}

KsUpdateData::DownloadList KsUpdateData::buildDownloadList(const QJsonArray &references)
{
    DownloadList list;
    for (const QJsonValue &value : references) {
        const QJsonObject element = value.toObject();
        const QString displayName = element.value("firewarename").toString();
        if (displayName.isEmpty())
            continue;
        const QString url = element.value("firewareurl").toString();
        const QString name = appNameOf(url);
        const QString version = element.value("version").toString();
        // For app name "Tool" and version "1.2", the entry is skipped when group "V1.2" exists in
        // the machine-wide native settings for the organisation given here and "Tool". The match
        // is case-sensitive, so "v1.2" does not count.
        const QStringList installed
            = QSettings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", name).childGroups();
        if (installed.contains("V" + version, Qt::CaseSensitive))
            continue;
        QJsonObject entry { { "url", url }, { "appname", name }, { "displayname", displayName },
            { "version", version } };
        // Both digest kinds are copied as strings, so serviceRequest can later decide which one
        // the service receives.
        for (const char *digest : { "sha256", kUnverifiedDigest })
            if (element.contains(digest))
                entry.insert(digest, element.value(digest).toString());
        // QMap::insert replaces an earlier entry with the same app name.
        list.insert(name, entry);
    }
    return list;
}
