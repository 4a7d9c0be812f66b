#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The fonts of the system through fontconfig. A face name always goes into a pattern as a
// family value, never through fontconfig's pattern syntax, so a name from a project file
// cannot add properties to the query.
namespace SystemFonts {

struct InstalledFont
{
    QStringList families;
    QString file; // absolute
};

// The naming table ("name") of the font the system gives for a face name (aliases and
// substitution applied); empty when there is none or it has no such table.
QByteArray nameTableForFace(const QString &faceName);

// Every installed font with its families and file, in fontconfig's listing order.
QList<InstalledFont> installedFonts();

} // namespace SystemFonts
