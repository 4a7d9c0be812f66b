#pragma once

#include <QString>

// The file of the font a title names: the family written in the font the system gives for the
// name, looked up among the installed fonts, else the name itself. Empty when nothing matches.
QString fontFileForName(const QString &fontName);
// The family in the naming table of the font the system gives for a face name; empty when none.
QString fontFamilyFromNameTable(const QString &fontName);
// The file of the first installed font whose family contains name (case-sensitive).
QString findFontFileInRegistry(const QString &name);
