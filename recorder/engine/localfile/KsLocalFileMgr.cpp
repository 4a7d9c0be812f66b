#include "KsLocalFileMgr.h"

#include "IKsMediaPacket.h"
#include "IKsModuleFileManager.h"
#include "IKsToLocalFile.h"
#include "KsLocalFileParams.h"
#include "KsMp4Creater.h"
#include "KsRecordingMarker.h"
#include "KsToLocalFileCbk.h"
#include "KsWriterConfig.h"
#include "KsWriterFactory.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <functional>
#include <new>

using namespace KsFileModule;

namespace {

// Lives on the module's thread, where a posted event delivers the reports. An event rather than
// a queued functor: the functor would be made on the finishing thread and read on this one in an
// order only the Qt library keeps, which the thread checker cannot see into.
class LocalFileReportHome : public QObject
{
public:
    explicit LocalFileReportHome(std::function<void()> deliver)
        : m_deliver(std::move(deliver))
    { }

protected:
    // Every posted event is a report's: the event itself is not read, as it was made on the
    // posting thread.
    void customEvent(QEvent *) override { m_deliver(); }

private:
    std::function<void()> m_deliver;
};

} // namespace

IKsModuleLocalFile *createKsModuleLocalFile()
{
    return new (std::nothrow) KsLocalFileMgr(KsLocalFileMgr::Recording, KsLocalFileMgr::FinishInBackground);
}

KsLocalFileMgr::KsLocalFileMgr(Mode mode, Finishing finishing)
    : m_mode(mode)
    , m_finishing(mode == Recording ? finishing : FinishInPlace)
    , m_home(new LocalFileReportHome([this] { deliverReports(); }))
{ }

KsLocalFileMgr::~KsLocalFileMgr()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        stopLocked();
    }
    // A file still being finished is finished, and reported, before the module goes.
    m_finisher.stop();
    deliverReports();
}

int KsLocalFileMgr::setFileManager(IKsModuleFileManager *fileManager)
{
    m_fileManager = fileManager;
    return 0;
}

void KsLocalFileMgr::registerCallback(KsToLocalFileCbk *callback)
{
    m_callback = callback;
}

KsWriterParams KsLocalFileMgr::writerParams(const KsLocalFileParams &p)
{
    KsWriterParams w; // defaults
    if (p.videoCodecId)
        w.videoCodecId = p.videoCodecId;
    if (p.videoBitRate)
        w.videoBitRate = p.videoBitRate;
    if (p.frameRateNum)
        w.frameRateNum = p.frameRateNum;
    if (p.frameRateDen)
        w.frameRateDen = p.frameRateDen;
    if (p.width)
        w.width = p.width;
    if (p.height)
        w.height = p.height;
    if (p.gopSize)
        w.gopSize = p.gopSize;
    w.pixelFormat = p.pixelFormat;
    if (p.audioCodecId)
        w.audioCodecId = p.audioCodecId;
    if (p.audioBitRate)
        w.audioBitRate = p.audioBitRate;
    if (p.sampleRate)
        w.sampleRate = p.sampleRate;
    if (p.channels)
        w.channels = p.channels;
    return w;
}

int KsLocalFileMgr::start(const KsLocalFileParams *params)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!params) {
        qWarning() << "KsLocalFileMgr::start"
                   << "no parameters";
        return 2;
    }
    // A recording still open is finished first, so its file is closed and reported.
    stopLocked();
    if (m_mode == Mp4Only)
        return startMp4Only(*params);
    m_avWriter.reset(createWriter(1));
    m_imageWriter.reset(createWriter(3));
    if (!m_avWriter || !m_imageWriter) {
        m_avWriter.reset();
        m_imageWriter.reset();
        return 2;
    }

    m_reserve.start(QString::fromStdString(params->folder));
    const KsWriterParams writer = writerParams(*params);
    // Fragments, so that a crash or a power cut leaves a file that plays.
    const int avInit = m_avWriter->init(KsWriterConfig { params->path, params->segmentSeconds, writer, true });
    m_imageWriter->init(KsWriterConfig { params->folder, params->segmentSeconds, writer });
    if (avInit == 0) {
        m_avWriter->setCallback(this);
        const int avStart = m_avWriter->start();
        const int imageStart = m_imageWriter->start();
        if (avStart == 0 && imageStart == 0)
            return 0;
    }
    m_avWriter.reset();
    m_imageWriter.reset();
    return 3;
}

int KsLocalFileMgr::writePacket(IKsMediaPacket *packet)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!packet)
        return 2;
    if (m_mode == Mp4Only)
        return writeMp4Only(packet);
    IKsToLocalFile *writer = packet->getType() == IKsMediaPacket::Photo ? m_imageWriter.get() : m_avWriter.get();
    if (!writer)
        return 2;
    if (writer->writePacket(packet) != 0)
        return 3;
    if (writer == m_avWriter.get() && m_reserve.addWritten(packet->getSize()) && m_callback)
        m_callback->OnDiskSpaceLow();
    return 0;
}

void KsLocalFileMgr::setFreeSpaceProbe(KsDiskReserve::FreeBytesProbe probe)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_reserve.setProbe(std::move(probe));
}

int KsLocalFileMgr::stop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return stopLocked();
}

int KsLocalFileMgr::stopLocked()
{
    if (m_mode == Mp4Only) {
        if (!m_avWriter)
            return 2;
        const int stopped = m_avWriter->stop();
        const int failed = stopped != 0 || mp4Error() != 0;
        m_avWriter.reset();
        return failed ? 3 : 0;
    }
    if (!m_avWriter || !m_imageWriter)
        return 2;
    // A discarded recording (no list to add it to) is finished where it is: it is removed
    // right after the stop.
    const bool background = m_finishing == FinishInBackground && m_fileManager;
    if (auto *mp4 = dynamic_cast<KsMp4Creater *>(m_avWriter.get()))
        mp4->setFinishWorker(background ? &m_finisher : nullptr);
    if (background) {
        std::lock_guard<std::mutex> reports(m_reportLock);
        m_listIn.push_back(m_fileManager);
    }
    // Stopped from another thread than the module's (the commander drains on a worker): a file
    // finished right here is reported on the module's thread as well, where the list lives.
    m_reportLater = QThread::currentThread() != m_home->thread();
    const int avStop = m_avWriter->stop();
    m_reportLater = false;
    m_imageWriter->stop();
    m_avWriter->uninit();
    m_avWriter.reset();
    m_imageWriter.reset();
    if (background) {
        // After the file's own finishing, which the writer posted first.
        if (m_finisher.post([this] { queueReport({ Report::Finished, {}, 0, 0 }); }))
            return 1;
        std::lock_guard<std::mutex> reports(m_reportLock);
        m_listIn.pop_back();
    }
    return avStop == 0 ? 0 : 3;
}

int KsLocalFileMgr::startMp4Only(const KsLocalFileParams &params)
{
    m_avWriter.reset(createWriter(1));
    if (!m_avWriter)
        return 2;
    const KsWriterConfig config { params.path, 0, writerParams(params) };
    // The host hears why the file failed (a full disk, no permission) through its callback.
    m_avWriter->setCallback(this);
    if (m_avWriter->init(config) == 0 && m_avWriter->start() == 0)
        return 0;
    m_avWriter.reset();
    return 3;
}

int KsLocalFileMgr::writeMp4Only(IKsMediaPacket *packet)
{
    if (packet->getType() == IKsMediaPacket::Photo)
        return 0;
    if (!m_avWriter)
        return 2;
    if (m_avWriter->writePacket(packet) != 0 || mp4Error() != 0)
        return 3;
    return 0;
}

int KsLocalFileMgr::mp4Error() const
{
    const auto *mp4 = dynamic_cast<const KsMp4Creater *>(m_avWriter.get());
    return mp4 ? mp4->firstError() : 0;
}

void KsLocalFileMgr::onStart(int kind)
{
    if (kind == 1 && m_callback)
        m_callback->OnStart();
}

void KsLocalFileMgr::onFailed(int kind, const char *path, int errnum)
{
    qWarning() << "KsLocalFileMgr::onFailed"
               << "kind" << kind << QString::fromUtf8(path ? path : "") << "errno" << errnum;
    if (kind == 1 && (m_finisher.onWorkerThread() || m_reportLater)) {
        queueReport({ Report::Failed, path ? path : "", 0, errnum });
        return;
    }
    if (kind == 1 && m_callback)
        m_callback->OnWriteFailed(errnum);
}

void KsLocalFileMgr::onStop(int kind, const char *path, double seconds)
{
    if (kind == 1 && m_finisher.onWorkerThread()) {
        queueReport({ Report::Stopped, path ? path : "", seconds, 0 });
        return;
    }
    if (kind == 1 && m_reportLater) {
        queueReport({ Report::Stopped, path ? path : "", seconds, 0, true, m_fileManager });
        return;
    }
    if (kind == 1 && m_callback)
        m_callback->OnStoped(path, seconds);
    if (kind >= 0 && kind <= 3)
        handOver(m_fileManager, kind, path, seconds);
}

void KsLocalFileMgr::handOver(IKsModuleFileManager *list, int kind, const char *path, double seconds)
{
    // The list removes the recording's marker once the file has its row there.
    if (list) {
        list->fileSaved(path, seconds);
        return;
    }
    // No list takes it (a discarded recording): nothing is left for a later start to list.
    if (kind == 1 && m_mode == Recording && path)
        KsRecordingMarker::remove(path);
}

void KsLocalFileMgr::queueReport(Report report)
{
    std::lock_guard<std::mutex> guard(m_reportLock);
    m_reports.push_back(std::move(report));
    // Gone with m_home when the module goes first: its destructor delivers what is left.
    QCoreApplication::postEvent(m_home.get(), new QEvent(QEvent::User));
}

void KsLocalFileMgr::deliverReports()
{
    std::deque<Report> reports;
    {
        std::lock_guard<std::mutex> guard(m_reportLock);
        reports.swap(m_reports);
    }
    for (const Report &report : reports) {
        IKsModuleFileManager *listIn = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_reportLock);
            listIn = m_listIn.empty() ? nullptr : m_listIn.front();
            if (report.kind == Report::Finished && !m_listIn.empty())
                m_listIn.pop_front();
        }
        switch (report.kind) {
        case Report::Failed:
            if (m_callback)
                m_callback->OnWriteFailed(report.errnum);
            break;
        case Report::Stopped:
            if (m_callback)
                m_callback->OnStoped(report.path.c_str(), report.seconds);
            if (report.ownList)
                listIn = report.listIn;
            handOver(listIn, 1, report.path.c_str(), report.seconds);
            break;
        case Report::Finished:
            if (m_callback)
                m_callback->OnFinished();
            break;
        }
    }
}
