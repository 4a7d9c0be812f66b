#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class IKsMainWidgetCommander;
class IKsModuleFileManager;

// What the main UI controller asks of the recording coordinator. KsControllerCommanderLink
// forwards it to KsMasterCommander; tests put a recording fake in its place.
class IKsControllerCommander : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // recordType: 0 full screen, 1 area, 2 camera only.
    virtual bool startToRecord(const QStringList &microphoneIds, const QRect &captureRect, const int &recordType,
        const QString &folderName, const QString &recordName)
        = 0;
    virtual void stopToRecord(const bool &discard) = 0;
    virtual void pauseRecord(const bool &pause) = 0;
    virtual bool isRecording() const = 0;
    // Milliseconds of the recording clock (the control bar's time).
    virtual qint64 getRecordTime() const = 0;
    virtual int clipImage() = 0;

    virtual bool startPreviewCamera() = 0;
    virtual bool stopPreviewCamera() = 0;
    virtual QSize getCameraSize() const = 0;
    virtual void repaintCamera() = 0;

    virtual void updateSettings() = 0;
    // Whether the recordings folder has more free space than a recording needs to close its
    // file; freeBytes gets the free space (negative when unknown), neededBytes that need.
    virtual bool hasRoomToRecord(qint64 *freeBytes, qint64 *neededBytes) const
    {
        if (freeBytes)
            *freeBytes = -1;
        if (neededBytes)
            *neededBytes = 0;
        return true;
    }
    virtual IKsModuleFileManager *getFileManager() const = 0;
    // The view the main window gets of the same coordinator (owned by this object).
    virtual IKsMainWidgetCommander *mainWidgetCommander() = 0;

signals:
    void sigCameraError();
    void sigVideoFrame(void *frame, int width, int height);
    // The recording file could not be written or finished (errno); it is not listed.
    void sigRecordingWriteFailed(int errnum);
    // The recordings folder has no more room than closing the file may need.
    void sigDiskSpaceLow();
    // The stopped recording's file is finished (listed, or given up and told); it may come
    // after stopToRecord has returned.
    void sigRecordingFinished();
    // While recording, a chosen sound device went away (standIn: the system default now heard,
    // empty for silence) or came back (back); the recording goes on.
    void sigRecordingSoundDeviceChanged(const QString &deviceName, const QString &standInName, bool back);
};
