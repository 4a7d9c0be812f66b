/*
 * Parses UTF-8 encoded text and keeps only its top-level object.
 */
#include "KsFaceJson.h"

#include <QJsonDocument>

QJsonObject stringToJson(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}
