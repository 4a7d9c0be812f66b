/*
 * Finds the installed font file for a face name. It first looks up the family read from the face's
 * name table, and falls back to the name as given. Each lookup matches case-sensitively by
 * substring against every family of every installed font.
 */
#include "KsFontFile.h"

#include "FontNameTable.h"
#include "SystemFonts.h"

QString fontFileForName(const QString &fontName)
{
    // The family from the name table is tried first, since it can differ from the face name the
    // caller holds.
    const QString family = fontFamilyFromNameTable(fontName);
    QString file = findFontFileInRegistry(family);
    if (file.isEmpty())
        file = findFontFileInRegistry(fontName);
    return file;
}

QString fontFamilyFromNameTable(const QString &fontName)
{
    return fontFamilyFromNameTableBytes(SystemFonts::nameTableForFace(fontName));
}

// The first installed font with any family containing the name wins. So "Sans" also matches a
// family such as "Noto Sans", and the result depends on the order installedFonts returns.
QString findFontFileInRegistry(const QString &name)
{
    // An empty name is contained in every family; it finds nothing on purpose.
    if (name.isEmpty())
        return QString();
    const QList<SystemFonts::InstalledFont> fonts = SystemFonts::installedFonts();
    for (const SystemFonts::InstalledFont &font : fonts) {
        for (const QString &family : font.families) {
            if (family.contains(name, Qt::CaseSensitive))
                return font.file;
        }
    }
    return QString();
}
