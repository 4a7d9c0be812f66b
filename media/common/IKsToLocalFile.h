#pragma once

class IKsMediaPacket;

namespace KsFileModule {

class KsToFileCbk;
struct KsWriterConfig;

// One file writer of the local-file modules.
class IKsToLocalFile
{
public:
    virtual ~IKsToLocalFile() = default;
    // 1 MP4, 2 TS or HLS, 3 image.
    virtual int getType() const = 0;
    virtual int init(const KsWriterConfig &config) = 0;
    virtual int start() = 0;
    virtual int writePacket(IKsMediaPacket *packet) = 0;
    virtual int stop() = 0;
    virtual int uninit() = 0;
    // Not owned; may be null.
    virtual void setCallback(KsToFileCbk *callback) = 0;
};

} // namespace KsFileModule
