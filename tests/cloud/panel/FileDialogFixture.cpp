/*
 * Prepares each test's surroundings before the panel starts: a private home with XDG user dirs, a
 * fake sysfs tree and mount table reached through two environment variables, and the process-wide
 * dialog state reset. cloudDrive() turns m_folders, m_failedFolders and m_heldFolders into the
 * fake cloud's handler for listing requests. That handler blocks on the shared HeldAnswers until
 * releaseFolder() or TearDown() frees the folder. HeldAnswers is held by shared_ptr and copied
 * into the handler, so the handler keeps it alive whichever side finishes last.
 */
#include "FileDialogFixture.h"

#include "FileDialogResources.h"
#include "IKsCloudDriveManager.h"
#include "IKsNetWorkManager.h"
#include "KsFileDialogState.h"
#include "KsNetcore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <condition_variable>
#include <mutex>
#include <set>

// Listings the test holds back: the server thread waits until the test releases the folder.
struct HeldAnswers
{
    // Guards held; every access from either thread locks it.
    std::mutex mutex;
    // Notified whenever ids leave held, waking the handlers that wait on it.
    std::condition_variable released;
    // Folder ids as std::string, to compare directly with request.field("folder_id").
    std::set<std::string> held;
};

void FileDialogFixture::SetUp()
{
    PanelFixture::SetUp();
    initFileDialogResources();
    QDir home(m_home.path());
    // A folder that cannot be created aborts SetUp through ASSERT_TRUE.
    for (const char *folder : { "Desktop", "Documents", "Pictures", "config" })
        ASSERT_TRUE(home.mkpath(folder));
    ASSERT_TRUE(touch(m_home.path() + "/config/user-dirs.dirs",
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
        "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"));
    writeMounts();
    // KsFileDialogState is process-wide. Clearing lastPath and setting displayMode to 0 stops one
    // test's last location or mode from choosing where the next test's dialog starts.
    KsFileDialogState::instance().lastPath.clear();
    KsFileDialogState::instance().displayMode = 0;
    // uid "5" matches the "User_id" that folder() and file() put into the listings.
    m_user.user = QJsonObject { { "uid", "5" } };
    m_held = std::make_shared<HeldAnswers>();
    // The panel installs the dialog's texts.
    initPanel();
}

void FileDialogFixture::TearDown()
{
    // Clears every hold and wakes all waiters before the panel is torn down. A handler blocked in
    // wait_for then returns at once instead of after its 20 s limit.
    if (m_held) {
        std::lock_guard<std::mutex> lock(m_held->mutex);
        m_held->held.clear();
        m_held->released.notify_all();
    }
    PanelFixture::TearDown();
    // The environment overrides are dropped only after the panel is gone.
    m_envSysfs.reset();
    m_envMountinfo.reset();
}

// The mkpath result is ignored; if the folder is missing, open fails and this returns false. Empty
// data gives an empty file and true, because write returns 0 and the size is 0.
bool FileDialogFixture::touch(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Uses the "KsFileDialog" context; QCoreApplication::translate returns the key itself when no
// translation matches.
QString FileDialogFixture::tr(const char *key)
{
    return QCoreApplication::translate("KsFileDialog", key);
}

void FileDialogFixture::writeMounts()
{
    const QString root = m_mounts.path();
    // Both variables point into m_mounts, which holds the fake "sys" tree and the "mountinfo"
    // file.
    m_envSysfs = std::make_unique<ScopedEnv>("TAVO_SYSFS_ROOT", QFile::encodeName(root + "/sys"));
    m_envMountinfo = std::make_unique<ScopedEnv>("TAVO_MOUNTINFO", QFile::encodeName(root + "/mountinfo"));
    QDir dir(root);
    dir.mkpath("usb");
    dir.mkpath("cdrom");
    dir.mkpath("loop");
    dir.mkpath("dev/disk/by-label");
    touch(root + "/sys/block/sdb/removable", "1\n");
    touch(root + "/sys/block/sdb/dev", "8:16\n");
    touch(root + "/sys/block/sdb/sdb1/partition", "1\n");
    touch(root + "/sys/block/sdb/sdb1/dev", "8:17\n");
    touch(root + "/sys/block/sr0/removable", "1\n");
    // The "System" label resolves to sda2, the device of the "/" mount. The drive bar test expects
    // it as "System(/)".
    QFile::link("../../sda2", root + "/dev/disk/by-label/System");
    const QByteArray usb = QFile::encodeName(removableRoot()), cdrom = QFile::encodeName(opticalRoot()),
                     loop = QFile::encodeName(root + "/loop");
    touch(root + "/mountinfo",
        "22 1 8:2 / / rw,relatime - ext4 /dev/sda2 rw\n"
        "23 22 0:21 / /proc rw - proc proc rw\n"
        "24 22 0:22 / /tmp rw - tmpfs tmpfs rw\n"
        "25 22 8:2 /srv/data "
            + QFile::encodeName(documents())
            + " rw - ext4 /dev/sda2 rw\n"
              "40 22 8:17 / "
            + usb
            + " rw,nosuid - vfat /dev/sdb1 rw\n"
              "41 22 11:0 / "
            + cdrom
            + " ro - iso9660 /dev/sr0 ro\n"
              "42 22 7:0 / "
            + loop
            + " ro - squashfs /dev/loop0 ro\n"
              "43 22 0:50 / "
            + loop + " rw - nfs4 server:/export rw\n");
}

// The bodies are built from m_folders and m_failedFolders at call time and captured by value, so
// later edits to those members do not reach the handler. Each call adds m_heldFolders to the holds
// and does not remove earlier ones.
IKsCloudDriveManager *FileDialogFixture::cloudDrive()
{
    fakecloud::Route list;
    std::shared_ptr<HeldAnswers> held = m_held;
    QMap<QString, QByteArray> bodies;
    for (auto it = m_folders.cbegin(); it != m_folders.cend(); ++it) {
        bodies.insert(it.key(), QJsonDocument(QJsonObject { { "success", true }, { "data", it.value() } }).toJson());
    }
    // A folder that is in both m_folders and m_failedFolders gets the refusal, because insert
    // replaces the success body.
    for (const QString &id : m_failedFolders)
        bodies.insert(id, R"({"success":false,"message":"refused"})");
    {
        std::lock_guard<std::mutex> lock(held->mutex);
        for (const QString &id : m_heldFolders)
            held->held.insert(id.toStdString());
    }
    list.handler = [held, bodies](const fakecloud::RecordedRequest &request) {
        const std::string id = request.field("folder_id");
        {
            std::unique_lock<std::mutex> lock(held->mutex);
            // Waits while the id is held, but for at most 20 s; after that it answers anyway.
            held->released.wait_for(lock, std::chrono::seconds(20), [&] { return held->held.count(id) == 0; });
        }
        fakecloud::Reply reply;
        const QByteArray empty = R"({"success":true,"data":{"folders":[],"files":[]}})";
        // An id with no body gets an empty but successful listing.
        reply.body = bodies.value(QString::fromStdString(id), empty).toStdString();
        return reply;
    };
    m_cloud->setRoute("POST", "/api/pan/list", list);
    return KsNetcore::getInst(m_panel.get())->getCloudDriveManager();
}

// Erasing an id that is not held does nothing, but all waiters are still woken to recheck.
void FileDialogFixture::releaseFolder(const QString &folderId)
{
    std::lock_guard<std::mutex> lock(m_held->mutex);
    m_held->held.erase(folderId.toStdString());
    m_held->released.notify_all();
}

// One entry per recorded listing request, in recording order and with repeats kept.
QStringList FileDialogFixture::listedFolders() const
{
    QStringList ids;
    for (const auto &request : requestsTo("POST", "/api/pan/list"))
        ids << QString::fromStdString(request.field("folder_id"));
    return ids;
}

QJsonObject FileDialogFixture::folder(const QString &id, const QString &name)
{
    return { { "Folder_ID", id }, { "Folder_Name", name }, { "Folder_Date", "2020-01-02 03:04:05" },
        { "User_id", "5" } };
}

// F_Ext is the last suffix: "x.tar.zumx" gives "zumx" and "lesson" gives "". Size and date are
// fixed.
QJsonObject FileDialogFixture::file(const QString &id, const QString &name, const QString &folderId)
{
    return { { "F_ID", id }, { "F_Filename", name }, { "F_Url", "" }, { "F_Filedate", "2021-05-06 07:08:09" },
        { "F_Filesize", 1024 }, { "F_Ext", QFileInfo(name).suffix() }, { "User_id", "5" }, { "Folder_id", folderId } };
}
