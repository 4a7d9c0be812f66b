#include "KsProjectSave.h"

#include "IKsActionFactory.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// The path the media source itself records, so a file renamed by the user after the import
// is still found under the name it was opened with.
QString sourcePath(const IKsActionFactory::SourceLoadInfo &info)
{
    MediaFileInfo media;
    if (info.source && info.source->getMediaInfo(&media))
        return QFile::decodeName(QByteArray::fromStdString(media.path));
    return info.path;
}

// Unbuffered, so that a short write (a full disk, a file size limit) shows in write()'s count
// instead of being lost in a flush that commit() does not report.
bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qWarning() << "KsProjectSave::saveToFile"
                   << "open failed:" << path << file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        qWarning() << "KsProjectSave::saveToFile"
                   << "write failed:" << path << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qWarning() << "KsProjectSave::saveToFile"
                   << "commit failed:" << path << file.errorString();
        return false;
    }
    return true;
}

} // namespace

KsProjectSave::KsProjectSave(QObject *parent)
    : QObject(parent)
{ }

KsProjectSave::~KsProjectSave() = default;

QJsonObject KsProjectSave::buildJson(bool *noSources)
{
    IKsActionFactory *factory = IKsActionFactory::getInstance();
    QJsonObject project;
    if (auto nle = factory->getProject())
        nle->getJSONObj(project);
    const QVector<IKsActionFactory::SourceLoadInfo> sources = factory->getSourceInfos();
    QJsonArray files;
    for (const IKsActionFactory::SourceLoadInfo &info : sources) {
        if (info.opened)
            files.append(QJsonObject { { QStringLiteral("path"), sourcePath(info) } });
    }
    if (noSources)
        *noSources = sources.isEmpty();
    return QJsonObject { { QStringLiteral("project"), project },
        { QStringLiteral("source"), QJsonObject { { QStringLiteral("files"), files } } },
        { QStringLiteral("version"), 1 } };
}

bool KsProjectSave::saveToFile(const QString &path, bool *written)
{
    bool noSources = true;
    const QJsonObject root = buildJson(&noSources);
    const bool ok = writeWhole(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
    qInfo() << "KsProjectSave::saveToFile" << path << "written:" << ok << "no sources:" << noSources;
    if (written)
        *written = ok;
    return noSources;
}
