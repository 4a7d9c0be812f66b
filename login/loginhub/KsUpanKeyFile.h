#pragma once

#include <QJsonObject>
#include <QString>

// The login key a USB disk carries: ".~ULOGkEY.CRT" at the root of the volume, a Qt 4.0 data
// stream (big-endian) of the key text as a stream string and the integer 42. Whoever holds the
// file logs in as its account: the key text is never logged.

// The key file's path on the volume mounted at root (root ends in "/").
QString upanKeyFilePath(const QString &root);

// {"usertoken": key text}, the text empty when the file is missing, not a small regular file,
// or cut short.
QJsonObject readUpanKeyFile(const QString &path);

// Writes the key text as the key file at path, replacing an old key only once the new one is
// whole, then marks it hidden, system and archive where the volume keeps such attributes.
// False when the file could not be written.
bool writeUpanKeyText(const QString &path, const QString &keyText);
