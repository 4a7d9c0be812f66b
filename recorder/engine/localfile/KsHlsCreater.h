#pragma once

#include "IKsToLocalFile.h"
#include "KsWriterConfig.h"

#include <memory>
#include <string>

namespace KsFileModule {

class KsMuxer;

// An HLS playlist (<path>-index.m3u8) with its segments; each segment the playlist lists
// is reported once, when it first appears there.
class KsHlsCreater : public IKsToLocalFile
{
public:
    KsHlsCreater();
    ~KsHlsCreater() override;

    int getType() const override { return 2; }
    int init(const KsWriterConfig &config) override;
    int start() override;
    int writePacket(IKsMediaPacket *packet) override;
    int stop() override;
    int uninit() override { return 0; }
    void setCallback(KsToFileCbk *callback) override { m_callback = callback; }

    int segmentSeconds() const { return m_config.segmentSeconds; }
    std::string playlistPath() const { return m_config.path + kPlaylistSuffix; }

    static constexpr const char *kPlaylistSuffix = "-index.m3u8";

private:
    void scanPlaylist();

    KsToFileCbk *m_callback = nullptr;
    std::unique_ptr<KsMuxer> m_muxer;
    KsWriterConfig m_config;
    std::string m_lastReportedSegment;
    int32_t m_nM3u8LastTsPos = 0;
    int64_t m_lastVideoPts = 0;
    int64_t m_lastAudioPts = 0;
};

} // namespace KsFileModule
