#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes that tell blocks and positions apart and are never 0, so silence (0) is never
// mistaken for audio.
std::vector<uint8_t> aoBlock(int block, int bytes);
// Bytes [offset, offset + len) of aoBlock(block, ...).
std::vector<uint8_t> aoBlockPart(int block, int offset, int len);
