#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstddef>

// The host with a trailing '/', so a path can follow it.
QString withSlash(const QString &host);

// libcurl write callback: appends size x count bytes to the std::string behind userData.
std::size_t writeToString(char *data, std::size_t size, std::size_t count, void *userData);

// The document's object; anything that is not a JSON object gives an empty object. The text
// is read up to its first zero character.
QJsonObject jsonObjectFromText(const QString &text);

// The document's array; a parse error or an object gives an empty array.
QJsonArray jsonArrayFromText(const QString &text);
