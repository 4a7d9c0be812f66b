#pragma once

#include "KsWriterParams.h"

#include <map>
#include <string>

struct AVFormatContext;
struct AVStream;

namespace KsFileModule {

struct KsMuxPacket;

// libavformat output of already encoded H.264 and AAC units.
class KsMuxer
{
public:
    enum Error {
        NoContext = 0x10001,
        OpenFailed = 0x10003,
        HeaderFailed = 0x10004,
        WriteFailed = 0x10006,
        NoEncoder = 0x10007,
        NoCodecContext = 0x10008,
        CodecOpenFailed = 0x10009,
        CloseFailed = 0x1000A,
    };
    enum StreamKind { VideoStream = 0, AudioStream = 1 };

    explicit KsMuxer(const KsWriterParams &params);
    ~KsMuxer();
    KsMuxer(const KsMuxer &) = delete;
    KsMuxer &operator=(const KsMuxer &) = delete;

    int open(const std::string &url, const char *formatName, const std::map<std::string, std::string> &options = {});
    // 1 for no data; 0 also when the stream is missing (nothing written).
    int writeFrame(const KsMuxPacket &frame);
    // Off: each packet goes to the format as it comes, with no interleaving queue (the caller
    // keeps every stream's stamps rising). A fragmented MP4 keeps each stream's samples apart
    // within a fragment, and the queue would hold the sound back behind late pictures, where a
    // crash loses it. On by default.
    void setInterleaved(bool interleaved) { m_interleaved = interleaved; }
    // CloseFailed when the index or the last buffered bytes could not be written: the file
    // is then incomplete.
    int close();
    // The errno of the first failed open of or write to the file (ENOSPC for a full disk); 0
    // while every byte reached it. A refused packet that wrote nothing does not count.
    int ioError() const { return m_ioError; }

    // Hands the buffered bytes to the file.
    void flush();
    // A fragmented MP4 writes every packet it was given and the fragment it holds now, and its
    // initial index with it when not yet written (even while a stream has had no packet).
    int flushFragment();

    bool isOpen() const { return m_ctx != nullptr; }
    const std::string &url() const { return m_url; }

private:
    int addStream(int kind);
    void fillBasicParameters(int kind, int codecId, AVStream *stream);
    void freeContext();
    void noteIoError(int averror);

    AVFormatContext *m_ctx = nullptr;
    AVStream *m_audio = nullptr;
    AVStream *m_video = nullptr;
    std::string m_url;
    KsWriterParams m_params;
    int m_ioError = 0;
    bool m_interleaved = true;
};

} // namespace KsFileModule
