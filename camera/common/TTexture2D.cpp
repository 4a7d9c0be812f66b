/*
 * Computes how frame textures are laid out in memory and manages their lifetime. rowPitchOf and
 * byteSizeOf work out the pitch and total size from a description, and create refuses any
 * description whose size comes out as 0. The reference count starts at 1 and frees the object when
 * Release brings it to zero.
 */
#include "TTexture2D.h"

#include "FrameResults.h"

int TTexture2D::rowPitchOf(const TTextureDesc &desc)
{
    // Rounds an odd width up to even for the YUV formats, which pair pixels horizontally; e.g.
    // width 641 becomes 642, giving a YUY2 pitch of 1284.
    const int evenWidth = (desc.width + 1) & ~1;
    switch (desc.format) {
    case TextureFormat::kYuy2:
        return evenWidth * 2;
    case TextureFormat::kNv12:
        return evenWidth;
    case TextureFormat::kR8G8B8A8:
    case TextureFormat::kB8G8R8A8:
    case TextureFormat::kB8G8R8X8:
        return desc.width * 4;
    default:
        return 0;
    }
}

size_t TTexture2D::byteSizeOf(const TTextureDesc &desc)
{
    if (desc.width <= 0 || desc.height <= 0)
        return 0;
    const size_t pitch = size_t(rowPitchOf(desc));
    // NV12 adds half the rows, rounded up, for its chroma plane; e.g. height 1080 gives 1080 + 540
    // = 1620 rows of pitch bytes.
    const size_t rows
        = desc.format == TextureFormat::kNv12 ? size_t(desc.height) + size_t(desc.height + 1) / 2 : size_t(desc.height);
    return pitch * rows;
}

TTexture2D *TTexture2D::create(const TTextureDesc &desc)
{
    if (byteSizeOf(desc) == 0)
        return nullptr;
    return new TTexture2D(desc);
}

TTexture2D::TTexture2D(const TTextureDesc &desc)
    : m_desc(desc)
    , m_data(byteSizeOf(desc))
{ }

uint32_t TTexture2D::AddRef()
{
    return ++m_refCount;
}

uint32_t TTexture2D::Release()
{
    const uint32_t count = --m_refCount;
    // The decremented count is kept in a local because the members must not be read after delete
    // this.
    if (count == 0)
        delete this;
    return count;
}
