/*
 * Saves photo packets as files in the configured folder, named by the clock's time to the
 * millisecond, and tells the file manager about each saved file. saveMediaPacket checks the packet
 * type and hands the bytes to saveFile, which copies the folder and file manager under m_lock,
 * creates the folder, picks an unused name and writes through QSaveFile. Rejected packets, empty
 * data and folder failures go to the callback as codes 0, 1 and 2; open and write failures are
 * only logged.
 */
#include "KsModulePhoto.h"

#include "IKsMediaPacket.h"
#include "IKsModuleFileManager.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

IKsModulePhoto *createKsModulePhoto()
{
    return new KsModulePhoto;
}

// The default clock is the local current time; setClock replaces it.
KsModulePhoto::KsModulePhoto(QObject *parent)
    : QObject(parent)
    , m_now([] { return QDateTime::currentDateTime(); })
{ }

KsModulePhoto::~KsModulePhoto()
{
    qDebug() << "KsModulePhoto::~KsModulePhoto";
}

int KsModulePhoto::init()
{
    qDebug() << "KsModulePhoto::init";
    return 0;
}

int KsModulePhoto::start()
{
    qDebug() << "KsModulePhoto::start";
    return 0;
}

int KsModulePhoto::stop()
{
    qDebug() << "KsModulePhoto::stop";
    return 0;
}

int KsModulePhoto::destory()
{
    qDebug() << "KsModulePhoto::destory";
    std::lock_guard<std::mutex> lock(m_lock);
    // Saves after this stop reporting files, since saveFile reads the pointer under the same lock.
    m_fileManager = nullptr;
    return 0;
}

int KsModulePhoto::config(QString folder, QString name)
{
    qDebug() << "KsModulePhoto::config" << folder << name;
    std::lock_guard<std::mutex> lock(m_lock);
    m_folder = folder;
    m_name = name;
    return 0;
}

int KsModulePhoto::registerCallback(ICallBack *callback)
{
    qDebug() << "KsModulePhoto::registerCallback";
    std::lock_guard<std::mutex> lock(m_lock);
    m_callback = callback;
    return 0;
}

void KsModulePhoto::setFileManager(IKsModuleFileManager *fileManager)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_fileManager = fileManager;
}

void KsModulePhoto::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
}

void KsModulePhoto::report(int code, const char *text)
{
    // The callback is copied under the lock and called outside it, so a callback that re-enters
    // config or registerCallback does not deadlock on the non-recursive mutex.
    ICallBack *callback;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        callback = m_callback;
    }
    if (callback)
        callback->error(code, text);
}

int KsModulePhoto::saveMediaPacket(IKsMediaPacket *packet)
{
    qDebug() << "KsModulePhoto::saveMediaPacket";
    if (!packet || packet->getType() != IKsMediaPacket::Photo) {
        report(0, "PacketTypeError");
        return -1;
    }
    // The extension is set before saveFile because freePath builds every candidate name with it.
    m_extension = QStringLiteral("jpg");
    saveFile(packet->getData(), packet->getSize());
    return 0;
}

// Two snapshots in one millisecond would share a name; the later one gets a suffix instead of
// replacing the earlier picture.
QString KsModulePhoto::freePath(const QString &folder, const QString &name) const
{
    QString path = QStringLiteral("%1/%2.%3").arg(folder, name, m_extension);
    // If name.jpg exists, name_1.jpg is tried, then name_2.jpg, and so on until a free one is
    // found.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QStringLiteral("%1/%2_%3.%4").arg(folder, name).arg(n).arg(m_extension);
    return path;
}

void KsModulePhoto::saveFile(const uint8_t *data, int size)
{
    qDebug() << "KsModulePhoto::saveFile" << static_cast<const void *>(data) << size;
    if (!data || size <= 0) {
        report(1, "DataNullError");
        qWarning() << "KsModulePhoto::saveFile"
                   << "data is null.";
        return;
    }
    QString folder;
    IKsModuleFileManager *fileManager;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        folder = m_folder;
        fileManager = m_fileManager;
    }
    // Without a configured folder the picture would land wherever the process happens to run.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        report(2, "PathError");
        qWarning() << "KsModulePhoto::saveFile"
                   << "mkpath failed." << folder;
        return;
    }
    const QString path = freePath(folder, m_now().toString(QStringLiteral("yyyyMMdd_hhmmsszzz")));
    qDebug() << "KsModulePhoto::saveFile"
             << "file path: " << path;

    // QSaveFile writes to a temporary file and only replaces the target on commit, so an
    // uncommitted write leaves nothing at path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "KsModulePhoto::saveFile"
                   << "file open error." << file.errorString();
        return;
    }
    const qint64 written = file.write(reinterpret_cast<const char *>(data), size);
    qDebug() << "KsModulePhoto::saveFile"
             << "write size: " << written;
    // A partly written picture is not kept, and not listed.
    if (written != size || !file.commit()) {
        qWarning() << "KsModulePhoto::saveFile"
                   << "write failed:" << file.errorString();
        return;
    }
    if (fileManager)
        fileManager->fileSaved(path.toUtf8().constData(), 0.0);
}
