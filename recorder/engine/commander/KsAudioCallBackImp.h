#pragma once

#include "IKsModuleAudioCbk.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

Q_DECLARE_INTERFACE(IKsModuleAudioCbk, "IKsModuleAudioCbk")

// Audio module events as Qt signals; the level readings are throttled for the meters.
class KsAudioCallBackImp : public QObject, public IKsModuleAudioCbk
{
    Q_OBJECT
    Q_INTERFACES(IKsModuleAudioCbk)
public:
    // Monotonic milliseconds; tests drive it by hand.
    using Clock = std::function<qint64()>;

    // Meters move no faster than this, whatever the number of devices.
    static constexpr qint64 kLevelIntervalMs = 200;

    explicit KsAudioCallBackImp(QObject *parent = nullptr, Clock clock = Clock());
    ~KsAudioCallBackImp() override;

    void OnStarted(const char *szDeviceId) override;
    void OnStoped(const char *szDeviceId, long lErrCode) override;
    void OnDeviceStateChanged(const char *szDefaultDeviceId, unsigned long dwNewState) override;
    void OnVolume(const char *deviceId, float levelDb) override;
    void OnCaptureEndpointChanged(const char *deviceId, const char *nowId) override;

    // -56 dB is 0 and 0 dB is 100; truncated, not clamped.
    static int levelPercent(float levelDb);

signals:
    void sigVolumeChanged(const QString &uuid, const int &per);
    // The chosen device's sound now comes from nowId (itself, a stand-in, or "" for silence).
    void sigCaptureEndpointChanged(const QString &deviceId, const QString &nowId);

private:
    struct Holder;
    std::unique_ptr<Holder> m_holder;
};
