#pragma once

#include "TTexture2D.h"

#include <cstdint>
#include <memory>
#include <vector>

class TSharedTexture;

// Converts camera frames (YUY2, NV12) into 32-bit pictures of another size and makes copies of
// textures: a CPU-readable one, and the shared one clients open by handle. Results are status
// codes (FrameResults.h). Not locked: its owner serialises the calls.
class TTextureCopier
{
public:
    // Forgets the output settings; the copier stays usable.
    int32_t initialise();
    int32_t setOutput(int width, int height, int format);
    // Scales the whole input to the whole output. The output is made from the output settings
    // when the reference is empty, else written at its own size. Each call takes its input's
    // size anew. Outputs: B8G8R8A8 and B8G8R8X8 (bytes B, G, R, X), R8G8B8A8 (R, G, B, A).
    int32_t convert(TTexture2D *input, int arraySlice, TTextureRef &output);
    // Copies source into a staging texture of its size; one of another size is dropped (the
    // call fails, the next one makes it anew).
    int32_t copyToStaging(TTexture2D *source, TTextureRef &staging);
    // The same for the shared frame; a new shared frame has a new handle.
    int32_t copyToShared(TTexture2D *source, std::unique_ptr<TSharedTexture> &shared);

    static bool isOutputFormat(int format);

private:
    int m_outputWidth = 0;
    int m_outputHeight = 0;
    int m_outputFormat = 0;
    std::vector<uint8_t> m_scratch; // the input as 32-bit pixels when it must be scaled
};
