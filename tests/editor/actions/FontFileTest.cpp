/*
 * Builds naming tables byte by byte to test how the family name is chosen and how broken tables
 * are refused. It then checks the face-name lookups against the test system's font mapping.
 */
#include "FontNameTable.h"
#include "KsFontFile.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <vector>

namespace {

struct NameRecord
{
    uint16_t platform, encoding, language, nameId;
    // Not re-encoded: Windows and Unicode records get big-endian UTF-16 from utf16be, while
    // Macintosh records hold raw single bytes.
    QByteArray text; // stored as given
};

void put16(QByteArray &bytes, int value)
{
    // Writes the high byte first, as the table stores its 16-bit fields.
    bytes.append(char((value >> 8) & 0xff));
    bytes.append(char(value & 0xff));
}

QByteArray utf16be(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text)
        put16(bytes, c.unicode());
    return bytes;
}

// A naming table: header, records, then the strings in record order.
QByteArray nameTable(const std::vector<NameRecord> &records, int format = 0, int storageShift = 0)
{
    QByteArray table;
    put16(table, format);
    put16(table, int(records.size()));
    // The storage offset is the 6-byte header plus 12 bytes per record, moved by storageShift.
    // With one record it is 18. A shift of -1 points into the record, and a shift of 200 points
    // past data that the case then cuts short.
    put16(table, 6 + 12 * int(records.size()) + storageShift);
    QByteArray storage;
    for (const NameRecord &r : records) {
        put16(table, r.platform);
        put16(table, r.encoding);
        put16(table, r.language);
        put16(table, r.nameId);
        put16(table, r.text.size());
        // Offsets are relative to the start of storage, so each string begins where the previous
        // one ended.
        put16(table, storage.size());
        storage.append(r.text);
    }
    // For a positive shift, zero padding places the strings at the shifted offset.
    return table + QByteArray(storageShift, '\0') + storage;
}

TEST(editor_actions_FontFile, NameTableChoosesWindowsEnglishThenMacintoshThenUnicode)
{
    const NameRecord windowsEn { 3, 1, 0x0409, 1, utf16be("Win Family") };
    const NameRecord windowsZh { 3, 1, 0x0804, 1, utf16be("中文名") };
    const NameRecord mac1 { 1, 0, 0, 1, "Mac First" };
    const NameRecord mac2 { 1, 0, 0, 1, "Mac L\xe4st" };
    const NameRecord unicode { 0, 3, 0, 1, utf16be("Uni Family") };
    const NameRecord subfamily { 3, 1, 0x0409, 2, utf16be("Bold") };
    struct Case
    {
        const char *name;
        QByteArray table;
        QString family;
    };
    // Where the Windows English record sits in the list does not change the pick. Between two
    // Macintosh records the later one is taken, and its bytes are expected decoded as Latin-1.
    const Case cases[] = {
        { "all kinds", nameTable({ unicode, mac1, windowsZh, windowsEn }), "Win Family" },
        { "no Windows English", nameTable({ unicode, mac1, mac2, windowsZh }), QString::fromLatin1("Mac L\xe4st") },
        { "Unicode only", nameTable({ subfamily, unicode }), "Uni Family" },
        { "no family record", nameTable({ subfamily }), QString() },
        { "format 1", nameTable({ windowsEn }, 1), QString() },
        { "storage inside the records", nameTable({ windowsEn }, -1), QString() },
        { "storage past the end", nameTable({ windowsEn }, 200).left(6 + 12 + 100), QString() },
        { "string past the end", nameTable({ windowsEn }).left(6 + 12 + 4), QString() },
        { "empty", QByteArray(), QString() },
    };
    for (const Case &c : cases)
        EXPECT_EQ(fontFamilyFromNameTableBytes(c.table), c.family) << c.name;
}

// The test environment maps "Microsoft YaHei" to WenQuanYi Micro Hei.
TEST(editor_actions_FontFile, FaceNameGivesTheFileOfTheFontTheSystemMapsItTo)
{
    EXPECT_EQ(fontFamilyFromNameTable("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"));
    const QString file = fontFileForName("Microsoft YaHei");
    EXPECT_TRUE(QFileInfo(file).isAbsolute()) << file.toStdString();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("wqy-microhei.ttc"));
    EXPECT_EQ(findFontFileInRegistry("WenQuanYi Micro"), file);
    EXPECT_TRUE(findFontFileInRegistry("wenquanyi micro").isEmpty()); // case-sensitive
}

} // namespace
