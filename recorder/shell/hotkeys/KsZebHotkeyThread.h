#pragma once

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QThread>

#include <memory>

// Turns the recorder's three system-wide shortcuts into Qt signals, whichever program has the
// focus. The keys are grabbed on the thread's own X connection while run() is between its
// registration and its unregistration; the owner ends the thread with setStop() and wait().
class KsZebHotkeyThread : public QThread
{
    Q_OBJECT
public:
    // The shortcuts of the process's settings record, read now (on the caller's thread).
    explicit KsZebHotkeyThread(QObject *parent);
    // The given shortcuts: id (0 start/pause, 1 stop, 2 control bar) to key sequence.
    KsZebHotkeyThread(const QMap<int, QKeySequence> &shortcuts, QObject *parent);
    ~KsZebHotkeyThread() override;

    // Ends the loop from any thread; a stop asked before run() began is kept.
    void setStop();

    // After registration: whether the id's keys are grabbed. False while registering, for an
    // id without a usable key and for a key another program holds.
    bool isRegistered(int id) const;
    // True once run() has registered (or failed to open the display).
    bool registrationDone() const;
    // The ids of its shortcuts that no key press reaches: empty, unusable or taken keys, and
    // every id while registration has not finished.
    QList<int> unreachableIds() const;
    QKeySequence shortcut(int id) const;

signals:
    // One per press (holding the key down gives one); emitted on the hot-key thread.
    void sigReceiveHotKey(int id);

protected:
    void run() override;

private:
    // run() but for its last act, so that the display connection is closed before it.
    void runOnDisplay();

    class KsZebHotkeyThreadPrivate;
    std::unique_ptr<KsZebHotkeyThreadPrivate> d;
};
