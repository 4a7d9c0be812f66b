/*
 * Relays the audio module's callbacks to Qt. Start, stop and state reports are only logged, and an
 * endpoint change is emitted with null ids as empty strings. Level readings become percentages and
 * are let through at most once per interval. The interval is timed by an injected clock or a
 * shared monotonic timer, and its mark is held under the holder's mutex because the readings come
 * from module threads.
 */
#include "KsAudioCallBackImp.h"

#include <QDebug>
#include <QElapsedTimer>

#include <cmath>
#include <limits>
#include <mutex>

struct KsAudioCallBackImp::Holder
{
    KsAudioCallBackImp *owner = nullptr;
    Clock clock;
    // The two sources of a preview module report from their own threads.
    std::mutex lock;
    qint64 startedMs = 0;
};

namespace {

qint64 steadyMs()
{
    // Started on the first call and shared by every instance, so default readings count from that
    // moment.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace

KsAudioCallBackImp::KsAudioCallBackImp(QObject *parent, Clock clock)
    : QObject(parent)
    , m_holder(new Holder)
{
    m_holder->owner = this;
    // An empty clock falls back to the shared timer.
    m_holder->clock = clock ? std::move(clock) : Clock(&steadyMs);
    // Marked at construction, so readings in the first interval are dropped.
    m_holder->startedMs = m_holder->clock();
}

KsAudioCallBackImp::~KsAudioCallBackImp()
{
    qDebug() << objectName() << "KsAudioCallBackImp::~KsAudioCallBackImp";
}

void KsAudioCallBackImp::OnStarted(const char *szDeviceId)
{
    qDebug() << objectName() << "KsAudioCallBackImp::OnStarted"
             << "szDeviceId: " << szDeviceId;
}

void KsAudioCallBackImp::OnStoped(const char *szDeviceId, long lErrCode)
{
    qDebug() << objectName() << "KsAudioCallBackImp::OnStoped"
             << "szDeviceId: " << szDeviceId << "lErrCode :" << lErrCode;
}

void KsAudioCallBackImp::OnDeviceStateChanged(const char *szDefaultDeviceId, unsigned long dwNewState)
{
    qDebug() << objectName() << "KsAudioCallBackImp::OnDeviceStateChanged"
             << "szDefaultDeviceId: " << szDefaultDeviceId << "dwNewState: " << dwNewState;
}

void KsAudioCallBackImp::OnCaptureEndpointChanged(const char *deviceId, const char *nowId)
{
    qInfo() << objectName() << "KsAudioCallBackImp::OnCaptureEndpointChanged" << deviceId << "now from" << nowId;
    emit sigCaptureEndpointChanged(QString::fromUtf8(deviceId ? deviceId : ""), QString::fromUtf8(nowId ? nowId : ""));
}

int KsAudioCallBackImp::levelPercent(float levelDb)
{
    // Digital silence arrives as -inf dB, which has no integer value: it shows as nothing.
    if (!std::isfinite(levelDb))
        return 0;
    // For example, -28 dB gives 50, -70 dB gives -25, and +10 dB gives 117.86, truncated to 117.
    const double percent = (levelDb + 56.0f) * 100.0f / 56.0;
    // Bounding to the int range keeps the cast defined for huge finite readings.
    return static_cast<int>(qBound<double>(std::numeric_limits<int>::min(), percent, std::numeric_limits<int>::max()));
}

void KsAudioCallBackImp::OnVolume(const char *deviceId, float levelDb)
{
    {
        std::lock_guard<std::mutex> guard(m_holder->lock);
        const qint64 now = m_holder->clock();
        // One mark serves all devices: after a pass at 1000 ms, a reading at 1200 is dropped and
        // one at 1201 passes; dropped readings are not kept.
        if (now - m_holder->startedMs <= kLevelIntervalMs)
            return;
        m_holder->startedMs = now;
    }
    // Emitted after the lock is released, so slots never run under the mutex.
    emit sigVolumeChanged(QString::fromUtf8(deviceId ? deviceId : ""), levelPercent(levelDb));
}
