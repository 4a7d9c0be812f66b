#pragma once

#include <QString>
#include <QStringList>

namespace QrcWriter {

// Writes a .qrc listing files (relative to the .qrc's folder) under one prefix. Returns an
// empty string on success, otherwise what went wrong.
QString write(const QString &qrcFile, const QString &prefix, const QStringList &files);

} // namespace QrcWriter
