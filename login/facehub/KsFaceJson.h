#pragma once

#include <QJsonObject>
#include <QString>

// The top-level object of a JSON text; empty for invalid JSON or a document that is no object.
QJsonObject stringToJson(const QString &text);
