#pragma once

class IKsMediaPacket;
class IKsModuleFileManager;
class KsToLocalFileCbk;
struct KsLocalFileParams;

// Turns the encoded packets of a recording into files on disk.
class IKsModuleLocalFile
{
public:
    virtual ~IKsModuleLocalFile() = default;
    virtual int init() = 0;
    virtual int setFileManager(IKsModuleFileManager *fileManager) = 0;
    virtual void registerCallback(KsToLocalFileCbk *callback) = 0;
    // 0; 2 when a writer cannot be made or params is null; 3 when a writer refused to start.
    virtual int start(const KsLocalFileParams *params) = 0;
    // 0 written; 2 null packet or no writer for it; 3 the writer failed.
    virtual int writePacket(IKsMediaPacket *packet) = 0;
    // 0, or 2 when no recording runs; 1 when the file is being finished in the background:
    // its reports and then OnFinished follow.
    virtual int stop() = 0;
    virtual int uninit() = 0;
};

// The recorder's local-file module (MP4 writer and image writer).
IKsModuleLocalFile *createKsModuleLocalFile();
