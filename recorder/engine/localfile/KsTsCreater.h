#pragma once

#include "IKsToLocalFile.h"
#include "KsWriterConfig.h"

#include <memory>
#include <string>

namespace KsFileModule {

class KsMuxer;

// MPEG-TS segments named <path up to its last ".">NNN.ts, cut at key frames (or, for audio
// alone, by time); each finished segment is reported.
class KsTsCreater : public IKsToLocalFile
{
public:
    KsTsCreater();
    ~KsTsCreater() override;

    int getType() const override { return 2; }
    int init(const KsWriterConfig &config) override;
    int start() override;
    int writePacket(IKsMediaPacket *packet) override;
    int stop() override;
    int uninit() override { return 0; }
    void setCallback(KsToFileCbk *callback) override { m_callback = callback; }

    int segmentSeconds() const { return m_config.segmentSeconds; }

private:
    KsToFileCbk *m_callback = nullptr;
    std::unique_ptr<KsMuxer> m_muxer;
    KsWriterConfig m_config;
    std::string m_currentSegmentName;
    int m_segmentCount = 0;
    double m_segmentStartUs = 0;
    double m_currentUs = 0;
    int64_t m_lastVideoPts = 0;
    int64_t m_lastAudioPts = 0;
    bool m_segmentOpen = false;
};

} // namespace KsFileModule
