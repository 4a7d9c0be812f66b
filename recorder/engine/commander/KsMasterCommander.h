#pragma once

#include <QMap>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class IKsModuleFileManager;
class QWidget;
struct KsCameraEntry;
struct KsEngineModules;

// The recorder's one facade over the recording engine: it creates and wires every module,
// starts, pauses and stops recordings, drives the camera preview, lists devices and relays
// the modules' events as queued Qt signals. Every operation runs on the GUI thread.
//
// stopToRecord returns at once: the encoders' tails are drained and the file closed on a worker,
// the rest follows on this thread, and sigRecordingFinished ends the stop. Until then a new
// start, the camera preview's start and the destruction wait for the stop; stopping the preview,
// choosing a camera or sound devices and new settings run after it; snapshots, pauses and
// repaints are refused. A discarding stop (quitting) is done before it returns.
class KsMasterCommander : public QObject
{
    Q_OBJECT
public:
    class KsMasterCommanderPrivate;

    explicit KsMasterCommander(QObject *parent = nullptr);
    // Tests and tools choose the modules; the recorder takes the standard ones.
    KsMasterCommander(const KsEngineModules &modules, QObject *parent = nullptr);
    ~KsMasterCommander() override;

    bool startToRecord(const QStringList &microphoneIds, const QRect &captureRect, const int &recordType,
        const QString &folderName, const QString &recordName);
    void stopToRecord(const bool &discard);
    void pauseRecord(const bool &pause);
    bool isRecording() const;
    qint64 getRecordTime() const;
    int clipImage();

    bool startPreviewCamera();
    bool stopPreviewCamera();
    QSize getCameraSize() const;
    QVector<KsCameraEntry> getCameraFullNameList();
    bool selectCamera(const KsCameraEntry &camera);
    void repaintCamera();

    // 0: capture endpoints (id -> name); 1: the default render endpoint.
    QMap<int, QMap<QString, QString>> getAudioDeviceList();
    QString getDefaultMicrophone() const;
    void setAudioDevices(const QStringList &microphoneIds);

    IKsModuleFileManager *getFileManager() const;
    void updateSettings();
    void showLogin(QWidget *parent);
    bool logout();

signals:
    void sigVideoFrame(void *frame, int width, int height);
    void sigNetworkStatusChanged(const bool &online);
    void sigUserLoginResult(const bool &loggedIn, const QString &userName, const QString &avatarPath);
    void sigLocalFileStopped(const QString &videoName, const double &duration, const double &fileSize);
    void sigCameraError();
    void sigVolumeChanged(const QString &deviceId, const int &percent);
    void sigAudioStateChanged(const QString &deviceId, unsigned long newState);
    // The recording file could not be written or finished (errno); it is not listed.
    void sigRecordingWriteFailed(int errnum);
    // The recordings folder's free space fell to what closing the file may need.
    void sigDiskSpaceLow();
    // The stopped recording is over and its file finished (listed, or given up and told):
    // after stopToRecord, which leaves the drain and the finishing to worker threads.
    void sigRecordingFinished();
    // While recording, a chosen sound device went away or came back; the recording goes on.
    // standIn: the system default now heard in its place, empty when none (silence); back:
    // the device itself is heard again.
    void sigRecordingSoundDeviceChanged(const QString &deviceName, const QString &standInName, bool back);

private slots:
    void onCaptureEndpointChanged(const QString &deviceId, const QString &nowId);
    void onLocalFileFinished();
    // The stop's worker is done draining: the stop ends on this thread.
    void onStopDrained();

public slots:
    void onLocalFileStarted();
    void onLocalFileStopped(const QString &videoName, const double &duration, const double &fileSize);

private:
    std::unique_ptr<KsMasterCommanderPrivate> d;
};
