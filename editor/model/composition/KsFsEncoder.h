#pragma once

#include "IKsFsEncoder.h"
#include "KsEncodedPackets.h"
#include "KsFrameRate.h"
#include "ThrdEncoder.h"

#include <condition_variable>
#include <memory>
#include <mutex>

class IKsAudioFrame;
class IKsVideoFrame;
class KsAudioEncoder;
class KsLocalFileMgr;
class KsVideoEncoder;

class KsFsEncoder : public IKsFsEncoder
{
public:
    // Each pass fetches this much sound.
    static constexpr int64_t kAudioChunkUs = 40000;

    KsFsEncoder();
    ~KsFsEncoder() override;
    KsFsEncoder(const KsFsEncoder &) = delete;
    KsFsEncoder &operator=(const KsFsEncoder &) = delete;

    int setFrameSource(std::shared_ptr<IKsFrameSource> source) override;
    int setOutputPath(const QString &path) override;
    int setFormats(const EncodeFormats &formats) override;
    int getFormats(EncodeFormats *formats) override;
    int start() override;
    int setCallBack(ICallBack *callback) override;
    int setPause(bool pause) override;
    bool isPaused() override;
    int stop() override;
    void release() override;

    // The encoder thread's loop.
    void doEncoder();

    // Project time of frame n at the rate, from n alone so that no rounding accumulates.
    static int64_t videoTimeUs(int64_t n, KsFrameRate rate);

private:
    struct Pass;
    enum class Next { Encode, Finished, Stopped, Failed };

    int startWriter();
    Next fetch(int64_t n, Pass &pass);
    std::shared_ptr<IKsAudioFrame> fullChunk(const std::shared_ptr<IKsAudioFrame> &chunk, int rc, int64_t keepUs) const;
    bool encodePass(Pass &pass);
    bool writeAll(const KsEncodedPackets &packets);
    void reportProgress(int64_t timeUs, int64_t durationUs, int &last);
    void finish();
    void fail(int code, const QString &text);
    void failFile(const QString &text);

    // Keeps the output file's errno when it fails.
    class FileWatch;

    bool m_sourceGiven = false;
    bool m_running = false;
    std::shared_ptr<IKsFrameSource> m_source;
    EncodeFormats m_formats;
    ICallBack *m_callback = nullptr;
    QString m_path;
    KsFrameRate m_rate { 25, 1 };
    std::unique_ptr<KsVideoEncoder> m_video;
    std::unique_ptr<KsAudioEncoder> m_audio;
    // Before the file: the file reports into it until the file is gone.
    std::unique_ptr<FileWatch> m_fileWatch;
    std::unique_ptr<KsLocalFileMgr> m_file;
    ThrdEncoder m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_pause = false;
    int64_t m_audioTime = 0;
    bool m_writerFailed = false;
    bool m_reported = false;
};
