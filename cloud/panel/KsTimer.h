#pragma once

#include <QString>
#include <QTimer>

// The estimate of one upload's progress: once a second a value that climbs by 100 / step,
// where the step grows with the file (0.9 x size / 600000, at least 1). The panel stops it at 80.
class KsTimer : public QTimer
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 1000;

    KsTimer(QString index, qint64 size, QObject *parent = nullptr);

    // Tests of the panel's library shorten the tick; the estimate's values stay the same.
    static void setIntervalMs(int ms);

    int step() const { return m_step; }

signals:
    void sgnlUpdate(QString index, int progress);

private slots:
    void onTimeout();

private:
    QString m_index;
    int m_step;
    int m_count = 0;
};
