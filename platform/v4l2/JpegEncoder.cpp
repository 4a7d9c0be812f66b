/*
 * Compresses I420 frames to JPEG with one long-lived libjpeg compressor whose errors unwind by
 * longjmp into encode instead of ending the process. Planes go in as raw downsampled rows. The
 * output lands in a malloc'd block that the Compressor keeps across calls and hands to
 * jpeg_mem_dest each time.
 */
#include "JpegEncoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

struct ErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void onJpegError(j_common_ptr cinfo)
{
    // The default handler would exit the process.
    longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

void silence(j_common_ptr, int) { }

} // namespace

struct JpegEncoder::Compressor
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    unsigned char *buffer = nullptr; // malloc'd; libjpeg may replace it when it grows
    // The size of buffer as last known here; a zero size makes jpeg_mem_dest allocate a block of
    // its own.
    unsigned long capacity = 0;

    Compressor()
    {
        cinfo.err = jpeg_std_error(&err.pub);
        err.pub.error_exit = onJpegError;
        err.pub.emit_message = silence;
        jpeg_create_compress(&cinfo);
    }
    ~Compressor()
    {
        jpeg_destroy_compress(&cinfo);
        free(buffer);
    }
};

JpegEncoder::JpegEncoder(int quality)
    : m_c(new Compressor)
    , m_quality(quality)
{ }

JpegEncoder::~JpegEncoder() = default;

bool JpegEncoder::encode(const uint8_t *y, int strideY, const uint8_t *u, int strideU, const uint8_t *v, int strideV,
    int width, int height, std::vector<uint8_t> *out)
{
    out->clear();
    if (width <= 0 || height <= 0 || width % 16 != 0)
        return false;
    jpeg_compress_struct &cinfo = m_c->cinfo;
    unsigned char *given = m_c->buffer;
    unsigned long size = m_c->capacity;

    // Rows of one call: 16 luma rows, 8 rows of each chroma plane; the last rows repeat.
    JSAMPROW rowsY[16], rowsU[8], rowsV[8];
    JSAMPARRAY planes[3] = { rowsY, rowsU, rowsV };
    const int chromaHeight = (height + 1) / 2;

    // Reached again through onJpegError's longjmp: the half-written stream is abandoned and the
    // compressor is left ready for the next call.
    if (setjmp(m_c->err.jump)) {
        jpeg_abort_compress(&cinfo);
        // If libjpeg swapped in a block of its own, the one passed in is freed and the capacity
        // forgotten.
        if (m_c->buffer != given) {
            free(given);
            m_c->capacity = 0;
        }
        return false;
    }
    jpeg_mem_dest(&cinfo, &m_c->buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, JCS_YCbCr);
    jpeg_set_quality(&cinfo, m_quality, TRUE);
    // Raw input with luma sampled 2x2 and chroma 1x1 is 4:2:0, so each jpeg_write_raw_data call
    // takes 16 luma rows and 8 rows of each chroma plane.
    cinfo.raw_data_in = TRUE;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int row = int(cinfo.next_scanline);
        for (int i = 0; i < 16; ++i)
            rowsY[i] = const_cast<JSAMPROW>(y + size_t(std::min(row + i, height - 1)) * size_t(strideY));
        for (int i = 0; i < 8; ++i) {
            const int cr = std::min(row / 2 + i, chromaHeight - 1);
            rowsU[i] = const_cast<JSAMPROW>(u + size_t(cr) * size_t(strideU));
            rowsV[i] = const_cast<JSAMPROW>(v + size_t(cr) * size_t(strideV));
        }
        jpeg_write_raw_data(&cinfo, planes, 16);
    }
    jpeg_finish_compress(&cinfo);

    if (m_c->buffer != given) {
        // libjpeg grew into a block of its own; keep that one for the next picture.
        free(given);
    }
    // size now holds the encoded length; the largest length seen is passed in next time as the
    // known capacity.
    if (size > m_c->capacity)
        m_c->capacity = size;
    out->assign(m_c->buffer, m_c->buffer + size);
    return true;
}
