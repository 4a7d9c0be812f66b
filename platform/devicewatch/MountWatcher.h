#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QSocketNotifier;

// Reports volumes that appear and disappear. The kernel flags every change of this process's
// mount table (a mount or an unmount anywhere); the watcher then asks its lister for the
// current roots and reports the difference, on the thread that owns it. Mounts, not device
// events: a volume is reported once it can be read.
class MountWatcher : public QObject
{
    Q_OBJECT
public:
    using Lister = std::function<QStringList()>;

    explicit MountWatcher(Lister lister, QObject *parent = nullptr);
    ~MountWatcher() override;

    // Lists again and reports what changed since the last listing; a mount change runs it, and
    // tests call it after changing what the lister sees.
    Q_INVOKABLE void recheck();

    // False when the mount table cannot be watched (changes then come only through recheck).
    bool isWatching() const { return m_notifier != nullptr; }

signals:
    void volumeAdded(QString root);
    void volumeRemoved(QString root);

private:
    Lister m_lister;
    QStringList m_roots;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
