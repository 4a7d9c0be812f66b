/*
 * Writes audio and video packets as an HLS playlist with segments, and reports each new segment
 * through the callback. init raises the segment length to at least 2 seconds. start clears the
 * timestamps, the scan offset and the muxer. writePacket converts a packet, sets its duration,
 * opens the muxer on the first packet, writes, and rescans the playlist. stop closes the muxer and
 * rescans, so segments listed at close are also reported. scanPlaylist reads only past the offset
 * where the last segment name it read ended.
 */
#include "KsHlsCreater.h"

#include "IKsMediaPacket.h"
#include "KsMuxPacket.h"
#include "KsMuxer.h"
#include "KsSegmentName.h"
#include "KsToFileCbk.h"

#include <QDebug>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <new>
#include <utility>
#include <vector>

namespace KsFileModule {

namespace {

bool contains(const std::string &line, const char *text)
{
    return line.find(text) != std::string::npos;
}

void chomp(std::string &line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
}

} // namespace

KsHlsCreater::KsHlsCreater() = default;

KsHlsCreater::~KsHlsCreater() = default;

int KsHlsCreater::init(const KsWriterConfig &config)
{
    m_config = config;
    if (m_config.segmentSeconds < 2)
        m_config.segmentSeconds = 2;
    return 0;
}

int KsHlsCreater::start()
{
    m_lastVideoPts = m_lastAudioPts = 0;
    m_nM3u8LastTsPos = 0;
    m_muxer.reset();
    return 0;
}

int KsHlsCreater::writePacket(IKsMediaPacket *packet)
{
    KsMuxPacket frame;
    if (!muxPacketFrom(packet, frame))
        return 2;
    // Duration is the gap from the previous packet of the same stream kind. Video pts 1000, 1040,
    // 1080 give durations 1000, 40, 40, because the last pts starts at 0.
    int64_t &lastPts = frame.streamKind == KsMuxer::VideoStream ? m_lastVideoPts : m_lastAudioPts;
    frame.duration = frame.pts - lastPts;
    lastPts = frame.pts;

    if (!m_muxer) {
        std::unique_ptr<KsMuxer> muxer(new (std::nothrow) KsMuxer(m_config.params));
        if (!muxer)
            return 2;
        // hls_list_size 0 makes the FFmpeg HLS muxer keep every segment in the playlist, which the
        // offset-based scan relies on.
        const std::map<std::string, std::string> options {
            { "hls_list_size", "0" },
            { "hls_time", std::to_string(m_config.segmentSeconds) },
            { "hls_segment_filename", segmentFilePattern(m_config.path) },
        };
        const int rc = muxer->open(playlistPath(), "hls", options);
        // A failed open leaves m_muxer empty, so the next packet tries to open again.
        if (rc != 0)
            return rc;
        m_muxer = std::move(muxer);
    }
    const int rc = m_muxer->writeFrame(frame);
    if (rc != 0)
        return rc;
    scanPlaylist();
    return 0;
}

int KsHlsCreater::stop()
{
    if (!m_muxer)
        return 0;
    m_muxer->close();
    m_muxer.reset();
    scanPlaylist();
    return 0;
}

void KsHlsCreater::scanPlaylist()
{
    const std::string playlist = playlistPath();
    std::ifstream in(playlist, std::ios::binary);
    if (!in)
        return;
    in.seekg(m_nM3u8LastTsPos);
    std::string line;
    bool found = false;
    while (std::getline(in, line)) {
        if (contains(line, "#EXTINF:")) {
            found = true;
            break;
        }
    }
    if (!found)
        return;

    // Every segment listed since the last scan is reported, oldest first: the muxer may list
    // several at once (its interleaving buffer, the trailer).
    std::vector<std::pair<std::string, double>> listed;
    while (found) {
        double duration = 0;
        // A line that fails to parse leaves the duration at 0.
        std::sscanf(line.c_str(), "#EXTINF:%lf,", &duration);
        std::string name;
        // A duration line whose name line is not there yet ends the scan without moving the
        // offset, so the next scan reads it again.
        if (!std::getline(in, name))
            break;
        chomp(name);
        listed.emplace_back(name, duration);
        const std::streamoff pos = in.tellg();
        // When tellg gives -1 the offset stays, and the segment may be listed again; the name
        // check below skips it when it was the last one reported.
        if (pos >= 0)
            m_nM3u8LastTsPos = int32_t(pos);
        found = false;
        while (std::getline(in, line)) {
            if (contains(line, "#EXT-X-ENDLIST"))
                break;
            if (contains(line, "#EXTINF:")) {
                found = true;
                break;
            }
        }
    }

    std::string folder = playlist;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    // With no slash, rfind gives npos and npos + 1 is 0, so the folder is empty and the bare name
    // is reported.
    folder = folder.substr(0, folder.rfind('/') + 1);
    for (const auto &segment : listed) {
        if (segment.first.empty() || segment.first == m_lastReportedSegment)
            continue;
        if (m_callback)
            m_callback->onStop(2, (folder + segment.first).c_str(), segment.second);
        m_lastReportedSegment = segment.first;
        qDebug() << "==========";
        qDebug() << "strNewSegName:" << QString::fromStdString(segment.first) << "dSegDuration:" << segment.second
                 << "m_nM3u8LastTsPos:" << m_nM3u8LastTsPos;
        qDebug() << "==========";
    }
}

} // namespace KsFileModule
