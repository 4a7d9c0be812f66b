/*
 * Implements CQueBuf's storage: reserve swaps in a new block, over-allocated where needed so data
 * can start on an alignment boundary, and write copies into that block at readOffset.
 */
#include "CQueBuf.h"

#include <cstdlib>
#include <cstring>
#include <new>

CQueBuf::~CQueBuf()
{
    freeBlock();
}

void CQueBuf::freeBlock()
{
    delete[] block;
    block = nullptr;
    data = nullptr;
    capacity = 0;
    length = 0;
}

int CQueBuf::reserve(int n)
{
    if (n <= 0)
        return -1;
    if (capacity >= n)
        return 1;

    // The old block goes first, so a failed allocation leaves the buffer empty rather than at its
    // old size.
    freeBlock();
    // The alignment - 1 spare bytes keep n bytes usable after rounding: alignment 16 and a block
    // at 0x1003 put data at 0x1010.
    const size_t extra = alignment > 0 ? size_t(alignment) - 1 : 0;
    block = new (std::nothrow) uint8_t[size_t(n) + extra];
    if (!block)
        return -1;
    uintptr_t start = reinterpret_cast<uintptr_t>(block);
    if (alignment > 0)
        start = (start + uintptr_t(alignment) - 1) / uintptr_t(alignment) * uintptr_t(alignment);
    data = reinterpret_cast<uint8_t *>(start);
    capacity = n;
    length = 0;
    return 0;
}

int CQueBuf::write(const void *src, int len)
{
    if (len < 0 || len > capacity - readOffset || (len > 0 && !src))
        return -1;
    if (len > 0)
        std::memcpy(data + readOffset, src, size_t(len));
    length = len;
    return 0;
}
