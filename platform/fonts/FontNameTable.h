#pragma once

#include <QByteArray>
#include <QString>

// The font family written in an OpenType naming table ("name"), chosen as a Windows system
// does: the Windows English record, else the last Macintosh Roman one, else the first Unicode
// one. Empty for a table that is malformed or has no usable family record.
QString fontFamilyFromNameTableBytes(const QByteArray &table);
