/*
 * Declares the media-file source as both the editor's frame-source interface and the library's
 * background runner, so the library's long tasks run through run() and read cancellation and
 * progress back through cancelled() and callback().
 */
#pragma once

#include "IKsMediafeed.h"
#include "KsFrameFormats.h"

#include <LdAVSource.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class KsFitGraph;
class KsAudioConverter;

// A media file over the media-source library, fitted to the project's formats.
class KsAVFrameProvider : public IKsMediafeed, public LdMEdia::LdAVSource::IAVSourceBackgroundRunner
{
public:
    KsAVFrameProvider();
    ~KsAVFrameProvider() override;
    KsAVFrameProvider(const KsAVFrameProvider &) = delete;
    KsAVFrameProvider &operator=(const KsAVFrameProvider &) = delete;

    int getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out) override;
    int getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out) override;
    int setVideoFormat(const VideoFormat *format) override;
    // fullSize false: pictures come already scaled to the target height (thumbnails).
    int setVideoFormat(const VideoFormat *format, bool fullSize);
    int setAudioFormat(const AudioFormat *format) override;
    int64_t getDuration() override;

    int open(const char *path, ICallBack *callback) override;
    void stop() override;
    bool hasVideo() override;
    bool hasAudio() override;
    bool getMediaInfo(MediaFileInfo *info) override;
    void close() override;

    void run(std::function<void(LdMEdia::LdAVSource::IAVSourceProgressSink *)> task) override;

    // For the progress sink.
    ICallBack *callback() const { return m_callback; }
    bool cancelled() const { return m_cancel.load() != 0; }

private:
    void openThread();
    void joinOpenThread();

    // Made in the constructor and destroyed in the destructor; when null, open, the frame fetches
    // and getMediaInfo fail.
    LdMEdia::LdAVSource::IAVSourceProvider *m_source = nullptr;
    std::string m_path;
    ICallBack *m_callback = nullptr;
    // Raised by stop, close and the destructor, lowered by each open.
    std::atomic<char> m_cancel { 0 };
    std::thread m_openThread;
    // Guards m_openThread across open, stop, close and the destructor.
    std::mutex m_threadMutex;
    VideoFormat m_videoFormat { KsChromaI420, 1280, 720, 1, 25 };
    AudioFormat m_audioFormat { 2, 48000, 32, 0 };
    std::unique_ptr<KsAudioConverter> m_converter;
    std::unique_ptr<KsFitGraph> m_fitGraph;
    // Held through each video or audio call, so format changes and fetches on one side never
    // interleave.
    std::mutex m_videoMutex;
    std::mutex m_audioMutex;
};
