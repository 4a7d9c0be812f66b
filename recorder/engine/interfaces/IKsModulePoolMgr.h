#pragma once

class IKsMediaPacket;
class IKsModulePhoto;
class IKsModuleLocalFile;

// The packet pool: owns every media packet of a recorder, lends empty ones to producers and
// hands filled ones to the local-file module (audio, video) and the photo module (photos).
class IKsModulePoolMgr
{
public:
    // Nothing is ever reported through it; kept for the adapters that implement it.
    class ICallBack
    {
    public:
        virtual ~ICallBack() = default;
    };

    // The destructor requires a stopped pool; uninit() deletes the pool.
    virtual ~IKsModulePoolMgr() = default;
    virtual int init() = 0;
    virtual int start() = 0;
    // Drains (see drain()), then ends and joins the output threads.
    virtual int stop() = 0;
    virtual int uninit() = 0;
    virtual int registerCallback(ICallBack *callback, void *user) = 0;
    virtual int setPhotoModule(IKsModulePhoto *photo) = 0;
    virtual int setLocalFileModule(IKsModuleLocalFile *localFile) = 0;
    virtual int reserved8(void *) { return -1; }
    // Null before init, when the stop event is set, or when none is free within timeoutMs
    // (0 = no wait, negative = no limit).
    virtual IKsMediaPacket *getFreeAudioPacket(int timeoutMs) = 0;
    virtual IKsMediaPacket *getFreeVideoPacket(int timeoutMs) = 0;
    virtual IKsMediaPacket *getFreePhotoPacket(int timeoutMs) = 0;
    // 0 when queued. -1 before init, for a null packet, or when the pool is not running
    // (stopped or draining): the packet then goes back to the free list of its type.
    virtual int pushAudioPacket(IKsMediaPacket *packet) = 0;
    virtual int pushVideoPacket(IKsMediaPacket *packet) = 0;
    virtual int pushPhotoPacket(IKsMediaPacket *packet) = 0;
    virtual int setMaxDuration(int seconds) = 0;
    // Stops accepting pushes, then hands every queued audio/video packet to the local-file
    // module and every queued photo to the photo module, and returns once all are back in
    // their free lists. Call it before the writer is stopped so the tail of a recording
    // reaches its file and nothing is left over for the next one. 0, or -401 before init.
    virtual int drain() = 0;
};

// A new pool, not yet initialised.
IKsModulePoolMgr *createKsModulePoolMgr();
