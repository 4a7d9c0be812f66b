#pragma once

#include "SharedMemory.h"
#include "TTexture2D.h"

#include <cstdint>
#include <memory>

// The shared copy of a camera's latest frame, a shared-memory object that clients find by its
// handle: a header (magic, width, height, format, row pitch, a sequence that is odd while the
// frame is being written) and the frame as the camera delivered it. Every shared frame made
// gets a handle of its own, a nonzero value below 2^31, so a client holding an old handle
// never reads a frame that has been replaced by one of another size.
class TSharedTexture
{
public:
    // Service side: a new shared frame for frames of this description.
    static std::unique_ptr<TSharedTexture> create(const TTextureDesc &desc);

    uint32_t handle() const { return m_handle; }
    const TTextureDesc &desc() const { return m_desc; }
    // Copies a frame of the same description in; false when it does not match.
    bool write(const TTexture2D &frame);

    // Client side: opens the shared frame of a handle read-only (empty when it is gone or not
    // a shared frame of ours) ...
    static std::unique_ptr<TSharedTexture> open(uint32_t handle);
    // ... and copies the latest whole frame out (a new texture with one reference).
    bool read(TTextureRef &out) const;

private:
    TSharedTexture() = default;

    SharedMemory m_memory;
    uint32_t m_handle = 0;
    TTextureDesc m_desc;
};
