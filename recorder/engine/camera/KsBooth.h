#pragma once

#include "IKsBooth.h"
#include "KsSampleConverter.h"

#include <QJsonObject>
#include <QObject>

#include <atomic>
#include <memory>
#include <mutex>

class IVideoDevice;
class IVideoDeviceProvider;
struct VideoFormat;

// The camera booth over the platform's video devices: lists cameras, opens one, picks its
// format, streams it to the frame sink and converts samples to I420.
class KsBooth : public QObject, public IKsBooth
{
    Q_OBJECT
    Q_INTERFACES(IKsBooth)

public:
    explicit KsBooth(QObject *parent = nullptr);
    // The booth does not own the provider; tests hand in their own devices.
    explicit KsBooth(IVideoDeviceProvider *provider, QObject *parent = nullptr);
    ~KsBooth() override;

    QObject *getObject() override;
    void release() override;
    int setYUVDataCallBack(IKsYUVDataCallBack *sink) override;
    int setRequestedFormat(int width, int height) override;
    int openCamera(const KsCameraEntry *entry) override;
    int openCameraReadingProcAmp(const QString *name) override;
    int getCurrentFormat(QJsonObject *format) override;
    int convertFrame(const uchar *data, const int *length, KsYUVImage *image) override;
    int convertFrameRaw(const uchar *data, const int *length, uchar *out) override;
    int closeCamera() override;
    int startCapture() override;
    int stopCapture() override;
    bool isCapturing() override;
    void onGraphEvent(const int *code) override;
    int setRotation(const unsigned *code) override;
    int getCameraList(QStringList *names) override;
    int getCameraList(QVector<KsCameraEntry> *entries) override;
    int setBrightness(int percent, bool readDefault) override;
    int setContrast(int percent, bool readDefault) override;
    int setSaturation(int percent, bool readDefault) override;
    int getBrightness() override;
    int getContrast() override;
    int getSaturation() override;

    // Device lookups: 1 when a device matches, 0 when devices exist but none matches, -1 when
    // there are no devices. The pattern is an ECMAScript regular expression searched anywhere
    // in the camera's name.
    int findDeviceByPath(const QString &devicePath, QString *matchedPath = nullptr);
    int findDeviceByName(const QString &pattern, QString *matchedPath = nullptr);

    int rotationDegrees() const { return m_rotation; }

private:
    struct PictureSetting
    {
        int percent = 50;
        bool readDefault = true;
    };
    enum GraphState { NoGraph = 0, ObjectsCreated = 1, Running = 2, Built = 3 };

    int enumerate(QVector<KsCameraEntry> *entries);
    int createGraphObjects();
    int bindDevice(const QString &path);
    int buildGraph();
    void takeCurrentFormat(const VideoFormat &format);
    void applyPictureSettings();

    std::unique_ptr<IVideoDeviceProvider> m_ownProvider;
    IVideoDeviceProvider *m_provider;
    std::unique_ptr<IVideoDevice> m_device;

    PictureSetting m_brightness, m_contrast, m_saturation;
    IKsYUVDataCallBack *m_sink = nullptr;
    IKsYUVDataCallBack *m_graphSink = nullptr; // the sink of the last build
    bool m_capturing = false;
    int m_state = NoGraph;
    QString m_cameraName;
    std::atomic<int> m_rotation { 0 }; // read by conversions on the streaming thread
    int m_requestedWidth = 1280;
    int m_requestedHeight = 720;

    // The current format and the converter are read on the streaming thread.
    std::mutex m_formatLock;
    bool m_formatSet = false;
    int m_width = 0;
    int m_height = 0;
    uint32_t m_fourcc = 0;
    bool m_bottomUp = false;
    double m_fps = 0.0;
    QJsonObject m_formatJson;
    KsSampleConverter m_converter;

    std::mutex m_listLock;
    QVector<KsCameraEntry> m_cachedEntries;
    QStringList m_cachedNames;
    std::atomic<bool> m_opening { false };
};
