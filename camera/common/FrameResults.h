#pragma once

#include <cstdint>

// Status codes of the frame path, with the values callers of the camera interfaces know.
namespace FrameResult {
constexpr int32_t kOk = 0;
constexpr int32_t kPointer = int32_t(0x80004003);
constexpr int32_t kFail = int32_t(0x80004005);
constexpr int32_t kOutOfMemory = int32_t(0x8007000E);
// ERROR_NOT_FOUND as a status: an output of no size, or a target of the wrong size.
constexpr int32_t kNotFound = int32_t(0x80070490);
constexpr int32_t kUnsupportedType = int32_t(0xC00D6D76);
constexpr int32_t kInvalidIndex = int32_t(0xC00D36BF);
} // namespace FrameResult

// Pixel formats of frame textures, numbered as the graphics API numbers them.
namespace TextureFormat {
constexpr int kR8G8B8A8 = 28;
constexpr int kB8G8R8A8 = 87;
constexpr int kB8G8R8X8 = 88;
constexpr int kNv12 = 103;
constexpr int kYuy2 = 107;
} // namespace TextureFormat
