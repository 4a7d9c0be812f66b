/*
 * Runs the camera display thread, which empties the display queue and routes each KsFrameRecord.
 * Records marked for encoding go to the camera queue's filled list and are counted in
 * encodeRecordsPassed. All other records, and repaint markers, go back to its free list. init must
 * succeed before start, and stop clears the running flag and joins. Between frames the loop polls
 * every kPollMs and reports at most one device failure per run once the clock shows kWatchdogMs
 * without a frame.
 */
#include "KsCamDisplay.h"

#include "CManualResetEvent.h"
#include "KsFrameRecord.h"
#include "KsGeneralErrors.h"
#include "KsVideoPipe.h"

#include <QDebug>

#include <chrono>
#include <pthread.h>

namespace {

int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// An empty Clock falls back to steadyMs, so the watchdog always has a time source.
KsCamDisplay::KsCamDisplay(KsVideoPipe &pipe, Clock clock)
    : m_pipe(pipe)
    , m_clock(clock ? std::move(clock) : Clock(&steadyMs))
{ }

KsCamDisplay::~KsCamDisplay()
{
    // Joins only a running thread; when init or start never happened, stop returns early with
    // nothing to join.
    stop();
}

int KsCamDisplay::init()
{
    if (m_initialised)
        return KsGeneralErrors::ALREADY;
    m_initialised = true;
    return KsGeneralErrors::OK;
}

void KsCamDisplay::setTarget(quintptr window, unsigned long colour)
{
    m_window = window;
    m_colour = colour;
}

int KsCamDisplay::start()
{
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    if (m_running)
        return KsGeneralErrors::ALREADY;
    // Records left from an earlier run are returned free, never encoded, yet marked ones still
    // count as passed.
    while (void *stale = m_pipe.displayQueue.takeFilled(0)) {
        if (static_cast<KsFrameRecord *>(stale)->toEncode)
            ++m_pipe.encodeRecordsPassed;
        m_pipe.cameraQueue.putFree(stale);
    }
    // Set before the thread starts, so the loop's first check sees it true.
    m_running = true;
    m_thread = std::thread([this] { threadMain(); });
    return KsGeneralErrors::OK;
}

int KsCamDisplay::stop()
{
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    if (!m_running)
        return KsGeneralErrors::ALREADY;
    // The thread ends on the stop event; the running flag also ends it without one.
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    qDebug() << "Display stop --- join ok";
    return KsGeneralErrors::OK;
}

void KsCamDisplay::threadMain()
{
    pthread_setname_np(pthread_self(), "KsCamDisplay");
    if (m_window)
        qDebug() << "KsCamDisplay::threadMain"
                 << "no native preview; frames go to the camera window" << m_window << m_colour;
    bool frameThisRun = false;
    int64_t lastFrameMs = 0;
    bool watchdogFired = false;
    // The stop event ends the loop without clearing m_running, so stop is still needed to join.
    while (m_running && !m_pipe.stopEvent().isSet()) {
        // Before the very first frame nothing is watched: wait for it (a short wait, so the
        // running flag is looked at too).
        const int waitMs = m_everShown ? kPollMs : 50;
        void *item = m_pipe.displayQueue.takeFilled(waitMs);
        if (item) {
            frameThisRun = true;
            lastFrameMs = m_clock();
            handle(static_cast<KsFrameRecord *>(item));
            continue;
        }
        // The watchdog runs only after the first frame of this run, once per run.
        if (frameThisRun && !watchdogFired && m_clock() - lastFrameMs >= kWatchdogMs) {
            watchdogFired = true;
            m_pipe.reportError(KsGeneralErrors::DEVICE_FAILURE, "Camera Device failure");
        }
    }
    qDebug() << "Display thread exit!";
}

void KsCamDisplay::handle(KsFrameRecord *record)
{
    // A repaint marker carries no picture. It is cleared and freed without touching m_everShown or
    // m_lastSerial.
    if (record->repaintMarker) {
        qDebug() << "camera paint -- " << m_lastSerial;
        record->repaintMarker = 0;
        m_pipe.cameraQueue.putFree(record);
        return;
    }
    m_everShown = true;
    m_lastSerial = record->serial;
    // Only the first serials are logged, to keep the log short.
    if (record->serial < 10)
        qDebug() << "camera paint -- " << record->serial;
    if (record->toEncode) {
        m_pipe.cameraQueue.putFilled(record);
        ++m_pipe.encodeRecordsPassed;
    } else
        m_pipe.cameraQueue.putFree(record);
}
