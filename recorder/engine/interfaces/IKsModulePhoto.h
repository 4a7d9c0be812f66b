#pragma once

#include <QObject>
#include <QString>

class IKsMediaPacket;
class IKsModuleFileManager;

// Writes the snapshots of a recording to JPEG files in the recording's folder.
class IKsModulePhoto
{
public:
    class ICallBack
    {
    public:
        virtual ~ICallBack() = default;
        virtual void onStoped() = 0;
        // 0 "PacketTypeError", 1 "DataNullError", 2 "PathError".
        virtual void error(int code, const char *text) = 0;
    };

    virtual ~IKsModulePhoto() = default;
    virtual int init() = 0;
    virtual int start() = 0;
    virtual int stop() = 0;
    virtual int destory() = 0;
    virtual int config(QString folder, QString name) = 0;
    virtual int registerCallback(ICallBack *callback) = 0;
    // 0, or -1 for a packet that is not a photo. The packet stays the pool's.
    virtual int saveMediaPacket(IKsMediaPacket *packet) = 0;
    virtual void setFileManager(IKsModuleFileManager *fileManager) = 0;
};

Q_DECLARE_INTERFACE(IKsModulePhoto, "com.zum.quilla.IKsModulePhoto/1.0")
