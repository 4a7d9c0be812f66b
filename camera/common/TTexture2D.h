#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

struct TTextureDesc
{
    int width = 0;
    int height = 0;
    int format = 0; // a TextureFormat value
    bool staging = false; // a CPU-readable copy rather than a render target
};

// A frame texture in memory, reference-counted like the graphics objects it stands for: made
// with one reference, freed by the last Release. Packed formats are one plane; NV12 is its luma
// plane followed by the interleaved chroma plane at the same row pitch.
class TTexture2D
{
public:
    static TTexture2D *create(const TTextureDesc &desc);
    // Bytes a frame of this description takes; 0 for an unknown format or no size.
    static size_t byteSizeOf(const TTextureDesc &desc);
    static int rowPitchOf(const TTextureDesc &desc);

    // Virtual, so a texture handed to another module is released by the code that made it.
    virtual uint32_t AddRef();
    virtual uint32_t Release();

    const TTextureDesc &desc() const { return m_desc; }
    int width() const { return m_desc.width; }
    int height() const { return m_desc.height; }
    int rowPitch() const { return rowPitchOf(m_desc); }
    uint8_t *data() { return m_data.data(); }
    const uint8_t *data() const { return m_data.data(); }
    size_t byteSize() const { return m_data.size(); }

private:
    explicit TTexture2D(const TTextureDesc &desc);
    virtual ~TTexture2D() = default;

    std::atomic<uint32_t> m_refCount { 1 };
    TTextureDesc m_desc;
    std::vector<uint8_t> m_data;
};

// One reference to a texture, given back when the holder goes.
class TTextureRef
{
public:
    TTextureRef() = default;
    ~TTextureRef() { reset(); }
    TTextureRef(const TTextureRef &o)
        : m_texture(o.m_texture)
    {
        if (m_texture)
            m_texture->AddRef();
    }
    TTextureRef &operator=(const TTextureRef &o)
    {
        if (o.m_texture)
            o.m_texture->AddRef();
        reset();
        m_texture = o.m_texture;
        return *this;
    }

    // Takes over a reference the caller owns.
    void attach(TTexture2D *texture)
    {
        reset();
        m_texture = texture;
    }
    // Hands the reference to the caller.
    TTexture2D *detach()
    {
        TTexture2D *t = m_texture;
        m_texture = nullptr;
        return t;
    }
    void reset()
    {
        if (m_texture)
            m_texture->Release();
        m_texture = nullptr;
    }
    TTexture2D *get() const { return m_texture; }
    TTexture2D *operator->() const { return m_texture; }
    explicit operator bool() const { return m_texture != nullptr; }

private:
    TTexture2D *m_texture = nullptr;
};
