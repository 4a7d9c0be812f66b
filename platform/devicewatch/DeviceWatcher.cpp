#include "DeviceWatcher.h"

#include "FileChangeMonitor.h"

#include "PulseContext.h"
#include "PulseSubscription.h"
#include "UdevMonitor.h"

#include <QDebug>
#include <QFile>
#include <QSocketNotifier>

#include <atomic>

class DeviceWatcher::Private
{
public:
    explicit Private(const Options &o)
        : options(o)
        , udev(o.udevSource, o.udevSubsystems)
        , cameraSet(QFile::encodeName(qEnvironmentVariable("TAVO_VIRTUAL_CAMERA_SET")).toStdString())
    { }

    Options options;
    UdevMonitor udev;
    std::unique_ptr<QSocketNotifier> notifier;
    FileChangeMonitor cameraSet;
    std::unique_ptr<QSocketNotifier> cameraSetNotifier;
    std::unique_ptr<PulseContext> pulse;
    std::unique_ptr<PulseSubscription> subscription;
    // Set while a report is on its way to the owner's thread: a burst of events (a sink
    // brings its monitor source along) becomes one report.
    std::atomic<bool> pending { false };
    // Bumped by stop(): a report posted before it finds another session when it arrives
    // and is dropped, so a stopped watcher never reports.
    std::atomic<unsigned> session { 0 };
};

DeviceWatcher::DeviceWatcher(QObject *parent)
    : DeviceWatcher(Options(), parent)
{ }

DeviceWatcher::DeviceWatcher(const Options &options, QObject *parent)
    : QObject(parent)
    , d(new Private(options))
{ }

DeviceWatcher::~DeviceWatcher()
{
    stop();
}

bool DeviceWatcher::start()
{
    stop();
    const int fd = d->udev.open();
    if (fd >= 0) {
        d->notifier.reset(new QSocketNotifier(fd, QSocketNotifier::Read));
        connect(d->notifier.get(), &QSocketNotifier::activated, this, [this] {
            if (d->udev.drain() > 0)
                postChange();
        });
    }

    if (d->options.watchVirtualCameraSet && qEnvironmentVariableIsSet("TAVO_VIRTUAL_CAMERA_SET")) {
        const int setFd = d->cameraSet.open();
        if (setFd >= 0) {
            d->cameraSetNotifier.reset(new QSocketNotifier(setFd, QSocketNotifier::Read));
            connect(d->cameraSetNotifier.get(), &QSocketNotifier::activated, this, [this] {
                if (d->cameraSet.drain() > 0)
                    postChange();
            });
        }
    }

    if (d->options.watchSound) {
        std::unique_ptr<PulseContext> pulse(new PulseContext);
        const int rc = pulse->connect("TavoZeb device watch", "DeviceWatchPulse");
        if (rc == 0) {
            std::unique_ptr<PulseSubscription> subscription(new PulseSubscription(*pulse));
            // Runs on the sound server's loop thread.
            const int opened = subscription->open([this](const std::string &, uint32_t) { postChange(); });
            if (opened == 0) {
                d->pulse = std::move(pulse);
                d->subscription = std::move(subscription);
            } else {
                qWarning() << "DeviceWatcher::start"
                           << "sound subscription failed:" << opened;
            }
        } else {
            qWarning() << "DeviceWatcher::start"
                       << "no sound server:" << rc;
        }
    }
    qDebug() << "DeviceWatcher::start"
             << "cameras:" << isWatchingCameras() << "sound:" << isWatchingSound();
    return isWatchingCameras() || isWatchingSound();
}

void DeviceWatcher::stop()
{
    // The subscription is closed under the loop lock, so no handler runs after this.
    d->subscription.reset();
    d->pulse.reset();
    d->notifier.reset();
    d->udev.close();
    d->cameraSetNotifier.reset();
    d->cameraSet.close();
    // Nothing posts any more; reports already posted belong to the old session.
    ++d->session;
    d->pending = false;
}

bool DeviceWatcher::isWatchingCameras() const
{
    return d->notifier != nullptr || d->cameraSetNotifier != nullptr;
}

bool DeviceWatcher::isWatchingSound() const
{
    return d->subscription != nullptr;
}

void DeviceWatcher::postChange()
{
    if (d->pending.exchange(true))
        return;
    // Queued to this object: a report still on its way when the watcher dies is dropped,
    // and one still on its way when it stops is dropped by deliverChange().
    const unsigned session = d->session;
    QMetaObject::invokeMethod(
        this, [this, session] { deliverChange(session); }, Qt::QueuedConnection);
}

void DeviceWatcher::deliverChange(unsigned session)
{
    if (session != d->session)
        return;
    d->pending = false;
    emit deviceChanged();
}
