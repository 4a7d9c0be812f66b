#pragma once

#include "KsCloudRestClient.h"

class QHttpMultiPart;

// Uploads files with signed fields in one multipart POST. Each upload owns its files and its body
// (both go with its reply); files stream from disk, and the time-out restarts with each progress
// of the upload, so a large file is not cut off while it moves.
class KsCloudInterfaceWithFile : public KsCloudRestClient
{
    Q_OBJECT
public:
    explicit KsCloudInterfaceWithFile(QObject *parent = nullptr);

    QStringMap getSignParams(const QStringMap &params) const override;

    QString httpPostWithFile(const QStringMap &params, const QStringMap &files, const QString &api);
    QString httpPostWithFile(
        const QStringMap &params, const QStringMap &files, const QString &api, const QString &host);

    // A part header's quoted name: '"', CR and LF percent-encoded, as browsers write them.
    static QString quotedName(const QString &name);

private:
    void httpPostWithFileExecute(
        const QStringMap &params, const QStringMap &files, const QString &api, const QUrl &url);
    // The body, or null (and the path in missingFile) when a file cannot be opened.
    QHttpMultiPart *getMultiPart(const QStringMap &params, const QStringMap &files, QString *missingFile) const;
    void reportMissingFile(const QStringMap &params, const QString &api, const QString &path);

    const QString m_clientId;
    const QString m_clientKey;
};
