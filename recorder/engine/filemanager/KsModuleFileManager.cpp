/*
 * Keeps the list of saved recordings and snapshots as rows of a table in the recordings folder,
 * served through one process-wide instance. init points the table at that folder, rebuilds a
 * damaged table from the files on disk, reads the highest stored id and then lists the interrupted
 * recordings that the recovery repaired. fileSaved adds each finished file with its measured
 * duration and clears its marker, or marks the file for the next start when no row can be written.
 * getFileDataList, delFiles and renameFile keep rows and files in step, while m_mutex guards the
 * id counter and the last saved file.
 */
#include "KsModuleFileManager.h"

#include "KsMediaDurationReader.h"
#include "KsRecordingRecovery.h"
#include "TavoPaths.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>

// A function-local static, built on the first call and returned by every later one.
IKsModuleFileManager *IKsModuleFileManager::getInstance()
{
    qDebug() << "IKsModuleFileManager::getInstance";
    static KsModuleFileManager manager;
    return &manager;
}

KsModuleFileManager::KsModuleFileManager()
{
    qDebug() << "KsModuleFileManager::KsModuleFileManager";
}

KsModuleFileManager::~KsModuleFileManager()
{
    qDebug() << "KsModuleFileManager::~KsModuleFileManager";
}

void KsModuleFileManager::registerCallback(ICallBack *callback)
{
    qDebug() << "KsModuleFileManager::registerCallback";
    m_callback = callback;
}

void KsModuleFileManager::init()
{
    qDebug() << "KsModuleFileManager::init";
    // The root is also the limit for the folder pruning in removeEmptyFolders and the starting
    // point of the rescan.
    m_rootFolder = TavoPaths::recordingsDir();
    m_table.setPath(m_rootFolder + QStringLiteral("/ZebData.db"));
    // The damaged table is replaced before the highest id is read, so the rows found again by the
    // rescan count towards it.
    recoverDamagedTable();
    m_table.ensureCreated();
    const QJsonArray rows = m_table.select(QStringLiteral("select max(id), '', 0 from ZebData"));
    {
        QMutexLocker lock(&m_mutex);
        // With no rows the counter stays 0, and nextId then starts from the current time.
        m_lastId = rows.isEmpty() ? 0 : rows.first().toObject().value(QStringLiteral("id")).toString().toLongLong();
    }
    // Runs after the counter is set, so the rows it inserts get ids above every stored one.
    recoverInterruptedRecordings();
}

void KsModuleFileManager::recoverInterruptedRecordings()
{
    KsRecordingRecovery recovery(m_rootFolder);
    recovery.run();
    // A whole file that was only unlisted and a repaired file are reported apart; AlreadyListed
    // goes into none of the three lists, but its marker is still cleared.
    for (const KsRecordingRecovery::Repaired &file : recovery.repaired()) {
        const Listing listing = listMarkedFile(file.path, file.durationMs);
        if (listing == Listing::Listed && file.wasWhole) {
            m_interrupted.listed << file.path;
            qInfo() << "KsModuleFileManager::init"
                    << "a recording left unlisted was added to the list:" << file.path << file.durationMs << "ms";
        } else if (listing == Listing::Listed) {
            m_interrupted.recovered << file.path;
            qInfo() << "KsModuleFileManager::init"
                    << "an interrupted recording was recovered:" << file.path << file.durationMs << "ms";
        } else if (listing == Listing::NotListed) {
            m_interrupted.notListed << file.path;
        }
    }
    for (const QString &snapshot : recovery.snapshots()) {
        // Snapshots carry no duration and are listed with 0; only the ones that could not be
        // listed are reported.
        if (listMarkedFile(snapshot, 0) == Listing::NotListed)
            m_interrupted.notListed << snapshot;
    }
    m_interrupted.keptAside = recovery.keptAside();
    for (const QString &path : m_interrupted.keptAside)
        qWarning() << "KsModuleFileManager::init"
                   << "an interrupted recording could not be repaired; kept at" << path;
}

// Gives AlreadyListed when a row has this path, Listed after a new insert, and NotListed when the
// insert fails; only that last case keeps the marker.
KsModuleFileManager::Listing KsModuleFileManager::listMarkedFile(const QString &path, qint64 duration)
{
    // Listed before its marker goes: a crash in between repeats this, and finds the row.
    const bool listed = !m_table.select(QStringLiteral("select * from ZebData where path=?"), { path }).isEmpty();
    if (!listed && !insertFile(path, duration)) {
        qWarning() << "KsModuleFileManager::init"
                   << "the list cannot take it; still marked for the next start:" << path;
        return Listing::NotListed;
    }
    KsRecordingRecovery::clearMarker(path);
    return listed ? Listing::AlreadyListed : Listing::Listed;
}

IKsModuleFileManager::Interrupted KsModuleFileManager::takeInterruptedRecordings()
{
    Interrupted taken;
    // Hands the collected lists out once: a second call gets empty lists.
    std::swap(taken, m_interrupted);
    return taken;
}

void KsModuleFileManager::recoverDamagedTable()
{
    // A damaged file would fail every statement at this start and every later one: the list
    // would stay empty for good. It is kept aside and the list is rebuilt from the disk.
    if (!m_table.isDamaged())
        return;
    // An empty result from moving the file aside ends the repair before any table is created or
    // scanned.
    if (m_table.moveAside().isEmpty())
        return;
    if (!m_table.ensureCreated())
        return;
    const int rows = rescanRecordings();
    qWarning() << "KsModuleFileManager::init"
               << "the damaged list was moved aside; files found again:" << rows;
}

int KsModuleFileManager::rescanRecordings()
{
    // The folder names the recorder gives: the start time as "yyyyMMdd_hhmmsszzz".
    static const QRegularExpression recordingFolder(QStringLiteral("^\\d{8}_\\d{9}$"));
    const QDir root(m_rootFolder);
    int rows = 0;
    // Oldest first, so the newest recording gets the highest id and heads the list.
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Only folders named like a recording are scanned; any other folder under the root is left
        // out of the list.
        if (!recordingFolder.match(name).hasMatch())
            continue;
        const QDir folder(root.filePath(name));
        for (const QString &jpeg :
            folder.entryList({ QStringLiteral("*.jpg"), QStringLiteral("*.jpeg") }, QDir::Files, QDir::Name)) {
            // Snapshots go in with duration 0; only inserts that succeed are counted.
            if (insertFile(folder.filePath(jpeg), 0))
                ++rows;
        }
        for (const QString &mp4 : folder.entryList({ QStringLiteral("*.mp4") }, QDir::Files, QDir::Name)) {
            const QString path = folder.filePath(mp4);
            // Still marked (unfinished, or not listed yet): the interrupted recordings' repair
            // lists it.
            if (QFileInfo::exists(path + QStringLiteral(".recording")))
                continue;
            const long long ms = KsMediaDurationReader::durationMs(path);
            // A file without a readable duration does not play: it was never a saved recording.
            if (ms < 0) {
                qWarning() << "KsModuleFileManager::rescanRecordings"
                           << "no duration, not listed:" << path;
                continue;
            }
            if (insertFile(path, ms))
                ++rows;
        }
    }
    return rows;
}

bool KsModuleFileManager::insertFile(const QString &path, qint64 duration)
{
    // Each row takes a fresh id from nextId; the result is whether the statement ran.
    return m_table.exec(
        QStringLiteral("insert into ZebData(id,path,duration) values(?,?,?)"), { nextId(), path, duration });
}

// start and stop only log, although the commander calls them around each recording.
void KsModuleFileManager::start()
{
    qDebug() << "KsModuleFileManager::start";
}

void KsModuleFileManager::stop()
{
    qDebug() << "KsModuleFileManager::stop";
}

void KsModuleFileManager::destory()
{
    qDebug() << "KsModuleFileManager::destory";
}

QObject *KsModuleFileManager::getObject()
{
    return this;
}

QString KsModuleFileManager::nextId()
{
    // Times in ms, but never one given before: two files of one millisecond both keep a row.
    QMutexLocker lock(&m_mutex);
    // For example, a clock reading of 1000 with m_lastId 1000 gives 1001, and with m_lastId 500 it
    // gives 1000.
    m_lastId = qMax(QDateTime::currentMSecsSinceEpoch(), m_lastId + 1);
    return QString::number(m_lastId);
}

void KsModuleFileManager::fileSaved(const char *path, double duration)
{
    // A null path becomes an empty string and still gets a row.
    const QString filePath = QString::fromUtf8(path ? path : "");
    qDebug() << "KsModuleFileManager::fileSaved" << filePath << duration;
    const QString id = nextId();

    // The reported duration is cut to whole units and stored as is unless the measurement below
    // replaces it.
    qint64 stored = static_cast<qint64>(duration);
    // Only a file reported with a length is measured. A readable length replaces the report and
    // makes the file the last saved one, so a snapshot saved with 0 never does.
    if (duration > 0.001) {
        const long long ms = KsMediaDurationReader::durationMs(filePath);
        if (ms >= 0) {
            stored = ms;
            QMutexLocker lock(&m_mutex);
            m_lastSavedId = id;
            m_lastSavedPath = filePath;
        }
    }
    m_table.ensureCreated();
    if (!m_table.exec(
            QStringLiteral("insert into ZebData(id,path,duration) values(?,?,?)"), { id, filePath, stored })) {
        keepForNextStart(filePath);
        // Until then it is no row of the list: nothing can be renamed or deleted through it.
        emit sgnlFileNotListed(filePath);
        return;
    }
    // An empty path has no marker to clear.
    if (!filePath.isEmpty())
        KsRecordingRecovery::clearMarker(filePath);
    emit sgnlFileAdded(id, filePath, static_cast<int>(stored));
}

void KsModuleFileManager::keepForNextStart(const QString &path)
{
    qWarning() << "KsModuleFileManager::fileSaved"
               << "not listed; listed at the next start:" << path;
    // A recording keeps the marker it was written under, a snapshot gets one.
    if (!path.isEmpty() && !KsRecordingRecovery::markUnlisted(path)) {
        // errno is copied at once, before the logging call can change it.
        const int error = errno;
        qWarning() << "KsModuleFileManager::fileSaved"
                   << "cannot mark it either:" << path << error;
    }
}

QList<KsFileData> KsModuleFileManager::getFileDataList()
{
    QList<KsFileData> list;
    // Newest id first. A row whose file is gone from the disk is deleted while the list is read
    // and is not returned.
    const QJsonArray rows = m_table.select(QStringLiteral("select * from ZebData order by id desc"));
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        const QString id = row.value(QStringLiteral("id")).toString();
        const QFileInfo file(row.value(QStringLiteral("path")).toString());
        if (!file.exists()) {
            m_table.exec(QStringLiteral("delete from ZebData where id=?"), { id });
            continue;
        }
        list.append(
            { file.filePath(), row.value(QStringLiteral("duration")).toString().toLongLong(), file.size(), id });
    }
    qDebug() << "KsModuleFileManager::getFileDataList" << list.size();
    return list;
}

bool KsModuleFileManager::delFiles(const QMap<QString, QString> *files)
{
    qDebug() << "KsModuleFileManager::delFiles" << (files ? *files : QMap<QString, QString>());
    // A null or empty map gives false; otherwise the result is true even when every removal
    // failed.
    if (!files || files->isEmpty())
        return false;
    for (auto it = files->cbegin(); it != files->cend(); ++it) {
        // A file that cannot be removed keeps its row and sends no signal.
        if (!QFile::remove(it.value())) {
            qDebug() << "KsModuleFileManager::delFiles"
                     << "delete file failed." << it.value();
            continue;
        }
        emit sgnlFileDelete(it.key(), it.value());
        qDebug() << "KsModuleFileManager::delFiles"
                 << "delete file ok.";
        m_table.exec(QStringLiteral("delete from ZebData where id=?"), { it.key() });
        // Pruning follows the row's removal, so a recording's folder goes with its last file.
        removeEmptyFolders(QFileInfo(it.value()).absolutePath());
    }
    return true;
}

// Climbs from folder, removing each directory that is empty, with hidden and system entries
// counted as content. It stops at the root, at the first non-empty directory or at a failed cdUp
// or rmdir; for root/A/B, B goes when empty, then A, and the root stays.
void KsModuleFileManager::removeEmptyFolders(const QString &folder) const
{
    // Up to the recordings folder, never beyond it.
    const QString root = QDir::cleanPath(m_rootFolder);
    QDir dir(folder);
    while (dir.exists() && QDir::cleanPath(dir.absolutePath()) != root
        && dir.absolutePath().startsWith(root + QLatin1Char('/'))
        && dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty()) {
        const QString name = dir.dirName();
        if (!dir.cdUp() || !dir.rmdir(name))
            break;
        qDebug() << "KsModuleFileManager::delFiles"
                 << "delete path ok.";
    }
}

// Refuses empty names, "." and "..", either kind of separator and control characters, so the name
// cannot leave the file's folder.
bool KsModuleFileManager::isBareFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// Gives an empty string for an unknown id or an unchanged name, the old path when the rename is
// refused or fails, and the new path on success.
QString KsModuleFileManager::renameFile(QString id, QString newName)
{
    qDebug() << "KsModuleFileManager::renameFile" << id << newName;
    const QJsonArray rows = m_table.select(QStringLiteral("select * from ZebData where id=? order by id desc"), { id });
    if (rows.isEmpty())
        return QString();
    const QJsonObject row = rows.first().toObject();
    const QString oldPath = row.value(QStringLiteral("path")).toString();
    const QString durationText = row.value(QStringLiteral("duration")).toString();
    const QFileInfo oldFile(oldPath);
    if (newName == oldFile.absoluteFilePath() || newName == oldFile.fileName())
        return QString();

    // Only the last path component changes, and only to a name of the same kind.
    if (!isBareFileName(newName) || QFileInfo(newName).suffix() != oldFile.suffix()) {
        qDebug() << "KsModuleFileManager::renameFile"
                 << "rename refused." << newName;
        return oldPath;
    }
    const QString newPath = oldFile.dir().filePath(newName);
    qDebug() << "KsModuleFileManager::renameFile"
             << "rename args." << QDir::toNativeSeparators(oldPath) << QDir::toNativeSeparators(newPath);
    // An existing target refuses the rename, so no other file is overwritten.
    if (QFileInfo::exists(newPath) || !QFile::rename(oldPath, newPath)) {
        qDebug() << "KsModuleFileManager::renameFile"
                 << "rename failed.";
        return oldPath;
    }
    // The signal carries "newPath$duration", with the duration as stored in the row.
    const QString signalText = QStringLiteral("%1$%2").arg(newPath, durationText);
    qDebug() << "KsModuleFileManager::renameFile"
             << "rename ok." << id << signalText;
    m_table.exec(QStringLiteral("update ZebData set path=? where id=?"), { newPath, id });
    {
        QMutexLocker lock(&m_mutex);
        // Keeps getLastSavedFile pointing at the file under its new name.
        if (m_lastSavedId == id)
            m_lastSavedPath = newPath;
    }
    emit sgnlFileRename(id, signalText);
    return newPath;
}

void KsModuleFileManager::getLastSavedFile(QString *id, QString *path)
{
    // Null pointers are skipped; both values stay empty until a measured recording has been saved.
    QMutexLocker lock(&m_mutex);
    if (id)
        *id = m_lastSavedId;
    if (path)
        *path = m_lastSavedPath;
}
