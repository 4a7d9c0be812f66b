#pragma once

#include "IKsToLocalFile.h"

namespace KsFileModule {

// Stands beside the MP4 writer; photos reach the photo module through the pool instead, so
// it has no file to write and refuses every packet.
class KsImgCreater : public IKsToLocalFile
{
public:
    int getType() const override { return 3; }
    int init(const KsWriterConfig &) override { return 0; }
    int start() override { return 0; }
    // 2 for a null or non-photo packet; -1 for a photo (no target name).
    int writePacket(IKsMediaPacket *packet) override;
    int stop() override { return 0; }
    int uninit() override { return 0; }
    void setCallback(KsToFileCbk *callback) override { m_callback = callback; }

private:
    KsToFileCbk *m_callback = nullptr;
};

} // namespace KsFileModule
