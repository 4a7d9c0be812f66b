#pragma once

#include "EncodeFormats.h"

#include <QString>

#include <cstdint>
#include <memory>

class IKsFrameSource;

// Turns a frame source (the project) into an MP4 file with H.264 and AAC on a thread of its
// own. Made by create, ended by release.
class IKsFsEncoder
{
public:
    // Called on the encoder thread; stop and release must not be called from inside.
    class ICallBack
    {
    public:
        virtual ~ICallBack() = default;
        // The run failed; onStoped follows.
        virtual void error(int code, const char *text) = 0;
        // The run has ended, for any reason; called once.
        virtual void onStoped() = 0;
        // Progress in per mille, only when it changed; never 0.
        virtual void onProgress(int permille) = 0;
        // Why a run failed, told just before error when known: the output file's errno (ENOSPC,
        // EACCES, ...), or the project time at which no picture could be read from a source.
        virtual void onFileFailed(int errnum) { (void)errnum; }
        virtual void onSourceFailed(int64_t timeUs) { (void)timeUs; }
    };

    static IKsFsEncoder *create();

    virtual ~IKsFsEncoder() = default;
    virtual int setFrameSource(std::shared_ptr<IKsFrameSource> source) = 0;
    virtual int setOutputPath(const QString &path) = 0;
    virtual int setFormats(const EncodeFormats &formats) = 0;
    virtual int getFormats(EncodeFormats *formats) = 0;
    // 0; -401 without a frame source; -403 without a path or with a source of duration 0;
    // -406 / -408 when the video or the audio encoder cannot be made or opened.
    virtual int start() = 0;
    virtual int setCallBack(ICallBack *callback) = 0;
    // -1 when not running.
    virtual int setPause(bool pause) = 0;
    virtual bool isPaused() = 0;
    // -1 when not running; else ends the run (the file is closed) and waits for the thread.
    virtual int stop() = 0;
    // Stops, then destroys the encoder.
    virtual void release() = 0;
};
