/*
 * Imports media files as sources. A trigger takes its files from the open dialog or from setInfo,
 * skips paths already in the factory's path map, and gives each new path an identifier. Local
 * files are checked and opened as media sources at once; cloud paths are downloaded first and
 * opened once the download finishes. Each import lives in m_imports under its identifier, and its
 * outcome comes back through queued callback signals as loadDone and sourceCreated, or as error.
 * Cancel, clear and the destructor stop sources before dropping their callbacks.
 */
#include "KsActionSourceAdd.h"

#include "IKsActionFactory.h"
#include "IKsMediafeed.h"
#include "KsFileOperate.h"
#include "KsFrameFormats.h"
#include "KsTipDialog.h"
#include "MediafeedCallBack.h"
#include "TavoPaths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTime>

namespace {

constexpr int64_t kRepeatLimitMs = 200;
// Type of an import error: the source did not load, or the user cancelled it.
constexpr int kNotLoaded = -3;
// Type of an import error: the downloaded file is not a valid video.
constexpr int kInvalidDownload = 1;

const QString &fileFilter()
{
    static const QString filter = QStringLiteral(
        "Video Files(*.wmv *.avi *.mov *.mpeg *.mpg *.rm *.rmvb *.mp4 *.flv *.mkv);;Media Files(*.mkv);;"
        "Media Files(*.flv);;Media Files(*.mp4);;Media Files(*.rmvb);;Media Files(*.rm);;Media Files(*.mpg);;"
        "Media Files(*.mpeg);;Media Files(*.mov);;Media Files(*.avi);;Media Files(*.wmv)");
    return filter;
}

void showFileError()
{
    KsTipDialog tip;
    tip.setWindowFlags(tip.windowFlags() | Qt::WindowStaysOnTopHint);
    tip.setInfo(QCoreApplication::translate("KsActionSourceAdd", "ID_FILE_ERROR"),
        QCoreApplication::translate("KsActionSourceAdd", "ID_OK"), false);
    tip.exec();
}

} // namespace

KsActionSourceAdd::KsActionSourceAdd(QObject *parent)
    : KsActionImpl(parent)
    , m_guard(kRepeatLimitMs)
{
    setText(tr("ID_IMPORT_SOURCE"));
    // Registered by name so these types can travel in queued signal connections.
    qRegisterMetaType<std::shared_ptr<IKsMediafeed>>("std::shared_ptr<IKsMediafeed>");
    qRegisterMetaType<IKsClound::FileInfo>("IKsClound::FileInfo");
    QObject *cloud = IKsClound::getInstance()->getObject();
    // Direct connections: these slots run in the thread the cloud object emits from, and each
    // reacts only to identifiers in m_imports.
    connect(cloud, SIGNAL(sgnlDownloadStart(QString, bool, IKsClound::FileInfo)), this,
        SLOT(onDownloadStart(QString, bool, IKsClound::FileInfo)), Qt::DirectConnection);
    connect(cloud, SIGNAL(sgnlDownloadProgress(QString, int)), this, SLOT(onDownloadProgress(QString, int)),
        Qt::DirectConnection);
    connect(cloud, SIGNAL(sgnlDownloadFinished(QString, bool)), this, SLOT(onDownloadFinished(QString, bool)),
        Qt::DirectConnection);
    connect(cloud, SIGNAL(sgnlError(QString, int)), this, SLOT(onError(QString, int)), Qt::DirectConnection);
}

KsActionSourceAdd::~KsActionSourceAdd()
{
    clear();
}

void KsActionSourceAdd::setInfo(const QStringList &files, bool showDialog)
{
    qInfo() << "KsActionSourceAdd::setInfo" << files << showDialog;
    m_files = files;
    m_showDialog = showDialog;
}

// The source goes before its callback: stopping it joins the thread that reports there.
void KsActionSourceAdd::releaseRecord(SourceAddInfo &record)
{
    if (record.source)
        record.source->stop();
    record.source.reset();
    record.callback.reset();
}

void KsActionSourceAdd::clear()
{
    for (SourceAddInfo &record : m_imports)
        releaseRecord(record);
    m_imports.clear();
}

bool KsActionSourceAdd::chooseFiles()
{
    const QStringList chosen = IKsClound::getInstance()->getOpenFileNames(factory()->getParentWidget(),
        tr("ID_IMPORT_SOURCE"), TavoPaths::recordingsDir(), fileFilter(), nullptr, true, true, true);
    if (chosen.isEmpty())
        return false;
    m_files = chosen;
    return true;
}

void KsActionSourceAdd::setHandOver(bool handOver)
{
    m_handOver = handOver;
}

void KsActionSourceAdd::onTriggered()
{
    const bool handOver = m_handOver;
    // Cleared before the guard check, so a refused trigger also drops the hand-over.
    m_handOver = false;
    if (!m_guard.accept("KsActionSourceAdd::onTriggered"))
        return;
    // With the dialog off, the files given to setInfo are used; a cancelled dialog ends the
    // trigger with actionDone.
    if (m_showDialog && !chooseFiles()) {
        emit actionDone();
        return;
    }
    // Maps a source path to its import identifier; a path found here is not imported again, its
    // identifier is highlighted instead.
    QMap<QString, QString> paths = factory()->getSourcePathMap();
    QMap<QString, QPair<QString, QString>> downloads;
    static const QRegularExpression cloudPath(QStringLiteral("^wpan/"));
    // Identifiers join the trigger's time and the file's position: at 14:03:07.045 the third file
    // (i = 2) gets "1403070452".
    const QString stamp = QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
    for (int i = 0; i < m_files.size(); ++i) {
        QString path = m_files.at(i);
        path.replace(QStringLiteral("//"), QStringLiteral("/"));
        if (path.isEmpty())
            continue;
        if (paths.contains(path)) {
            emit highlightExist(paths.value(path));
            continue;
        }
        const QString index = QStringLiteral("%1%2").arg(stamp).arg(i);
        // Stored before the import starts, so a repeat of this path later in the list is
        // highlighted, and written back at once so removeFromPathMap, which rereads the factory's
        // map, can drop it on failure.
        paths.insert(path, index);
        factory()->setSourcePathMap(paths);
        if (!cloudPath.match(path).hasMatch()) {
            importLocal(path, index, paths, !handOver);
            continue;
        }
        // A cloud file is only recorded here; onDownloadFinished opens its source, and all
        // downloads of this trigger go out in one request.
        downloads.insert(index, qMakePair(QString(), path));
        SourceAddInfo record;
        record.index = index;
        record.cloudPath = path;
        record.downloading = true;
        record.marksEdited = !handOver;
        m_imports.insert(index, record);
    }
    if (!downloads.isEmpty())
        IKsClound::getInstance()->downloadFiles(downloads);
}

void KsActionSourceAdd::importLocal(
    const QString &path, const QString &index, QMap<QString, QString> &paths, bool marksEdited)
{
    // An invalid file leaves both the local map, so later files of this trigger no longer see it,
    // and the factory's map; actionDone is emitted for each such file.
    if (!KsFileOperate::isValidFile(path)) {
        showFileError();
        paths.remove(path);
        removeFromPathMap({ path });
        emit actionDone();
        return;
    }
    SourceAddInfo record;
    record.index = index;
    record.localPath = path;
    record.marksEdited = marksEdited;
    // addSource precedes the open, so the updateProgress, loadDone or error that follow for this
    // identifier come after it.
    emit addSource(index, path, true);
    createMediafeed(record);
    m_imports.insert(index, record);
}

void KsActionSourceAdd::createMediafeed(SourceAddInfo &record)
{
    qInfo() << "KsActionSourceAdd::createMediafeed" << record.index;
    auto source = IKsMediafeed::create();
    // The callback carries the identifier; its signals are queued so they reach this object on its
    // own thread even when sent from the source's thread.
    auto callback = std::make_shared<MediafeedCallBack>(record.index);
    connect(
        callback.get(), &MediafeedCallBack::sgnlError, this, &KsActionSourceAdd::onCallBackError, Qt::QueuedConnection);
    connect(callback.get(), &MediafeedCallBack::sgnlStoped, this, &KsActionSourceAdd::onCallBackStoped,
        Qt::QueuedConnection);
    connect(callback.get(), &MediafeedCallBack::sgnlProgress, this, &KsActionSourceAdd::onCallBackProgress,
        Qt::QueuedConnection);
    record.callback = callback;
    const VideoFormat video;
    const AudioFormat audio;
    source->setVideoFormat(&video);
    source->setAudioFormat(&audio);
    const int answer = source->open(QFile::encodeName(record.localPath).constData(), callback.get());
    qInfo() << "return: " << answer;
    // Progress 1 marks a local import as under way; onCallBackProgress leaves it there until
    // loadDone.
    emit updateProgress(record.index, true, 1);
    if (answer != 0) {
        // No thread reports for a source that could not even start: fail it now, the same way
        // a source that did not load fails.
        record.callback.reset();
        emit error(record.index, kNotLoaded);
        removeFromPathMap({ record.localPath, record.cloudPath });
        return;
    }
    // Kept only after a successful open, so the record's source stays empty for an import that
    // never started.
    record.source = source;
}

void KsActionSourceAdd::removeFromPathMap(const QStringList &paths)
{
    // Empty paths are skipped, so callers can pass both the cloud and the local path of a record,
    // whichever of them is set.
    QMap<QString, QString> map = factory()->getSourcePathMap();
    for (const QString &path : paths) {
        if (!path.isEmpty())
            map.remove(path);
    }
    factory()->setSourcePathMap(map);
}

void KsActionSourceAdd::onCallBackStoped(QString index, bool bIsOk)
{
    qInfo() << "KsActionSourceAdd::onCallBackStoped" << bIsOk << m_imports.keys();
    // Reports for identifiers no longer in m_imports, such as after an error erased them, are
    // dropped.
    auto found = m_imports.find(index);
    if (found == m_imports.end())
        return;
    SourceAddInfo &record = found.value();
    // Success needs the callback's ok, no cancel and a live source: a cancelled import lands in
    // the failure branch even when its load finished.
    if (bIsOk && !record.cancelled && record.source) {
        // Only imports started without hand-over set the edited mark here.
        if (record.marksEdited) {
            IKsActionFactory::ProjectStatus status = factory()->getProjectStatus();
            status.edited = true;
            factory()->setProjectStatus(status);
        }
        emit loadDone(index, true);
        IKsActionFactory::SourceLoadInfo info;
        info.found = true;
        info.opened = true;
        info.path = record.localPath;
        info.source = record.source;
        factory()->addSourceInfo(info);
        emit sourceCreated(index, record.source);
        // onCancel reads this to decide whether the callback can be dropped at once.
        record.loaded = true;
    } else {
        emit error(index, kNotLoaded);
        removeFromPathMap({ record.localPath });
    }
    // The report was queued from inside the callback: wait until the open thread has left it.
    if (record.source)
        record.source->stop();
    // The record stays in m_imports, so its identifier can still be cancelled or cleared later.
    record.callback.reset();
}

void KsActionSourceAdd::onCallBackError(QString index, int iType, QByteArray msg)
{
    qInfo() << "KsActionSourceAdd::onCallBackError" << iType << msg;
    auto found = m_imports.find(index);
    // The stop of a cancelled open reports an error too; its stop report ends the import.
    if (found != m_imports.end() && found->cancelled)
        return;
    sendEvent("id_addsource_parsing_fail");
    // The error goes out even for an unknown identifier; only a known one is then unmapped,
    // stopped and erased.
    emit error(index, iType);
    if (found == m_imports.end())
        return;
    removeFromPathMap({ found->localPath });
    releaseRecord(found.value());
    m_imports.erase(found);
}

void KsActionSourceAdd::onCallBackProgress(QString, int, int)
{
    // The panel shows 1 for a local import until it has loaded.
}

void KsActionSourceAdd::onCancel(QString uuid)
{
    qInfo() << "KsActionSourceAdd::onCancel" << uuid;
    auto found = m_imports.find(uuid);
    if (found == m_imports.end())
        return;
    SourceAddInfo &record = found.value();
    if (record.downloading)
        IKsClound::getInstance()->cancelDownload(uuid, true);
    record.cancelled = true;
    if (record.source) {
        record.source->stop();
        record.source.reset();
    }
    // Both paths are unmapped, since either may be empty at this point.
    removeFromPathMap({ record.cloudPath, record.localPath });
    // A source that had not loaded still reports its stop, which ends the import as failed.
    if (record.loaded)
        record.callback.reset();
}

void KsActionSourceAdd::onClearAll()
{
    qInfo() << "KsActionSourceAdd::onClearAll";
    // keys() returns a copy, so onCancel cannot disturb the loop; the records themselves stay in
    // m_imports.
    for (const QString &index : m_imports.keys())
        onCancel(index);
}

void KsActionSourceAdd::onRetry(QString uuid)
{
    qInfo() << "KsActionSourceAdd::onRetry" << uuid;
    // Only identifiers this action started are handed back to the cloud for another download.
    if (m_imports.contains(uuid))
        IKsClound::getInstance()->reDownload(uuid);
}

// The cloud panel reports every transfer, also those of other windows: only the downloads this
// action started are its own.
void KsActionSourceAdd::onDownloadStart(QString index, bool succeed, IKsClound::FileInfo info)
{
    qInfo() << "KsActionSourceAdd::onDownloadStart" << index << succeed;
    auto found = m_imports.find(index);
    if (found == m_imports.end())
        return;
    found->downloading = true;
    // The downloaded file's path becomes the local path that onDownloadFinished checks and opens.
    found->localPath = info.filePath;
    emit addSource(index, info.filePath, false);
}

void KsActionSourceAdd::onDownloadProgress(QString index, int val)
{
    if (m_imports.contains(index))
        emit updateProgress(index, false, val);
}

void KsActionSourceAdd::onDownloadFinished(QString index, bool succeed)
{
    qInfo() << "KsActionSourceAdd::onDownloadFinished" << index << succeed;
    auto found = m_imports.find(index);
    if (found == m_imports.end())
        return;
    found->downloading = false;
    emit loadDone(index, false);
    // A failed download leaves no valid file, so the check covers it.
    if (KsFileOperate::isValidFile(found->localPath))
        createMediafeed(found.value());
    else
        emit error(index, kInvalidDownload);
}

void KsActionSourceAdd::onError(QString index, int errType)
{
    qInfo() << "KsActionSourceAdd::onError" << index << errType;
    if (m_imports.contains(index))
        emit error(index, errType);
}
