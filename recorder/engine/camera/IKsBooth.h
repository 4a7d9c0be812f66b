/*
 * Declares the abstract camera booth the recorder drives through pointers. Through it a caller
 * lists cameras, opens one by list entry or by name pattern, streams samples to a frame sink,
 * converts them, and reads or sets picture controls. Most arguments are passed by pointer.
 */
#pragma once

#include "KsCameraEntry.h"

#include <QObject>
#include <QStringList>
#include <QVector>

class IKsYUVDataCallBack;
class QJsonObject;
struct KsYUVImage;

// Gives the interface default symbol visibility, so its type information and virtual table are
// exported from the shared object.
#define KS_BOOTH_EXPORT __attribute__((visibility("default")))

// The recorder's camera input. Results: 0 success, 1 nothing to do, negative failure codes.
class KS_BOOTH_EXPORT IKsBooth
{
public:
    // Virtual so that a booth destroyed through the interface runs its own destructor.
    virtual ~IKsBooth();

    virtual QObject *getObject() = 0;
    virtual void release() = 0;
    virtual int setYUVDataCallBack(IKsYUVDataCallBack *sink) = 0;
    virtual int setRequestedFormat(int width, int height) = 0;
    virtual int openCamera(const KsCameraEntry *entry) = 0;
    virtual int openCameraReadingProcAmp(const QString *name) = 0;
    virtual int getCurrentFormat(QJsonObject *format) = 0;
    virtual int convertFrame(const uchar *data, const int *length, KsYUVImage *image) = 0;
    virtual int convertFrameRaw(const uchar *data, const int *length, uchar *out) = 0;
    virtual int closeCamera() = 0;
    virtual int startCapture() = 0;
    virtual int stopCapture() = 0;
    virtual bool isCapturing() = 0;
    virtual void onGraphEvent(const int *code) = 0;
    virtual int setRotation(const unsigned *code) = 0;
    virtual int getCameraList(QStringList *names) = 0;
    // Two overloads: one yields names only, the other full entries with device paths.
    virtual int getCameraList(QVector<KsCameraEntry> *entries) = 0;
    virtual int setBrightness(int percent, bool readDefault) = 0;
    virtual int setContrast(int percent, bool readDefault) = 0;
    virtual int setSaturation(int percent, bool readDefault) = 0;
    virtual int getBrightness() = 0;
    virtual int getContrast() = 0;
    virtual int getSaturation() = 0;
};

// The identifier Qt uses to match this interface in qobject_cast and plugin lookups; the suffix
// marks the interface version.
#define IKsBooth_iid "com.zum.Vantry.IKsBooth/1.0"
Q_DECLARE_INTERFACE(IKsBooth, IKsBooth_iid)
