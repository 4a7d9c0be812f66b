#include "KsTimer.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<int> tickMs { KsTimer::kIntervalMs };

} // namespace

void KsTimer::setIntervalMs(int ms)
{
    tickMs = ms;
}

KsTimer::KsTimer(QString index, qint64 size, QObject *parent)
    : QTimer(parent)
    , m_index(std::move(index))
{
    // In single precision, as the estimate always was; 64-bit sizes keep a 3 GiB file positive.
    const int step = int(float(size) * 0.9f / 600000.0f);
    m_step = step < 2 ? 1 : step;
    setInterval(tickMs.load());
    connect(this, &QTimer::timeout, this, &KsTimer::onTimeout);
}

void KsTimer::onTimeout()
{
    ++m_count;
    emit sgnlUpdate(m_index, int(std::trunc(float(m_count) / float(m_step) * 100.0f)));
}
