/*
 * Encodes and decodes the little-endian values of local calls: RpcWriter appends to a byte vector,
 * and RpcReader walks a buffer with a cursor, each get failing without moving the cursor when too
 * few bytes remain. Strings carry a presence byte (0 null, 1 present) and then a count of UTF-16
 * units; an interface identity is its 16 raw bytes, then major and minor.
 */
#include "RpcMessage.h"

#include <cstring>

namespace {

template <typename T> void putLittleEndian(std::vector<uint8_t> *bytes, T v)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes->push_back(uint8_t(uint64_t(v) >> (8 * i)));
}

template <typename T> T fromLittleEndian(const uint8_t *p)
{
    uint64_t v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= uint64_t(p[i]) << (8 * i);
    return T(v);
}

} // namespace

void RpcWriter::putByte(uint8_t v)
{
    m_bytes.push_back(v);
}

void RpcWriter::putUInt16(uint16_t v)
{
    putLittleEndian(&m_bytes, v);
}

void RpcWriter::putInt32(int32_t v)
{
    // Sent as its two's-complement bit pattern, which getInt32 turns back, so -1 travels as FF FF
    // FF FF.
    putLittleEndian(&m_bytes, uint32_t(v));
}

void RpcWriter::putUInt32(uint32_t v)
{
    putLittleEndian(&m_bytes, v);
}

void RpcWriter::putInt64(int64_t v)
{
    putLittleEndian(&m_bytes, uint64_t(v));
}

void RpcWriter::putDouble(double v)
{
    uint64_t bits;
    static_assert(sizeof bits == sizeof v, "IEEE double");
    // memcpy copies the bit pattern without reading the double through an integer pointer.
    std::memcpy(&bits, &v, sizeof bits);
    putLittleEndian(&m_bytes, bits);
}

void RpcWriter::putString(const std::u16string &s)
{
    putByte(1);
    // The count is of UTF-16 units, not bytes: u"ab" writes 01, 02 00 00 00, 61 00, 62 00.
    putUInt32(uint32_t(s.size()));
    for (char16_t c : s)
        putUInt16(uint16_t(c));
}

void RpcWriter::putNullString()
{
    putByte(0);
}

void RpcWriter::putInterface(const RpcInterfaceId &id)
{
    m_bytes.insert(m_bytes.end(), id.uuid.begin(), id.uuid.end());
    putUInt16(id.major);
    putUInt16(id.minor);
}

bool RpcReader::take(void *out, size_t n)
{
    // Written as a subtraction so that m_at + n is never formed and cannot overflow.
    if (m_size - m_at < n)
        return false;
    std::memcpy(out, m_data + m_at, n);
    m_at += n;
    return true;
}

bool RpcReader::getByte(uint8_t *v)
{
    return take(v, 1);
}

bool RpcReader::getUInt16(uint16_t *v)
{
    uint8_t b[2];
    if (!take(b, sizeof b))
        return false;
    *v = fromLittleEndian<uint16_t>(b);
    return true;
}

bool RpcReader::getInt32(int32_t *v)
{
    uint32_t u;
    if (!getUInt32(&u))
        return false;
    *v = int32_t(u);
    return true;
}

bool RpcReader::getUInt32(uint32_t *v)
{
    uint8_t b[4];
    if (!take(b, sizeof b))
        return false;
    *v = fromLittleEndian<uint32_t>(b);
    return true;
}

bool RpcReader::getInt64(int64_t *v)
{
    uint8_t b[8];
    if (!take(b, sizeof b))
        return false;
    *v = int64_t(fromLittleEndian<uint64_t>(b));
    return true;
}

bool RpcReader::getDouble(double *v)
{
    uint8_t b[8];
    if (!take(b, sizeof b))
        return false;
    const uint64_t bits = fromLittleEndian<uint64_t>(b);
    std::memcpy(v, &bits, sizeof bits);
    return true;
}

bool RpcReader::getString(std::u16string *s, bool *isNull)
{
    // Read ahead on a copy of the position, so a failed read consumes nothing.
    RpcReader ahead = *this;
    uint8_t present = 0;
    uint32_t count = 0;
    if (!ahead.getByte(&present) || present > 1)
        return false;
    // Halving what is left checks the count without multiplying it, so a count near 2^32 cannot
    // overflow; with 5 bytes left, a count of 3 is refused.
    if (present == 1 && (!ahead.getUInt32(&count) || (ahead.m_size - ahead.m_at) / 2 < count))
        return false;
    // A null string leaves count at 0, so s becomes empty and only isNull tells it from an empty
    // string.
    std::u16string text(count, u'\0');
    for (uint32_t i = 0; i < count; ++i, ahead.m_at += 2)
        text[i] = char16_t(fromLittleEndian<uint16_t>(ahead.m_data + ahead.m_at));
    *this = ahead;
    *s = std::move(text);
    if (isNull)
        *isNull = present == 0;
    return true;
}

bool RpcReader::getInterface(RpcInterfaceId *id)
{
    RpcInterfaceId read;
    // One check covers all 20 bytes, so the reads below cannot fail and a short buffer consumes
    // nothing.
    if (m_size - m_at < read.uuid.size() + 4)
        return false;
    take(read.uuid.data(), read.uuid.size());
    getUInt16(&read.major);
    getUInt16(&read.minor);
    *id = read;
    return true;
}
