/*
 * Manages a fixed pool of preallocated media packets and two output threads. Producers take free
 * packets, fill and push them; audio and video share one output queue, so a single thread writes
 * them to the local-file module in push order, while photos go through the photo queue to the
 * photo module. After handling, each packet returns to the free list it came from. The lifecycle
 * is init, start, optionally drain, stop, uninit; m_flowLock guards accepting and the pending
 * counts drain waits on, and the stop event ends the threads' blocking waits.
 */
#include "KsModulePoolMgr.h"

#include "CManualResetEvent.h"
#include "IKsMediaPacket.h"
#include "IKsModuleLocalFile.h"
#include "IKsModulePhoto.h"
#include "KsGeneralErrors.h"

#include <QDebug>
#include <pthread.h>

IKsModulePoolMgr *createKsModulePoolMgr()
{
    return new KsModulePoolMgr;
}

KsModulePoolMgr::KsModulePoolMgr() = default;

KsModulePoolMgr::~KsModulePoolMgr()
{
    // Destroying a running pool would leave threads on freed queues.
    if (m_started)
        stop();
    // m_initialised is false after uninit, so the packets are not released a second time when
    // uninit deletes the object.
    if (m_initialised) {
        releaseQueue(m_audioQueue);
        releaseQueue(m_videoQueue);
        releaseQueue(m_photoQueue);
    }
}

int KsModulePoolMgr::init()
{
    qDebug() << "KsModulePoolMgr::init"
             << "  enter.";
    if (m_initialised)
        return KsGeneralErrors::ALREADY;
    m_stopEvent = std::make_shared<CManualResetEvent>();
    if (!m_stopEvent)
        return KsGeneralErrors::INVALID_PARAMETER;
    // The output queue's capacity of 8 equals the audio plus video packets, so all of them can
    // wait there at once; it is given no packets of its own.
    m_audioQueue.create(kAudioPackets, m_stopEvent);
    m_videoQueue.create(kVideoPackets, m_stopEvent);
    m_photoQueue.create(kPhotoPackets, m_stopEvent);
    m_outputQueue.create(kOutputCapacity, m_stopEvent);
    // Each free list gets its own packets, typed and given their payload; the queue's registry is
    // what later ties a packet to its home list and to release.
    fillQueue(m_audioQueue, kAudioPackets, IKsMediaPacket::Audio, kAudioPayload);
    fillQueue(m_videoQueue, kVideoPackets, IKsMediaPacket::Video, kVideoPayload);
    fillQueue(m_photoQueue, kPhotoPackets, IKsMediaPacket::Photo, kPhotoPayload);
    m_initialised = true;
    return -1;
}

void KsModulePoolMgr::fillQueue(CPoolQueue &queue, int count, int type, int payload)
{
    for (int i = 0; i < count; ++i) {
        IKsMediaPacket *packet = IKsMediaPacket::create();
        packet->setType(type);
        packet->allocate(payload);
        queue.putFree(packet);
    }
}

int KsModulePoolMgr::start()
{
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    if (m_started)
        return KsGeneralErrors::OPERATION_NOT_ALLOW;
    // The event is reset before the threads start, or their first wait would end them at once.
    m_stopEvent->reset();
    {
        std::lock_guard<std::mutex> guard(m_flowLock);
        m_pendingAV = m_pendingPhoto = 0;
    }
    // Nothing of an earlier recording may reach this one's file.
    while (void *item = m_outputQueue.takeFilled(0))
        returnToFree(static_cast<IKsMediaPacket *>(item));
    while (void *item = m_photoQueue.takeFilled(0))
        returnToFree(static_cast<IKsMediaPacket *>(item));

    m_avThread = std::thread(&KsModulePoolMgr::threadOutputAV, this);
    m_photoThread = std::thread(&KsModulePoolMgr::threadOutputPhoto, this);
    {
        std::lock_guard<std::mutex> guard(m_flowLock);
        // Accepting is switched on last, after both threads exist, so no push is accepted without
        // a consumer.
        m_accepting = true;
    }
    m_started = true;
    return 0;
}

int KsModulePoolMgr::drain()
{
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    std::unique_lock<std::mutex> guard(m_flowLock);
    // Accepting stays off after drain until the next start, so pushes made in between are refused
    // and their packets freed.
    m_accepting = false;
    if (m_started) {
        // The output threads empty the queues themselves, so the file keeps one writer thread
        // and the packets their order.
        m_flowCond.wait(guard, [this] { return m_pendingAV == 0 && m_pendingPhoto == 0; });
        return 0;
    }
    // Not running: the calling thread handles whatever is still queued itself, with a fresh limit
    // state.
    guard.unlock();
    LimitState limit;
    while (void *item = m_outputQueue.takeFilled(0))
        handleOutput(static_cast<IKsMediaPacket *>(item), limit);
    while (void *item = m_photoQueue.takeFilled(0))
        handlePhoto(static_cast<IKsMediaPacket *>(item));
    return 0;
}

int KsModulePoolMgr::stop()
{
    if (!m_initialised || !m_started)
        return KsGeneralErrors::NOT_INITED;
    // The stop event wins over queued packets, so the queues are emptied first.
    drain();
    // Set only after drain, so the threads find their queues empty and their waits return null,
    // ending their loops.
    m_stopEvent->set();
    qDebug() << "KsModulePoolMgr::stop"
             << "  wait for threads exiting.";
    if (m_avThread.joinable())
        m_avThread.join();
    if (m_photoThread.joinable())
        m_photoThread.join();
    qDebug() << "KsModulePoolMgr::stop"
             << "  return OK";
    m_started = false;
    return 0;
}

int KsModulePoolMgr::uninit()
{
    if (!m_initialised)
        return KsGeneralErrors::NOT_INITED;
    if (m_started)
        stop();
    releaseQueue(m_audioQueue);
    releaseQueue(m_videoQueue);
    releaseQueue(m_photoQueue);
    m_initialised = false;
    // The object is deleted here; the caller must not touch it after uninit.
    delete this;
    return -1;
}

void KsModulePoolMgr::releaseQueue(CPoolQueue &queue)
{
    for (void *item : queue.registry())
        static_cast<IKsMediaPacket *>(item)->release();
}

int KsModulePoolMgr::registerCallback(ICallBack *, void *)
{
    return -1;
}

int KsModulePoolMgr::setPhotoModule(IKsModulePhoto *photo)
{
    qDebug() << "KsModulePoolMgr::setPhotoModule"
             << "enter ...";
    m_photo = photo;
    return 0;
}

int KsModulePoolMgr::setLocalFileModule(IKsModuleLocalFile *localFile)
{
    qDebug() << "KsModulePoolMgr::setLocalFileModule"
             << "enter ...";
    m_localFile = localFile;
    return 0;
}

IKsMediaPacket *KsModulePoolMgr::getFreeAudioPacket(int timeoutMs)
{
    return m_initialised ? static_cast<IKsMediaPacket *>(m_audioQueue.takeFree(timeoutMs)) : nullptr;
}

IKsMediaPacket *KsModulePoolMgr::getFreeVideoPacket(int timeoutMs)
{
    return m_initialised ? static_cast<IKsMediaPacket *>(m_videoQueue.takeFree(timeoutMs)) : nullptr;
}

IKsMediaPacket *KsModulePoolMgr::getFreePhotoPacket(int timeoutMs)
{
    return m_initialised ? static_cast<IKsMediaPacket *>(m_photoQueue.takeFree(timeoutMs)) : nullptr;
}

int KsModulePoolMgr::push(CPoolQueue &queue, IKsMediaPacket *packet, int &pending)
{
    // A null item would end the output thread as if stopped.
    if (!m_initialised || !packet)
        return -1;
    // The lock makes the accepting check, the enqueue and the pending increment one step against
    // drain, which clears accepting and waits under the same lock.
    std::lock_guard<std::mutex> guard(m_flowLock);
    if (!m_accepting || queue.putFilled(packet) != 0) {
        // Refused: the packet goes home, so no free list ever loses one.
        returnToFree(packet);
        // On -1 the caller no longer owns the packet and must not reuse it.
        return -1;
    }
    ++pending;
    return 0;
}

int KsModulePoolMgr::pushAudioPacket(IKsMediaPacket *packet)
{
    return push(m_outputQueue, packet, m_pendingAV);
}

int KsModulePoolMgr::pushVideoPacket(IKsMediaPacket *packet)
{
    return push(m_outputQueue, packet, m_pendingAV);
}

int KsModulePoolMgr::pushPhotoPacket(IKsMediaPacket *packet)
{
    return push(m_photoQueue, packet, m_pendingPhoto);
}

int KsModulePoolMgr::setMaxDuration(int seconds)
{
    m_maxDuration = seconds;
    return 0;
}

int KsModulePoolMgr::freeCount(int type) const
{
    switch (type) {
    case IKsMediaPacket::Audio:
        return m_audioQueue.freeCount();
    case IKsMediaPacket::Video:
        return m_videoQueue.freeCount();
    case IKsMediaPacket::Photo:
        return m_photoQueue.freeCount();
    default:
        return 0;
    }
}

void KsModulePoolMgr::returnToFree(IKsMediaPacket *packet)
{
    // Home is the queue that created the packet, whatever type a producer gave it since.
    for (CPoolQueue *queue : { &m_audioQueue, &m_videoQueue, &m_photoQueue }) {
        if (queue->isRegistered(packet)) {
            queue->putFree(packet);
            return;
        }
    }
    // A packet from no queue is only logged; it is neither freed nor reused.
    qWarning() << "KsModulePoolMgr::returnToFree"
               << "packet not from this pool" << packet;
}

void KsModulePoolMgr::handleOutput(IKsMediaPacket *packet, LimitState &limit)
{
    // A limit of 0 or less is no limit: a damaged setting must never keep packets from the file.
    const int maxDuration = m_maxDuration;
    const bool limited = maxDuration > 0;
    // over starts true, so a packet that is neither video nor audio is never written.
    bool over = true;
    if (packet->getType() == IKsMediaPacket::Video) {
        KsVideoPacketInfo info;
        packet->getVideoInfo(&info);
        // Example: limit 300, timeBaseDen 1000, pts 300080 gives 300.08, which reaches 300.08 and
        // cuts; the flag stays set, so later video packets of this run are dropped even with lower
        // pts. A zero timeBaseDen never cuts.
        if (limited && info.timeBaseDen != 0 && double(info.pts) / info.timeBaseDen >= maxDuration + 0.08)
            limit.videoOver = true;
        over = limit.videoOver;
    } else if (packet->getType() == IKsMediaPacket::Audio) {
        KsAudioPacketInfo info;
        packet->getAudioInfo(&info);
        if (limited && info.timeBaseDen != 0 && double(info.pts) / info.timeBaseDen >= maxDuration + 0.08)
            limit.audioOver = true;
        over = limit.audioOver;
    }
    IKsModuleLocalFile *localFile = m_localFile;
    if (localFile && !over)
        localFile->writePacket(packet);
    // The packet is freed right after writePacket returns, written or not, so the file module must
    // be done with it by then.
    returnToFree(packet);
}

void KsModulePoolMgr::handlePhoto(IKsMediaPacket *packet)
{
    IKsModulePhoto *photo = m_photo;
    if (packet->getType() == IKsMediaPacket::Photo && photo) {
        qDebug() << "KsModulePoolMgr::ThrdOutputPhoto"
                 << " photo: " << packet->getSize();
        photo->saveMediaPacket(packet);
    }
    // Packets of another type, or with no photo module set, are just returned.
    returnToFree(packet);
}

void KsModulePoolMgr::finishOne(int &pending)
{
    {
        std::lock_guard<std::mutex> guard(m_flowLock);
        --pending;
    }
    // Notifying after the unlock is enough: drain's predicate rechecks the counts under the lock.
    m_flowCond.notify_all();
}

void KsModulePoolMgr::threadOutputAV()
{
    pthread_setname_np(pthread_self(), "Pool-mgr-OutAV");
    // The limit state lives for one run of the thread, so each start begins with both streams
    // uncut.
    LimitState limit;
    while (void *item = m_outputQueue.takeFilled(CPoolQueue::kInfinite)) {
        handleOutput(static_cast<IKsMediaPacket *>(item), limit);
        finishOne(m_pendingAV);
    }
    qDebug() << "Pool-mgr-OutputAV thread exit ";
}

void KsModulePoolMgr::threadOutputPhoto()
{
    pthread_setname_np(pthread_self(), "Pool-mgr-Photo");
    while (void *item = m_photoQueue.takeFilled(CPoolQueue::kInfinite)) {
        handlePhoto(static_cast<IKsMediaPacket *>(item));
        // pending is counted down only after the packet is back on its free list, so drain
        // returning means every accepted photo was handled and freed.
        finishOne(m_pendingPhoto);
    }
    qDebug() << "Pool-mgr-Photo thread exit ";
}
