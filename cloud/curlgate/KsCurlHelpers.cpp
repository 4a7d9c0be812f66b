/*
 * Helpers shared by both curl clients: joining a host and a path, the libcurl body sink, and JSON
 * reading of answers.
 */
#include "KsCurlHelpers.h"

#include <QJsonDocument>

#include <string>

QString withSlash(const QString &host)
{
    return host.endsWith(QLatin1Char('/')) ? host : host + QLatin1Char('/');
}

std::size_t writeToString(char *data, std::size_t size, std::size_t count, void *userData)
{
    // The full count is returned even without a target, so libcurl never treats the write as
    // failed.
    if (userData)
        static_cast<std::string *>(userData)->append(data, size * count);
    return size * count;
}

QJsonObject jsonObjectFromText(const QString &text)
{
    const QByteArray bytes(text.toUtf8().constData());
    return QJsonDocument::fromJson(bytes).object();
}

QJsonArray jsonArrayFromText(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return QJsonArray();
    return document.array();
}
