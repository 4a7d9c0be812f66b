#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a log-out, `kill`, Ctrl+C in a terminal) into the Qt signal
// sigTerminationRequested on the thread that owns this object. The handler only writes the
// signal number into a socket pair (async-signal-safe); everything else happens in the event
// loop. One object per process; its destructor puts the previous handlers back.
class TavoTerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TavoTerminationSignals(QObject *parent = nullptr);
    ~TavoTerminationSignals() override;
    TavoTerminationSignals(const TavoTerminationSignals &) = delete;
    TavoTerminationSignals &operator=(const TavoTerminationSignals &) = delete;

    // False when the socket pair or a handler could not be set up (logged).
    bool isActive() const { return m_active; }

signals:
    void sigTerminationRequested(int signalNumber);

private:
    void readPending();

    int m_fds[2] = { -1, -1 };
    QSocketNotifier *m_notifier = nullptr;
    bool m_active = false;
};
