/*
 * Picks a family name from the bytes of an OpenType name table. It checks the header, scans the
 * fixed-size records for family-name entries whose string lies inside the table, and remembers one
 * record per platform. It then decodes the preferred record: UTF-16BE for Windows and Unicode,
 * Latin-1 for Macintosh.
 */
#include "FontNameTable.h"

#include <cstdint>

namespace {

constexpr int kHeaderBytes = 6;
constexpr int kRecordBytes = 12;
constexpr uint16_t kFamilyNameId = 1;

// Callers must keep at + 1 inside bytes; the header and record checks below ensure that.
uint16_t be16(const QByteArray &bytes, int at)
{
    return uint16_t((uint8_t(bytes.at(at)) << 8) | uint8_t(bytes.at(at + 1)));
}

QString utf16be(const QByteArray &bytes, int at, int length)
{
    QString text;
    text.reserve(length / 2);
    // An odd length drops its last byte: a length of 7 gives 3 characters.
    for (int i = 0; i + 1 < length; i += 2)
        text.append(QChar(be16(bytes, at + i)));
    return text;
}

QString latin1(const QByteArray &bytes, int at, int length)
{
    return QString::fromLatin1(bytes.constData() + at, length);
}

} // namespace

QString fontFamilyFromNameTableBytes(const QByteArray &table)
{
    const int size = table.size();
    if (size < kHeaderBytes)
        return QString();
    const uint16_t format = be16(table, 0);
    const uint16_t count = be16(table, 2);
    const int storage = be16(table, 4);
    // storage must lie past the last record and inside the table, so every record read below is in
    // bounds. With count 2, the records end at 6 + 24 = 30, so storage must be at least 30.
    if (format != 0 || count == 0 || storage >= size || storage < kHeaderBytes + kRecordBytes * count)
        return QString();

    int windows = -1, mac = -1, unicode = -1;
    for (int i = 0; i < count; ++i) {
        const int at = kHeaderBytes + kRecordBytes * i;
        const uint16_t platform = be16(table, at);
        const uint16_t encoding = be16(table, at + 2);
        const uint16_t language = be16(table, at + 4);
        const uint16_t nameId = be16(table, at + 6);
        const int length = be16(table, at + 8);
        const int offset = be16(table, at + 10);
        if (nameId != kFamilyNameId || storage + offset + length > size)
            continue;
        // The mask keeps the primary-language bits of the Windows language id.
        if (platform == 3 && encoding <= 1 && (language & 0x3ff) == 9 && windows < 0)
            windows = at;
        else if (platform == 1 && encoding == 0 && language == 0)
            mac = at;
        else if (platform == 0 && encoding < 4 && unicode < 0)
            unicode = at;
    }
    const auto text = [&](int at, bool wide) {
        const int length = be16(table, at + 8);
        const int offset = storage + be16(table, at + 10);
        return wide ? utf16be(table, offset, length) : latin1(table, offset, length);
    };
    if (windows >= 0)
        return text(windows, true);
    if (mac >= 0)
        return text(mac, false);
    if (unicode >= 0)
        return text(unicode, true);
    return QString();
}
