#pragma once

#include "RpcInterfaceId.h"

#include <cstdint>
#include <string>
#include <vector>

// The body of a local call or answer, little-endian: bytes, 32- and 64-bit integers, doubles
// and UTF-16 strings (a flag byte that tells a null string from an empty one, the count of
// code units, the units).
class RpcWriter
{
public:
    void putByte(uint8_t v);
    void putUInt16(uint16_t v);
    void putInt32(int32_t v);
    void putUInt32(uint32_t v);
    void putInt64(int64_t v);
    void putDouble(double v);
    void putString(const std::u16string &s);
    void putNullString();
    void putInterface(const RpcInterfaceId &id);

    const std::vector<uint8_t> &bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads what RpcWriter wrote; every read fails (false, out value untouched) past the end.
class RpcReader
{
public:
    RpcReader(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    { }

    bool getByte(uint8_t *v);
    bool getUInt16(uint16_t *v);
    bool getInt32(int32_t *v);
    bool getUInt32(uint32_t *v);
    bool getInt64(int64_t *v);
    bool getDouble(double *v);
    // isNull (optional) tells a null string, which reads as empty.
    bool getString(std::u16string *s, bool *isNull = nullptr);
    bool getInterface(RpcInterfaceId *id);

    bool atEnd() const { return m_at == m_size; }

private:
    bool take(void *out, size_t n);

    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};
