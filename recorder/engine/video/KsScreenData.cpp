#include "KsScreenData.h"

#include "CPoolQueue.h"
#include "KsFrameRecord.h"
#include "KsSnapshot.h"
#include "KsVideoPipe.h"

#include <QDebug>
#include <QImage>

KsScreenData::KsScreenData(KsVideoPipe &pipe, IScreenAPI *screen, KsSnapshot &snapshot)
    : m_pipe(pipe)
    , m_screen(screen)
    , m_snapshot(snapshot)
{ }

void KsScreenData::start()
{
    m_framesSent = 0;
    m_callbacks = 0;
    while (void *stale = m_pipe.screenQueue.takeFilled(0))
        m_pipe.screenQueue.putFree(stale);
    m_enabled = true;
}

void KsScreenData::ScreenData_Arrive(const ScreenFrameInfo *info, const unsigned char *pixels)
{
    if (!m_screen || !m_enabled || !info || !pixels || info->width <= 0 || info->height <= 0)
        return;
    ++m_callbacks;
    if (m_callbacks <= 4 || m_callbacks % 100 == 0)
        qDebug() << m_callbacks << "[ScreenData_Arrive] " << info->width * info->height * 4 << info->width
                 << info->height;
    // The picture was taken just now: its stamp comes from the clock before any wait for a
    // record, or a busy encoder would make it later than its sound.
    const int64_t takenMs = m_pipe.takenMs(m_framesSent, kFrameRate);
    // Waits while the encoder holds every record: capture slows down instead of queueing.
    auto *record = static_cast<KsFrameRecord *>(m_pipe.screenQueue.takeFree(CPoolQueue::kInfinite));
    if (!record)
        return;
    const int w = info->width;
    const int h = info->height;
    if (record->payload.reserve(w * h * 2) < 0) {
        m_pipe.screenQueue.putFree(record);
        return;
    }
    record->format = KsFrameRecord::I420;
    record->width = w;
    record->height = h;
    record->toEncode = true;
    record->repaintMarker = 0;
    record->frameRate = kFrameRate;
    record->serial = int(m_framesSent);
    record->index = m_framesSent;
    // The encoder places each picture on the frame grid by the time it was taken.
    record->base = 0;
    record->takenMs = takenMs;

    if (m_snapshotSource && m_snapshot.take())
        snapshot(*info, pixels, record->index);

    record->payload.readOffset = 0;
    const int size = m_screen->convertToI420(info, pixels, record->payload.data);
    if (size != record->i420Size())
        qWarning() << "[screen] error ->I420 :" << size << " info: " << w << h;
    if (size < 1) {
        m_pipe.screenQueue.putFree(record);
        return;
    }
    ++m_framesSent;
    record->payload.length = size;
    m_pipe.screenQueue.putFilled(record);
}

void KsScreenData::snapshot(const ScreenFrameInfo &info, const unsigned char *pixels, int64_t index)
{
    QImage image(info.width, info.height, QImage::Format_ARGB32);
    for (int y = 0; y < info.height; ++y)
        memcpy(image.scanLine(y), pixels + int64_t(y) * info.stride, size_t(info.width) * 4);
    m_snapshot.pushPicture(image, index, index, "Camera Snapshot no frame! ");
}
