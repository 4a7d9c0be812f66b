/*
 * Converts camera textures into 32-bit pictures with libyuv and copies textures into staging and
 * shared frames. convert refuses to run until setOutput has given a positive size and a 32-bit
 * format. It uses those settings to make the output only when the reference is empty. toArgb turns
 * the input into B, G, R, A bytes, either straight into the output or into the scratch buffer that
 * ARGBScale then scales, and R and B are swapped last for R8G8B8A8. copyToStaging and copyToShared
 * drop a target that no longer fits, so the next call makes a new one.
 */
#include "TTextureCopier.h"

#include "FrameResults.h"
#include "TSharedTexture.h"

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>

#include <cstring>

namespace {

// Input to B, G, R, A bytes; false for a layout the copier does not read.
bool toArgb(const TTexture2D &input, uint8_t *dst, int dstPitch)
{
    const int w = input.width(), h = input.height();
    const uint8_t *src = input.data();
    switch (input.desc().format) {
    case TextureFormat::kYuy2:
        return libyuv::YUY2ToARGB(src, input.rowPitch(), dst, dstPitch, w, h) == 0;
    case TextureFormat::kNv12:
        // The NV12 chroma plane starts right after the height luma rows at the same pitch, which
        // is the layout TTexture2D gives NV12.
        return libyuv::NV12ToARGB(src, input.rowPitch(), src + size_t(input.rowPitch()) * size_t(h), input.rowPitch(),
                   dst, dstPitch, w, h)
            == 0;
    case TextureFormat::kB8G8R8A8:
    case TextureFormat::kB8G8R8X8:
        // libyuv ARGB is B, G, R, A in memory, so these inputs are copied as they are; an R8G8B8A8
        // input reaches the default case and is not read.
        return libyuv::ARGBCopy(src, input.rowPitch(), dst, dstPitch, w, h) == 0;
    default:
        return false;
    }
}

} // namespace

bool TTextureCopier::isOutputFormat(int format)
{
    return format == TextureFormat::kB8G8R8A8 || format == TextureFormat::kB8G8R8X8
        || format == TextureFormat::kR8G8B8A8;
}

int32_t TTextureCopier::initialise()
{
    m_outputWidth = 0;
    m_outputHeight = 0;
    m_scratch.clear();
    m_scratch.shrink_to_fit();
    return FrameResult::kOk;
}

int32_t TTextureCopier::setOutput(int width, int height, int format)
{
    m_outputWidth = width;
    m_outputHeight = height;
    m_outputFormat = format;
    return FrameResult::kOk;
}

int32_t TTextureCopier::convert(TTexture2D *input, int, TTextureRef &output)
{
    if (!input)
        return FrameResult::kPointer;
    // A size of zero, as left by initialise, means no output has been set.
    if (m_outputWidth <= 0 || m_outputHeight <= 0)
        return FrameResult::kNotFound;
    if (!isOutputFormat(m_outputFormat))
        return FrameResult::kUnsupportedType;
    // Only an empty reference is made from the settings; a texture the caller passes in keeps its
    // own size and format, and that format is checked next.
    if (!output) {
        TTextureDesc desc;
        desc.width = m_outputWidth;
        desc.height = m_outputHeight;
        desc.format = m_outputFormat;
        output.attach(TTexture2D::create(desc));
        if (!output)
            return FrameResult::kOutOfMemory;
    }
    TTexture2D &out = *output.get();
    if (!isOutputFormat(out.desc().format))
        return FrameResult::kUnsupportedType;
    const int w = input->width(), h = input->height();
    bool ok;
    // When the sizes match, the input is converted straight into the output and the scratch buffer
    // is not touched.
    if (w == out.width() && h == out.height()) {
        ok = toArgb(*input, out.data(), out.rowPitch());
    } else {
        // The scratch buffer takes the input's size on each call; e.g. a 1920x1080 input needs
        // 8294400 bytes. Only initialise gives the memory back.
        m_scratch.resize(size_t(w) * size_t(h) * 4);
        ok = toArgb(*input, m_scratch.data(), w * 4)
            && libyuv::ARGBScale(m_scratch.data(), w * 4, w, h, out.data(), out.rowPitch(), out.width(), out.height(),
                   libyuv::kFilterBilinear)
                == 0;
    }
    if (!ok)
        return FrameResult::kUnsupportedType;
    // ARGBToABGR swaps red and blue in place, turning B, G, R, A into R, G, B, A.
    if (out.desc().format == TextureFormat::kR8G8B8A8)
        libyuv::ARGBToABGR(out.data(), out.rowPitch(), out.data(), out.rowPitch(), out.width(), out.height());
    return FrameResult::kOk;
}

int32_t TTextureCopier::copyToStaging(TTexture2D *source, TTextureRef &staging)
{
    if (!source)
        return FrameResult::kPointer;
    if (!staging) {
        TTextureDesc desc = source->desc();
        desc.staging = true;
        staging.attach(TTexture2D::create(desc));
        if (!staging)
            return FrameResult::kOutOfMemory;
    }
    // A staging texture that does not match is released, so the next call makes a new one from the
    // source.
    if (staging->width() != source->width() || staging->height() != source->height()
        || staging->desc().format != source->desc().format) {
        staging.reset();
        return FrameResult::kNotFound;
    }
    // Width, height and format match, and the staging flag does not enter byteSizeOf, so both
    // textures have the same byte size.
    std::memcpy(staging->data(), source->data(), source->byteSize());
    return FrameResult::kOk;
}

int32_t TTextureCopier::copyToShared(TTexture2D *source, std::unique_ptr<TSharedTexture> &shared)
{
    if (!source)
        return FrameResult::kPointer;
    if (!shared) {
        shared = TSharedTexture::create(source->desc());
        if (!shared)
            return FrameResult::kFail;
    }
    // write fails on a description mismatch; dropping the shared frame makes the next call create
    // one with a new handle.
    if (!shared->write(*source)) {
        shared.reset();
        return FrameResult::kNotFound;
    }
    return FrameResult::kOk;
}
