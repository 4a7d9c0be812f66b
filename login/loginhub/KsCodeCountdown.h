#pragma once

#include <QObject>
#include <QTimer>

// The 60-second wait after a verification code was asked for, by SMS or by voice call. It keeps
// the time left and the ticking timer; what a tick shows is the page's business.
class KsCodeCountdown : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFullMs = 60000;
    static constexpr int kStepMs = 1000;

    explicit KsCodeCountdown(QObject *parent = nullptr);

    // The real time between two ticks of every count-down started from now on (tests shorten it;
    // each tick still takes kStepMs off the time left). 1000 ms by default.
    static void setTickIntervalMs(int milliseconds);
    // What a code button shows while the wait runs: "ID_SURPLUS", the seconds, "ID_SECOND".
    static QString text(int seconds);

    // Starts from the full time.
    void start();
    // One step of the time left; at 0 the timer stops and the time is full again. Returns the
    // whole seconds left (0 when it ran out).
    int tick();
    // Back to idle; true when it was running.
    bool stop();

    bool isRunning() const { return m_timer.isActive(); }
    int remainingMs() const { return m_remainingMs; }

signals:
    void timeout();

private:
    QTimer m_timer;
    int m_remainingMs = kFullMs;
};
