/*
 * Builds the JSON shapes carried by the fake cloud's signals and reads QR codes back through the
 * external zbarimg tool.
 */
#include "ShareSupport.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>

namespace ShareSupport {

QJsonObject bucketAnswer(const QString &folder)
{
    QJsonObject bucket { { "bucket", "b" } };
    QJsonObject data { { "bucket", bucket } };
    // Null and empty differ here: QString() leaves upload_path out, while an empty string would
    // include it.
    if (!folder.isNull())
        data.insert(QStringLiteral("upload_path"), folder);
    return QJsonObject { { "success", true }, { "data", data } };
}

QJsonObject recordAnswer(const QString &previewUrl)
{
    return QJsonObject { { "success", true }, { "data", QJsonObject { { "preview_url", previewUrl } } } };
}

QString decodeQr(const QImage &picture, const QString &name)
{
    const QString file = QDir::current().filePath(name);
    if (!picture.save(file))
        return QString();
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), { "--raw", "-q", file });
    // Returns empty on a failed save, a run longer than 30 seconds or a non-zero exit; --raw
    // prints only the decoded text and -q silences the rest.
    if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0)
        return QString();
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

} // namespace ShareSupport
