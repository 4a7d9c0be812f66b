/*
 * Queries fontconfig for fonts and reads raw sfnt tables through FreeType; every library object is
 * held by a unique_ptr whose deleter calls the matching destroy function. nameTableForFace builds
 * a pattern holding only the family and lets fontconfig apply its configuration and defaults. It
 * then takes the best match's file and face index and hands them to sfntTable, which opens a fresh
 * FreeType library and face for that single read. installedFonts lists every font, requesting only
 * its families and file.
 */
#include "SystemFonts.h"

#include <QDebug>
#include <QFile>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <memory>

namespace {

struct PatternDeleter
{
    void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter
{
    void operator()(FcObjectSet *s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter
{
    void operator()(FcFontSet *s) const { FcFontSetDestroy(s); }
};
struct LibraryDeleter
{
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter
{
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// Empty when the object is absent at that index or holds no string; installedFonts relies on this
// to end its family loop.
QString patternString(FcPattern *pattern, const char *object, int index = 0)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

QByteArray sfntTable(const QByteArray &file, int faceIndex, FT_ULong tag)
{
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0)
        return QByteArray();
    LibraryPtr library(raw);
    FT_Face rawFace = nullptr;
    // The file name arrives already in the local 8-bit encoding, because FreeType takes a byte
    // path.
    if (FT_New_Face(library.get(), file.constData(), faceIndex, &rawFace) != 0)
        return QByteArray();
    FacePtr face(rawFace);
    FT_ULong length = 0;
    // The first call, with no buffer, only asks for the table length; the second call fills a
    // buffer of that size.
    if (FT_Load_Sfnt_Table(face.get(), tag, 0, nullptr, &length) != 0 || length == 0)
        return QByteArray();
    QByteArray table(int(length), Qt::Uninitialized);
    if (FT_Load_Sfnt_Table(face.get(), tag, 0, reinterpret_cast<FT_Byte *>(table.data()), &length) != 0)
        return QByteArray();
    return table;
}

} // namespace

namespace SystemFonts {

QByteArray nameTableForFace(const QString &faceName)
{
    if (!FcInit())
        return QByteArray();
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return QByteArray();
    const QByteArray family = faceName.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
    // Both substitution steps must run before FcFontMatch; they fill in the configured aliases and
    // the default values that the match compares against.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match)
        return QByteArray();
    const QString file = patternString(match.get(), FC_FILE);
    int index = 0;
    // A match without an index leaves index at 0, the first face of the file.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    if (file.isEmpty())
        return QByteArray();
    return sfntTable(QFile::encodeName(file), index, TTAG_name);
}

QList<InstalledFont> installedFonts()
{
    QList<InstalledFont> fonts;
    if (!FcInit())
        return fonts;
    PatternPtr pattern(FcPatternCreate());
    ObjectSetPtr objects(FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr));
    if (!pattern || !objects)
        return fonts;
    FontSetPtr set(FcFontList(nullptr, pattern.get(), objects.get()));
    if (!set)
        return fonts;
    fonts.reserve(set->nfont);
    for (int i = 0; i < set->nfont; ++i) {
        InstalledFont font;
        font.file = patternString(set->fonts[i], FC_FILE);
        for (int f = 0;; ++f) {
            const QString name = patternString(set->fonts[i], FC_FAMILY, f);
            if (name.isEmpty())
                break;
            font.families.append(name);
        }
        // A font without a file path is left out, even when it has families.
        if (!font.file.isEmpty())
            fonts.append(font);
    }
    return fonts;
}

} // namespace SystemFonts
