/*
 * Makes byte i of a block (block*37 + offset + i) % 251 + 1, always between 1 and 251; block 1
 * begins 38, 39.
 */
#include "AoPattern.h"

std::vector<uint8_t> aoBlockPart(int block, int offset, int len)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(len));
    for (int i = 0; i < len; ++i)
        bytes[size_t(i)] = uint8_t((block * 37 + offset + i) % 251 + 1);
    return bytes;
}

std::vector<uint8_t> aoBlock(int block, int bytes)
{
    return aoBlockPart(block, 0, bytes);
}
