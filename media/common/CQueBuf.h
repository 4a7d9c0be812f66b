#pragma once

#include <cstdint>

// A growable byte buffer that owns its memory. Growing discards the old contents:
// callers reserve before they copy.
class CQueBuf
{
public:
    CQueBuf() = default;
    virtual ~CQueBuf();
    CQueBuf(const CQueBuf &) = delete;
    CQueBuf &operator=(const CQueBuf &) = delete;

    // -1 for n <= 0 or a failed allocation (the buffer is then empty); 1 when the capacity
    // already suffices (contents kept); 0 after a new block was allocated (length 0).
    int reserve(int n);

    // Copies len bytes to the data start and sets the length; -1 when len is negative or
    // beyond the capacity (nothing is copied).
    int write(const void *src, int len);

    int32_t capacity = 0;
    int32_t length = 0;
    int32_t alignment = 0;
    uint8_t *block = nullptr;
    uint8_t *data = nullptr;
    int32_t readOffset = 0;
    int32_t fillLength = 0;

private:
    void freeBlock();
};
