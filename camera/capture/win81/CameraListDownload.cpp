/*
 * Finds, downloads and keeps the supported-camera list. listUrl builds the address from
 * version.ini, and download fetches it through HttpCall and checks it with isList. An accepted
 * body is written to the kept copy; any failure falls back to reading that copy. prepare can be
 * called beforehand to create the copy's folder and an empty file.
 */
#include "CameraListDownload.h"

#include "HttpCall.h"
#include "TavoPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString versionIniPath()
{
    // Without an application object, or with an empty workDir property, the program folder is
    // used.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        const QString workDir = app->property("workDir").toString();
        if (!workDir.isEmpty())
            return workDir + QStringLiteral("/version.ini");
    }
    return TavoPaths::programDir() + QStringLiteral("/version.ini");
}

} // namespace

std::string CameraListDownload::defaultPath()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    // The path is encoded in the local 8-bit file name encoding, which the QFile calls decode
    // again.
    return QFile::encodeName(base + QStringLiteral("/Pendra/Corvanel/camera.json")).toStdString();
}

std::string CameraListDownload::listUrl()
{
    QSettings ini(versionIniPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    // The maker's cloud host of version.ini serves the list; "cameraListHost" overrides it for
    // an installation whose list lives elsewhere.
    QString host = ini.value(QStringLiteral("versionInformation/cameraListHost")).toString().trimmed();
    if (host.isEmpty())
        host = ini.value(QStringLiteral("versionInformation/cloudHost")).toString().trimmed();
    if (host.isEmpty())
        return {};
    // A host given without a scheme is taken as https; one that has a scheme keeps it.
    if (!host.contains(QStringLiteral("://")))
        host.prepend(QStringLiteral("https://"));
    // The trailing slash makes the join right whether or not the setting ended with one.
    if (!host.endsWith(QLatin1Char('/')))
        host += QLatin1Char('/');
    return (host + QStringLiteral("Camera/camera.json")).toStdString();
}

bool CameraListDownload::isList(const std::string &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // Any parse error, a top-level array, or an object whose defaultUSBDevice is missing or not an
    // array, fails.
    return error.error == QJsonParseError::NoError && document.isObject()
        && document.object().value(QStringLiteral("defaultUSBDevice")).isArray();
}

CameraListDownload::CameraListDownload(std::string copyPath)
    : m_copyPath(std::move(copyPath))
{ }

bool CameraListDownload::prepare()
{
    const QString path = QFile::decodeName(QByteArray::fromStdString(m_copyPath));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile copy(path);
    // Append mode creates a missing file and leaves an existing one as it is.
    return copy.open(QIODevice::Append);
}

bool CameraListDownload::download(std::string &list)
{
    const std::string url = listUrl();
    std::string body;
    long status = 0;
    // A failed request, a status outside 2xx or a body that is not a list all fall through to the
    // copy, so such a body never overwrites it.
    if (!url.empty() && HttpCall::doSynGet(url, std::string(), body, &status) == 1 && status >= 200 && status < 300
        && isList(body)) {
        // The list is returned even when writing the copy fails.
        writeCopy(body);
        list = body;
        return true;
    }
    return readCopy(list);
}

bool CameraListDownload::readCopy(std::string &list) const
{
    QFile copy(QFile::decodeName(QByteArray::fromStdString(m_copyPath)));
    if (!copy.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = copy.readAll();
    // An empty file, such as prepare creates, counts as no copy.
    if (text.isEmpty())
        return false;
    list = text.toStdString();
    return true;
}

bool CameraListDownload::writeCopy(const std::string &list) const
{
    const QString path = QFile::decodeName(QByteArray::fromStdString(m_copyPath));
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and commit renames it over the copy, so a reader never
    // sees a half-written list.
    QSaveFile copy(path);
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    copy.write(list.data(), qint64(list.size()));
    return copy.commit();
}
