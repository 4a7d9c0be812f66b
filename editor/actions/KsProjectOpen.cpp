/*
 * Opens a project in two phases. First parseFile checks and parses the file, the factory's project
 * model reads the "project" node, and collectPaths flags each media path. Then a queue with one
 * entry per path is worked from its front: mediafeedOpen opens one source, and its onStoped
 * report, which comes on the source's thread, is re-posted through the queued sgnlThreadStoped.
 * onThreadStoped then takes the front entry and starts the next one. An empty queue leads to
 * finishLoaded; a refusal, an empty read or a cancel ends the read without binding.
 */
#include "KsProjectOpen.h"

#include "IKsNleProject.h"
#include "KsFrameFormats.h"
#include "KsProjectLimits.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cmath>

namespace {

// A failed or empty read still answers asynchronously, as a read that opens media does.
constexpr int kEmptyDoneDelayMs = 5;

IKsActionFactory *factory()
{
    return IKsActionFactory::getInstance();
}

} // namespace

KsProjectOpen::KsProjectOpen(QObject *parent)
    : QObject(parent)
{
    // The registered name must match the spelling used in the signal, so the list can travel
    // through queued connections.
    qRegisterMetaType<QList<IKsActionFactory::SourceLoadInfo>>("QList<IKsActionFactory::SourceLoadInfo>");
    // Queued, so onThreadStoped always runs from this object's event loop and never on the open
    // thread that calls onStoped.
    connect(this, &KsProjectOpen::sgnlThreadStoped, this, &KsProjectOpen::onThreadStoped, Qt::QueuedConnection);
}

KsProjectOpen::~KsProjectOpen()
{
    // The open thread reports into this object: it must have ended before the object goes.
    if (!m_openQueue.isEmpty() && m_openQueue.first().source)
        m_openQueue.first().source->stop();
}

void KsProjectOpen::reset()
{
    // m_result is not touched here; read sets it right after.
    m_pathFlags.clear();
    m_openQueue.clear();
    m_openedSources.clear();
    m_cancelled = false;
    m_total = 0;
    m_opened = 0;
}

void KsProjectOpen::read(const QString &path)
{
    qInfo() << "KsProjectOpen::read" << path;
    // Every ending clears this flag again: finishEmpty, finishLoaded or cancel.
    factory()->setOpeningProject(true);
    reset();
    m_result = LoadResult::Failed;
    if (!readProject(path)) {
        finishEmpty(LoadResult::Failed);
        return;
    }
    // m_total counts distinct paths, found or not. Because m_opened starts at 1, the reports for 4
    // paths give 25, 50, 75 and 100 percent.
    m_total = m_pathFlags.size();
    m_opened = 1;
    // QMap iterates in ascending key order, so media are opened sorted by path, not in file order.
    for (auto it = m_pathFlags.constBegin(); it != m_pathFlags.constEnd(); ++it) {
        IKsActionFactory::SourceLoadInfo info;
        // Only a regular file is opened: a FIFO or a device would block the open thread.
        info.found = QFileInfo(it.key()).isFile();
        info.path = it.key();
        // A path that is not a regular file gets no source; mediafeedOpen reports it as failed
        // without opening anything.
        if (info.found)
            info.source = IKsMediafeed::create();
        m_openQueue.append(info);
    }
    // The queue is empty only when the file names no clip paths and no source files.
    if (m_openQueue.isEmpty()) {
        finishEmpty(LoadResult::Loaded);
        return;
    }
    mediafeedOpen();
}

// Steps up to the model's own read; false when the file is refused and the project untouched.
bool KsProjectOpen::readProject(const QString &path)
{
    QJsonObject project, source;
    if (!parseFile(path, project, source))
        return false;
    // The model is replaced before any media is opened; the clips are bound to sources later, in
    // finishLoaded.
    factory()->getProject()->fromJSONObj(project);
    collectPaths(project, source);
    return true;
}

bool KsProjectOpen::canRead(const QString &path)
{
    QJsonObject project, source;
    return parseFile(path, project, source);
}

bool KsProjectOpen::parseFile(const QString &path, QJsonObject &project, QJsonObject &source)
{
    const QFileInfo info(path);
    // The size is checked before opening, so an oversized file is never read; the capped read
    // below still limits a file that grew in between.
    if (!info.isFile() || info.size() > kMaxFileBytes) {
        qWarning() << "KsProjectOpen::read"
                   << "file open failed." << (info.isFile() ? "too large" : "not a regular file");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "KsProjectOpen::read"
                   << "file open failed.";
        return false;
    }
    const QByteArray bytes = file.read(kMaxFileBytes);
    file.close();
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning() << "KsProjectOpen::read"
                   << "json read error." << error.errorString();
        return false;
    }
    // A root that is not an object reads as empty, so it fails the "project" check below.
    const QJsonObject root = document.object();
    project = root.value(QStringLiteral("project")).toObject();
    source = root.value(QStringLiteral("source")).toObject();
    if (project.isEmpty()) {
        qWarning() << "KsProjectOpen::read"
                   << "project json is empty.";
        return false;
    }
    QString why;
    if (!KsProjectLimits::nodeInLimits(project, &why)) {
        qWarning() << "KsProjectOpen::read"
                   << "project out of limits." << why;
        return false;
    }
    return true;
}

void KsProjectOpen::collectPaths(const QJsonObject &project, const QJsonObject &source)
{
    for (const QJsonValue &track : project.value(QStringLiteral("tracks")).toArray()) {
        for (const QJsonValue &clip : track.toObject().value(QStringLiteral("clips")).toArray()) {
            const QString path = clip.toObject().value(QStringLiteral("fileurl")).toString();
            // operator[] inserts default flags on first sight, so a path used by a clip and listed
            // as a source carries both flags; a missing "fileurl" becomes the key "".
            m_pathFlags[path].clip = true;
        }
    }
    for (const QJsonValue &file : source.value(QStringLiteral("files")).toArray()) {
        const QString path = file.toObject().value(QStringLiteral("path")).toString();
        m_pathFlags[path].source = true;
    }
}

void KsProjectOpen::finishEmpty(LoadResult result)
{
    factory()->setOpeningProject(false);
    m_result = result;
    // With this as the context object, the lambda does not run if the object is deleted before the
    // timer fires.
    QTimer::singleShot(kEmptyDoneDelayMs, this, [this] { emit sgnlLoadDone({}); });
}

void KsProjectOpen::mediafeedOpen()
{
    qInfo() << "KsProjectOpen::mediafeedOpen"
            << "quque size:" << m_openQueue.size();
    if (m_openQueue.isEmpty())
        return;
    // A reference into the queue: the entry stays at index 0 until onThreadStoped takes it.
    IKsActionFactory::SourceLoadInfo &front = m_openQueue.first();
    if (!front.found) {
        // The signal in onStoped is queued, so the next open starts from the event loop rather
        // than recursing from here.
        onStoped(false);
        return;
    }
    const VideoFormat video;
    const AudioFormat audio;
    front.source->setVideoFormat(&video);
    front.source->setAudioFormat(&audio);
    // The path is encoded for the file system; open returns 0 on success and reports back to this
    // object.
    const int result = front.source->open(QFile::encodeName(front.path).constData(), this);
    qInfo() << "KsProjectOpen::mediafeedOpen" << result << front.path;
    front.opened = result == 0;
    if (result != 0) {
        front.source.reset();
        onStoped(false);
    }
}

void KsProjectOpen::onStoped(bool ok)
{
    // fetch_add returns the value before the increment; it is atomic because this can run on the
    // open thread.
    const int opened = m_opened.fetch_add(1);
    qInfo() << "KsProjectOpen::onStoped" << ok << m_cancelled.load() << opened;
    emit sgnlProgressUpdate(int(std::trunc(float(opened) / float(m_total) * 100.0f)));
    emit sgnlThreadStoped(ok);
}

void KsProjectOpen::onThreadStoped(bool bIsOk)
{
    // reset also clears m_cancelled and empties the queue, so a report that arrives later stops at
    // the empty-queue check below.
    if (m_cancelled) {
        reset();
        m_result = LoadResult::Cancelled;
        emit sgnlLoadDone({});
        return;
    }
    if (m_openQueue.isEmpty())
        return;
    IKsActionFactory::SourceLoadInfo front = m_openQueue.takeFirst();
    // The open thread has reported; wait until it has left the callback.
    if (front.source)
        front.source->stop();
    if (!bIsOk) {
        // A source that failed to load binds nothing and is not listed as opened.
        front.opened = false;
        front.source.reset();
    }
    // Stored by path, because finishLoaded looks entries up by the keys of m_pathFlags.
    m_openedSources.insert(front.path, front);
    if (!m_openQueue.isEmpty()) {
        mediafeedOpen();
        return;
    }
    finishLoaded();
}

void KsProjectOpen::finishLoaded()
{
    QMap<QString, std::shared_ptr<IKsFrameSource>> bound;
    QList<IKsActionFactory::SourceLoadInfo> infos;
    for (auto it = m_pathFlags.constBegin(); it != m_pathFlags.constEnd(); ++it) {
        const IKsActionFactory::SourceLoadInfo entry = m_openedSources.value(it.key());
        // Only clip paths are bound to the model, and only "source" paths go to the factory's
        // list; a path flagged both ways does both.
        if (it.value().clip)
            bound.insert(it.key(), entry.source);
        if (it.value().source)
            factory()->addSourceInfo(entry);
        infos.append(entry);
    }
    factory()->getProject()->PostFromJsonSyncFs(bound);
    factory()->setOpeningProject(false);
    m_result = LoadResult::Loaded;
    emit sgnlLoadDone(infos);
}

void KsProjectOpen::cancel()
{
    qInfo() << "KsProjectOpen::cancel";
    // If the front source reports afterwards, onThreadStoped sees this flag and ends the read as
    // Cancelled.
    m_cancelled = true;
    if (!m_openQueue.isEmpty() && m_openQueue.first().source)
        m_openQueue.first().source->stop();
    factory()->setOpeningProject(false);
}

void KsProjectOpen::error(int code, const char *message)
{
    qInfo() << "KsProjectOpen::error" << code << (message ? message : "");
}

// Only logged; the progress the user sees comes from onStoped counting finished sources.
void KsProjectOpen::onProgress(int done, int total)
{
    qInfo() << "KsProjectOpen::onProgress" << done << total;
}
