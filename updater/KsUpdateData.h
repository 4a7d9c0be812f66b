#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QWidget>

// What one update run knows: the parameters of the application to update, the main entry the
// version check found, the version reply, its reference packages and the download list (the
// reference packages not installed yet). Both kinds of version answer end up in the same form.
class KsUpdateData : public QWidget
{
    Q_OBJECT
public:
    using DownloadList = QMap<QString, QJsonObject>;

    explicit KsUpdateData(QWidget *parent = nullptr);

    void setParams(const QJsonObject &params) { m_params = params; }
    QString paramValue(const QString &key) const { return m_params.value(key).toString(); }

    // Where a version answer came from decides whether its "sha256" digests count: only an
    // answer that came over https may vouch for a package. Any other answer's digests are kept
    // as "unverifiedSha256", which vouches for nothing (its packages need an https address on a
    // trusted host, UpdatePackageGate) but is still passed on for the service to check.
    enum class DigestSource { Https, Untrusted };
    // The source of the answers that the update host (the application property "host") gives,
    // directly or through the update service: https only when that host is an https address.
    static DigestSource digestSourceOf(const QString &updateHost);

    // Service route: the entry's "reference" text carries the reply whose "data" holds the packages.
    void setMainApp(const QJsonObject &entry, DigestSource source);
    QJsonObject mainApp() const { return m_mainApp; }
    QString mainAppValue(const QString &key) const { return m_mainApp.value(key).toString(); }

    QJsonObject versionReply() const { return m_versionReply; }
    QJsonArray references() const { return m_references; }

    // Direct route: a reply without "success" changes nothing.
    void parseVersionReply(const QJsonObject &reply, DigestSource source);

    DownloadList downloadList() const { return m_downloadList; }
    void setDownloadList(const DownloadList &list) { m_downloadList = list; }
    int removeDownload(const QString &appName) { return m_downloadList.remove(appName); }

    // The name the service knows a package by: the address's last segment up to its first ".".
    static QString appNameOf(const QString &url);
    // The reference packages whose "V<version>" group is missing from the machine-wide settings
    // of ("Pendra", <app name>); entries without a display name are skipped, a later entry of the
    // same name replaces an earlier one.
    static DownloadList buildDownloadList(const QJsonArray &references);
    // An entry as the service gets it: an unverified digest becomes its "sha256" (a check the
    // service makes; it can only refuse a package, never admit one).
    static QJsonObject serviceRequest(QJsonObject entry);

private:
    static QJsonArray withoutDigests(const QJsonArray &references);

    QJsonObject m_versionReply;
    QJsonObject m_mainApp;
    QJsonObject m_params;
    QJsonArray m_references;
    DownloadList m_downloadList;
};
