/*
 * Turns each raw camera frame into an I420 frame record for the display queue, marking the frames
 * of the recording for the encoder. onYUVData numbers the frame and takes a record, a free one or
 * else the oldest waiting one; fill asks the booth for the format, converts the data, stamps
 * recorded frames, may feed the snapshot, and publishes a private copy as the last frame and to
 * the callback. m_sampleLock serialises this with the recording controls, while m_lastLock guards
 * only the last frame, so lastFrame never waits for a conversion.
 */
#include "KsCamData.h"

#include "IKsBooth.h"
#include "KsFrameRecord.h"
#include "KsFrameStamp.h"
#include "KsSnapshot.h"
#include "KsVideoPipe.h"

#include <QDebug>
#include <QImage>
#include <QJsonObject>
#include <QString>

KsCamData::KsCamData(KsVideoPipe &pipe, IKsBooth *booth, KsSnapshot &snapshot)
    : m_pipe(pipe)
    , m_booth(booth)
    , m_snapshot(snapshot)
{ }

void KsCamData::reset()
{
    std::lock_guard<std::mutex> guard(m_sampleLock);
    m_serial = 0;
    m_counted = 0;
    m_base = 0;
    m_baseLogs = 0;
}

void KsCamData::startRecording()
{
    std::lock_guard<std::mutex> guard(m_sampleLock);
    m_counted = 0;
    m_base = 0;
    m_baseLogs = 0;
    m_pipe.cameraFramesOfRecording = 0;
    m_pipe.cameraFramesGivenUp = 0;
    m_recording = true;
    m_paused = false;
}

void KsCamData::stopRecording()
{
    std::lock_guard<std::mutex> guard(m_sampleLock);
    m_recording = false;
}

void KsCamData::setPaused(bool paused)
{
    std::lock_guard<std::mutex> guard(m_sampleLock);
    m_paused = paused;
}

KsCameraFrame KsCamData::lastFrame() const
{
    std::lock_guard<std::mutex> guard(m_lastLock);
    return m_last;
}

KsFrameRecord *KsCamData::takeRecord()
{
    if (void *free = m_pipe.cameraQueue.takeFree(0))
        return static_cast<KsFrameRecord *>(free);
    // While draining no waiting record is taken back, and the frame is dropped.
    if (m_draining)
        return nullptr;
    // The oldest frame still waiting for the encoder is given up for the newest.
    auto *oldest = static_cast<KsFrameRecord *>(m_pipe.cameraQueue.takeFilled(0));
    if (oldest && oldest->toEncode)
        ++m_pipe.cameraFramesGivenUp;
    return oldest;
}

void KsCamData::onYUVData(const uchar *data, int length)
{
    std::lock_guard<std::mutex> guard(m_sampleLock);
    // The serial advances even for frames rejected just below, so serials of accepted frames can
    // skip numbers.
    const int serial = ++m_serial;
    if (!m_booth || !data || length <= 0)
        return;
    m_pipe.cameraSerial = serial;
    IKsModuleCamera::ICallBack *callback = m_pipe.callback;
    if (m_recording && callback)
        callback->frameCount(serial, m_pipe.encodedSerial);
    const bool ofRecording = m_recording && !m_paused;
    // Counted before a record is sought, so frames lost for want of one still count as frames of
    // the recording.
    if (ofRecording)
        ++m_pipe.cameraFramesOfRecording;
    KsFrameRecord *record = takeRecord();
    if (!record) {
        // Every record is on its way to the encoder: this frame of the recording is lost too.
        if (ofRecording)
            ++m_pipe.cameraFramesGivenUp;
        return;
    }
    if (!fill(record, data, length))
        m_pipe.cameraQueue.putFree(record);
}

bool KsCamData::fill(KsFrameRecord *record, const uchar *data, int length)
{
    QJsonObject format;
    if (m_booth->getCurrentFormat(&format) < 0)
        return false;
    const int w = format.value("width").toInt();
    const int h = format.value("height").toInt();
    if (w <= 0 || h <= 0 || record->payload.reserve(w * h * 2) < 0)
        return false;
    const double fpsNum = format.value("fpsNum").toDouble();
    const double fpsDen = format.value("fpsDen").toDouble();
    record->repaintMarker = 0;
    record->toEncode = m_recording && !m_paused;
    record->format = KsFrameRecord::I420;
    record->width = w;
    record->height = h;
    // fpsNum/fpsDen when both are positive, e.g. 30000/1001 gives about 29.97; otherwise the plain
    // fps value.
    record->frameRate = fpsNum > 0 && fpsDen > 0 ? fpsNum / fpsDen : format.value("fps").toDouble();
    record->serial = m_serial;
    // index is the count of recorded frames before this one, so the first recorded frame has index
    // 0; m_counted rises only after the frame is converted and published.
    record->index = m_counted;
    if (record->toEncode)
        stamp(*record);
    record->payload.readOffset = 0;
    const int size = m_booth->convertFrameRaw(data, &length, record->payload.data);
    if (size != record->i420Size()) {
        qWarning() << "[cam] error ->I420 :" << size << "  datalen: " << length;
        return false;
    }
    record->payload.length = size;
    if (m_snapshotSource && m_snapshot.take())
        snapshot(*record, data, length, uint32_t(format.value("format").toInt()));
    // The interface gets its own copy: the record is refilled as soon as it is passed on.
    const KsCameraFrame frame = KsCameraFrame::publish(record->payload.data, size, w, h);
    {
        std::lock_guard<std::mutex> guard(m_lastLock);
        m_last = frame;
    }
    if (IKsModuleCamera::ICallBack *callback = m_pipe.callback)
        callback->videoFrame(const_cast<uchar *>(frame.data()), w, h);
    if (record->toEncode) {
        // Only frames marked for the encoder are counted, and only the first nine are logged.
        const int64_t counted = ++m_counted;
        if (counted < 10)
            qDebug() << QStringLiteral("Camera_Frame %1: send no: %2  %3  %4")
                            .arg(record->serial)
                            .arg(counted)
                            .arg(record->index)
                            .arg(record->frameRate);
        ++m_pipe.encodeRecordsQueued;
    }
    // Every filled frame goes to the display queue, recorded or not.
    m_pipe.displayQueue.putFilled(record);
    return true;
}

void KsCamData::stamp(KsFrameRecord &record)
{
    const int64_t nowMs = m_pipe.takenMs(record.index, record.frameRate);
    record.takenMs = nowMs;
    const double expected = record.frameRate * double(nowMs) / 1000.0;
    // d is how many frames the clock is ahead of the count, truncated: at 15 fps, 2000 ms and
    // index 27, expected is 30 and d is 3.
    const int64_t d = int64_t(expected - double(record.index));
    const int64_t base = m_base;
    // Only rises are logged, at most kMaxBaseLogs times per recording.
    if (d > base && m_baseLogs < kMaxBaseLogs) {
        ++m_baseLogs;
        qDebug() << QStringLiteral("[cam-data] timestamp base changed from %1 to %2").arg(base).arg(d);
    }
    // The last argument tells advance whether any recorded frame has been counted yet.
    m_base = KsFrameStamp::advance(base, record.frameRate, nowMs, record.index, m_counted > 0);
    record.base = m_base;
}

void KsCamData::snapshot(const KsFrameRecord &record, const uchar *data, int length, uint32_t fourcc)
{
    // For the kMjpg format the raw data is pushed unconverted; any other format is turned into a
    // QImage from the I420 record, and a failed conversion gives no snapshot.
    if (fourcc == kMjpg) {
        // The camera's own JPEG picture.
        m_snapshot.push(
            data, length, record.width, record.height, record.base, record.index, "Camera_Snapshot no frame! ");
        return;
    }
    QImage image;
    if (m_image.convert(record, &image) < 0)
        return;
    m_snapshot.pushPicture(image, record.base, record.index, "Camera_Snapshot no frame! ");
}
